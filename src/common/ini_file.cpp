#include "common/ini_file.h"

#include "common/file_io.h"
#include "common/numbers.h"
#include "common/text.h"
#include "common/unset.h"

#include <unordered_set>

namespace kh {

namespace {

std::string StripQuotes(std::string v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::string TrimRight(std::string_view s)
{
    size_t e = s.size();
    while (e > 0 && IsBlank(s[e - 1]))
        --e;
    return std::string(s.substr(0, e));
}

} // namespace

TIniFile::TIniFile(std::filesystem::path path) : path_(std::move(path))
{
    if (auto text = ReadFileBytes(path_)) {
        TIniFile parsed = FromText(*text);
        lines_ = std::move(parsed.lines_);
        eol_ = parsed.eol_;
        finalEol_ = parsed.finalEol_;
    }
}

TIniFile TIniFile::FromText(std::string_view text)
{
    TIniFile ini;
    size_t crlf = text.find("\r\n");
    size_t lf = text.find('\n');
    size_t cr = text.find('\r');
    if (crlf != std::string_view::npos && crlf <= lf)
        ini.eol_ = "\r\n";
    else if (lf != std::string_view::npos && (cr == std::string_view::npos || lf < cr))
        ini.eol_ = "\n";
    else if (cr != std::string_view::npos)
        ini.eol_ = "\r";
    ini.lines_ = SplitLines(text);
    ini.finalEol_ = text.empty() || text.back() == '\n' || text.back() == '\r';
    return ini;
}

std::string TIniFile::Text() const
{
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i];
        if (i + 1 < lines_.size() || finalEol_)
            out += eol_;
    }
    return out;
}

bool TIniFile::UpdateFile(std::string* error) const
{
    if (path_.empty()) {
        if (error)
            *error = "no file name";
        return false;
    }
    return WriteFileAtomic(path_, Text(), error);
}

TIniFile::Line TIniFile::Classify(size_t i) const
{
    std::string_view raw = lines_[i];
    if (i == 0 && raw.substr(0, 3) == "\xEF\xBB\xBF")
        raw.remove_prefix(3);
    std::string_view t = TrimView(raw);
    if (t.empty())
        return {Kind::Blank, {}, {}};
    if (t[0] == ';')
        return {Kind::Comment, {}, {}};
    if (t[0] == '[') {
        size_t close = t.find(']');
        std::string_view name = t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        return {Kind::Section, Trim(name), {}};
    }
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return {Kind::Other, {}, {}};
    return {Kind::Key, Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

namespace {

std::string KeyIndexName(std::string_view section, std::string_view key)
{
    std::string folded = AsciiLowerCase(section);
    folded += '\n'; // no section or key name holds a line break
    folded += AsciiLowerCase(key);
    return folded;
}

} // namespace

void TIniFile::BuildIndex() const
{
    keyIndex_.clear();
    sectionIndex_.clear();
    std::string current;
    std::vector<std::pair<size_t, size_t>>* body = nullptr;
    for (size_t i = 0; i < lines_.size(); ++i) {
        Line l = Classify(i);
        if (l.kind == Kind::Section) {
            if (body)
                body->back().second = i;
            current = std::move(l.name);
            body = &sectionIndex_[AsciiLowerCase(current)];
            body->emplace_back(i + 1, lines_.size());
        } else if (body && l.kind == Kind::Key) {
            keyIndex_.try_emplace(KeyIndexName(current, l.name), static_cast<long>(i));
        }
    }
    indexValid_ = true;
}

const std::vector<std::pair<size_t, size_t>>* TIniFile::SectionBodies(std::string_view section) const
{
    if (!indexValid_)
        BuildIndex();
    auto it = sectionIndex_.find(AsciiLowerCase(Trim(section)));
    return it == sectionIndex_.end() ? nullptr : &it->second;
}

long TIniFile::FindKey(std::string_view section, std::string_view key) const
{
    if (!indexValid_)
        BuildIndex();
    auto it = keyIndex_.find(KeyIndexName(Trim(section), Trim(key)));
    return it == keyIndex_.end() ? -1 : it->second;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const
{
    long i = FindKey(section, key);
    if (i < 0)
        return TrimRight(def);
    return StripQuotes(Classify(static_cast<size_t>(i)).value);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const
{
    long i = FindKey(section, key);
    if (i < 0)
        return def;
    return StrToIntDef(StripQuotes(Classify(static_cast<size_t>(i)).value), def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const
{
    long i = FindKey(section, key);
    if (i < 0)
        return def;
    double v = StrToFloatTolerant(StripQuotes(Classify(static_cast<size_t>(i)).value));
    return IsUnset(v) ? def : v;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    std::string k = Trim(key);
    std::string s = Trim(section);
    long at = FindKey(s, k);
    if (at >= 0) {
        Line l = Classify(static_cast<size_t>(at));
        lines_[static_cast<size_t>(at)] = l.name + "=" + std::string(value);
        return;
    }
    // Add the key after the last entry line of the first section of that name.
    long sectionLine = -1;
    long insertAt = -1;
    for (size_t i = 0; i < lines_.size(); ++i) {
        Line l = Classify(i);
        if (l.kind == Kind::Section) {
            if (sectionLine >= 0)
                break;
            if (SameText(l.name, s)) {
                sectionLine = static_cast<long>(i);
                insertAt = static_cast<long>(i) + 1;
            }
        } else if (sectionLine >= 0 && (l.kind == Kind::Key || l.kind == Kind::Other)) {
            insertAt = static_cast<long>(i) + 1;
        }
    }
    std::string line = k + "=" + std::string(value);
    if (sectionLine >= 0) {
        lines_.insert(lines_.begin() + insertAt, line);
        Changed();
        if (static_cast<size_t>(insertAt) + 1 == lines_.size())
            finalEol_ = true;
        return;
    }
    finalEol_ = true;
    lines_.push_back("[" + s + "]");
    lines_.push_back(line);
    Changed();
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, IntToText(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value)
{
    WriteString(section, key, FloatToText(value));
}

bool TIniFile::SectionExists(std::string_view section) const
{
    return SectionBodies(section) != nullptr;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return FindKey(section, key) >= 0;
}

std::vector<std::string> TIniFile::ReadSections() const
{
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < lines_.size(); ++i) {
        Line l = Classify(i);
        if (l.kind == Kind::Section && seen.insert(AsciiLowerCase(l.name)).second)
            out.push_back(std::move(l.name));
    }
    return out;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const
{
    std::vector<std::string> out;
    const auto* bodies = SectionBodies(section);
    if (!bodies)
        return out;
    std::unordered_set<std::string> seen;
    for (const auto& [first, end] : *bodies) {
        for (size_t i = first; i < end; ++i) {
            Line l = Classify(i);
            if (l.kind == Kind::Key && seen.insert(AsciiLowerCase(l.name)).second)
                out.push_back(std::move(l.name));
        }
    }
    return out;
}

std::vector<std::string> TIniFile::ReadSectionValues(std::string_view section) const
{
    std::vector<std::string> out;
    const auto* bodies = SectionBodies(section);
    if (!bodies)
        return out;
    for (const auto& [first, end] : *bodies) {
        for (size_t i = first; i < end; ++i) {
            Line l = Classify(i);
            if (l.kind == Kind::Key)
                out.push_back(l.name + "=" + l.value);
            else if (l.kind == Kind::Other)
                out.push_back(Trim(lines_[i]));
        }
    }
    return out;
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key)
{
    long i = FindKey(section, key);
    if (i >= 0) {
        lines_.erase(lines_.begin() + i);
        Changed();
    }
}

void TIniFile::EraseSection(std::string_view section)
{
    std::string s = Trim(section);
    bool inSection = false;
    std::vector<std::string> kept;
    kept.reserve(lines_.size());
    for (size_t i = 0; i < lines_.size(); ++i) {
        Line l = Classify(i);
        if (l.kind == Kind::Section)
            inSection = SameText(l.name, s);
        if (!inSection)
            kept.push_back(std::move(lines_[i]));
    }
    lines_ = std::move(kept);
    Changed();
}

} // namespace kh
