#pragma once

#include <QApplication>
#include <QCursor>

namespace kh {

// The busy cursor while a browser rebuilds, restored however the build ends.
class TBusyCursor
{
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace kh
