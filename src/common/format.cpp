#include "common/format.h"

#include "common/numbers.h"

namespace kh {

std::string FormatArg::Text() const
{
    return isNumber_ ? IntToText(number_) : text_;
}

std::string FormatList(std::string_view tmpl, const std::vector<FormatArg>& args)
{
    std::string out;
    out.reserve(tmpl.size() + 16 * args.size());
    size_t next = 0;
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
            if (next < args.size())
                out += args[next].Text();
            ++next;
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace kh
