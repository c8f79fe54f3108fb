#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kh {

// An ini file with the reading rules of Windows' profile functions: section and key names
// compare without case, blanks around names and values are trimmed, a value enclosed in a
// matching pair of quotes loses them, lines starting with ";" are comments, and the first
// occurrence of a key wins. Keys before the first section belong to no section. Writing a key
// changes only its own line (or adds one) and keeps every other byte of the file.
class TIniFile
{
public:
    TIniFile() = default;
    // Loads the file when it exists; a missing file reads as empty.
    explicit TIniFile(std::filesystem::path path);

    static TIniFile FromText(std::string_view text);
    std::string Text() const;

    const std::filesystem::path& Path() const { return path_; }
    void SetPath(std::filesystem::path p) { path_ = std::move(p); }
    // Writes the content back to the file (atomically). False with a reason when it cannot.
    bool UpdateFile(std::string* error = nullptr) const;

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // Decimal values with "." or "," as the mark; the default when the text is not a number.
    double ReadFloat(std::string_view section, std::string_view key, double def) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void WriteFloat(std::string_view section, std::string_view key, double value);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Section names in file order, each once.
    std::vector<std::string> ReadSections() const;
    // Key names of a section in file order, each once; lines without "=" are no keys.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // The section's lines as they stand, trimmed, comments and blank lines left out.
    std::vector<std::string> ReadSectionValues(std::string_view section) const;
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);

private:
    enum class Kind
    {
        Blank,
        Comment,
        Section,
        Key,
        Other
    };
    struct Line
    {
        Kind kind;
        std::string name;  // section name or key name
        std::string value; // key value (trimmed, quotes kept)
    };
    Line Classify(size_t i) const;
    // Index of the key's line, or -1.
    long FindKey(std::string_view section, std::string_view key) const;

    // Drops the key index after a change of the lines.
    void Changed() { indexValid_ = false; }

    std::filesystem::path path_;
    std::vector<std::string> lines_;
    // Where each section's lines are and the first line of each of its keys (names folded), built
    // on the first look-up after a change: a settings file of thousands of pilots is read key by key.
    void BuildIndex() const;
    // The line ranges [first, end) of the sections of that name, in file order.
    const std::vector<std::pair<size_t, size_t>>* SectionBodies(std::string_view section) const;
    mutable std::unordered_map<std::string, long> keyIndex_;
    mutable std::unordered_map<std::string, std::vector<std::pair<size_t, size_t>>> sectionIndex_;
    mutable bool indexValid_ = false;
    std::string eol_ = "\r\n";
    bool finalEol_ = true;
};

} // namespace kh
