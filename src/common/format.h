#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace kh {

// One argument of a format template: a text or a whole number. It refers to the caller's text,
// which lives until the template is filled.
class FormatArg
{
public:
    FormatArg(std::string_view s) : text_(s) {}
    FormatArg(const std::string& s) : text_(s) {}
    FormatArg(const char* s) : text_(s ? s : "") {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    FormatArg(T v) : number_(static_cast<int64_t>(v)), isNumber_(true)
    {}

    void AppendTo(std::string& out) const;

private:
    std::string_view text_;
    int64_t number_ = 0;
    bool isNumber_ = false;
};

// Fills a template in which "%s" takes a text, "%d" a whole number and "%%" prints "%".
// Arguments are taken in order; a placeholder without an argument prints nothing, and any
// other "%" sequence is printed as it stands.
std::string FormatList(std::string_view tmpl, std::initializer_list<FormatArg> args);

template <class... Args> std::string Format(std::string_view tmpl, const Args&... args)
{
    return FormatList(tmpl, {FormatArg(args)...});
}

} // namespace kh
