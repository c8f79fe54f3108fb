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
// Reads the UTF-8 character at s[i] into cp and moves i past it; false (i moved by one byte) when
// the bytes there are not well-formed UTF-8.
bool NextUtf8(std::string_view s, size_t& i, char32_t& cp);
void AppendUtf8(std::string& out, char32_t cp);
// UTF-16 text (without its byte-order mark) as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Characters that steer how text is shown without being seen: bidirectional marks, embeddings,
// overrides and isolates, zero-width spaces and joiners, the word joiner and the byte-order mark.
bool IsInvisibleFormatMark(char32_t cp);
// Control characters: C0 (below a space), DEL and C1.
constexpr bool IsControlCharacter(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}
// A fit text's header, "[Ship name, fit name]", on the first line that is not blank: the ship and
// fit names, and `at` moved to that line; false (with kNotAFitText) when there is none.
inline constexpr std::string_view kNotAFitText =
    "the text is not a fit: its first line must be \"[Ship name, fit name]\"";
bool ReadFitHeader(const std::vector<std::string>& lines, size_t& at, std::string* ship, std::string* fit);

// "Garde I x5", "Phased Plasma S x2000": an item counted by the piece, as fit texts write it; the
// count (and the name before it), or 0 when the line is no such item.
int CountedItem(std::string_view line, std::string_view* name);

// Whether a text holds a control character (a line break among them).
bool HasControlCharacter(std::string_view s);
// Text from outside input made safe to print on a terminal: control characters, invisible format
// marks, line and paragraph separators and malformed bytes are shown escaped ("\n", "\x1b",
// "\u202e"); tabs stay, and line feeds too when `keepLineBreaks`.
std::string EscapeForTerminal(std::string_view s, bool keepLineBreaks = false);
// Text for XML or HTML: "&", "<", ">" and '"' as entities (and "'" too when `apostrophe`).
std::string EscapeMarkup(std::string_view s, bool apostrophe = false);

} // namespace kh
