#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kh {

// One argument of a format template: a text or a whole number.
class FormatArg
{
public:
    FormatArg(std::string_view s) : text_(s) {}
    FormatArg(const std::string& s) : text_(s) {}
    FormatArg(const char* s) : text_(s ? s : "") {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    FormatArg(T v) : number_(static_cast<int64_t>(v)), isNumber_(true)
    {}

    std::string Text() const;

private:
    std::string text_;
    int64_t number_ = 0;
    bool isNumber_ = false;
};

// Fills a template in which "%s" takes a text, "%d" a whole number and "%%" prints "%".
// Arguments are taken in order; a placeholder without an argument prints nothing, and any
// other "%" sequence is printed as it stands.
std::string FormatList(std::string_view tmpl, const std::vector<FormatArg>& args);

template <class... Args> std::string Format(std::string_view tmpl, const Args&... args)
{
    return FormatList(tmpl, std::vector<FormatArg>{FormatArg(args)...});
}

} // namespace kh
