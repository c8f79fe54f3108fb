#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace kh {

// The one place where toolkit-free UTF-8 text meets Qt's strings.
inline QString ToQ(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string FromQ(const QString& s)
{
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

} // namespace kh
