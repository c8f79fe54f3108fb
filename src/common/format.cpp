#include "common/format.h"

#include <charconv>

namespace kh {

void FormatArg::AppendTo(std::string& out) const
{
    if (!isNumber_) {
        out += text_;
        return;
    }
    char buf[24];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, number_);
    (void)ec;
    out.append(buf, ptr);
}

std::string FormatList(std::string_view tmpl, std::initializer_list<FormatArg> args)
{
    std::string out;
    out.reserve(tmpl.size() + 24 * args.size());
    auto next = args.begin();
    for (size_t i = 0; i < tmpl.size(); ++i) {
        char c = tmpl[i];
        if (c != '%' || i + 1 >= tmpl.size()) {
            out.push_back(c);
            continue;
        }
        char k = tmpl[i + 1];
        if (k == '%') {
            out.push_back('%');
            ++i;
        } else if (k == 's' || k == 'd') {
            if (next != args.end())
                (next++)->AppendTo(out);
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace kh
