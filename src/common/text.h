#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kh {

// Case-insensitive comparisons fold ASCII letters only; other bytes compare as they are.
constexpr char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string AsciiLowerCase(std::string_view s);
std::string AsciiUpperCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
// Position of needle in hay compared without case, or npos.
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from = 0);
bool ContainsNoCase(std::string_view hay, std::string_view needle);
// Substring test as the data readers make it (case-sensitive).
inline bool Contains(std::string_view hay, std::string_view needle)
{
    return hay.find(needle) != std::string_view::npos;
}
// Appends the text unless the list holds it already (lists of unknown names, each once).
void AppendOnce(std::vector<std::string>& list, std::string_view text);

// Blanks are tab, line feed, carriage return and space.
constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
std::string_view TrimView(std::string_view s);
std::string Trim(std::string_view s);

// Replaces every occurrence of find (compared without case) by replacement. An empty find
// changes nothing.
std::string ReplaceAllNoCase(std::string_view text, std::string_view find, std::string_view replacement);

// Splits a text into lines at CR LF, LF or a lone CR; a final line break starts no empty line.
std::vector<std::string> SplitLines(std::string_view text);

bool IsValidUtf8(std::string_view s);
// Each byte read as an ISO-8859-1 character.
std::string Latin1ToUtf8(std::string_view s);

} // namespace kh
