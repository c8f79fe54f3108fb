/*
 * Fills a keyed set of skill types from one of two sources and links their prerequisites. Load
 * chooses by file name: XML text goes through a record reader that empties the set and builds
 * skills in document order, while an encrypted list is decrypted and then parsed line by line from
 * its columns. Both routes end in LinkRequirements, which needs the complete set because a
 * prerequisite may name a skill that comes later. Failures come back as result codes with a
 * message in lastError_, or as exceptions for malformed encrypted input.
 */
#include "data/skills.h"

#include "data/required_skill_rule.h"

#include "common/file_io.h"
#include "common/numbers.h"
#include "common/text.h"

#include <nettle/arcfour.h>
#include <nettle/base64.h>
#include <nettle/sha1.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <set>
#include <unordered_map>

namespace kh {

TAttributeKind AttributeKindFromText(std::string_view text)
{
    std::string t = AsciiLowerCase(TrimView(text));
    if (t == "intelligence")
        return TAttributeKind::intelligence;
    if (t == "perception")
        return TAttributeKind::perception;
    if (t == "willpower")
        return TAttributeKind::willpower;
    if (t == "memory")
        return TAttributeKind::memory;
    if (t == "charisma")
        return TAttributeKind::charisma;
    // The word "none" has no test of its own; it ends here like unknown or empty text.
    return TAttributeKind::none;
}

std::string_view AttributeKindName(TAttributeKind kind)
{
    switch (kind) {
    case TAttributeKind::intelligence:
        return "intelligence";
    case TAttributeKind::perception:
        return "perception";
    case TAttributeKind::willpower:
        return "willpower";
    case TAttributeKind::memory:
        return "memory";
    case TAttributeKind::charisma:
        return "charisma";
    default:
        return "none";
    }
}

// Cuts at the first '=', so "gunnery=3" gives "gunnery"; without '=' the whole line is returned,
// because substr accepts npos as a length. The view points into line and goes stale when line
// changes.
std::string_view TRequiredSkill::Name() const
{
    std::string_view l = line;
    return l.substr(0, l.find('='));
}

std::string_view TRequiredSkill::Level() const
{
    std::string_view l = line;
    size_t eq = l.find('=');
    return eq == std::string_view::npos ? std::string_view() : l.substr(eq + 1);
}

bool HasRequirementNamed(const TRequiredSkills& list, std::string_view name)
{
    for (const auto& r : list)
        if (SameText(r.Name(), name))
            return true;
    return false;
}

namespace {

// Turns scanned records into skills. The path of a text record ends with its own element, so path
// fragments tell which part of the document it came from. The order of the tests matters: handled
// groups leave with continue before the broader tests see them.
class TSkillprocessor : public TXmlProcessor
{
public:
    explicit TSkillprocessor(TBaseSkillSet& set) : set_(set) {}

protected:
    void Interpret(const TNodeList& nodes) override
    {
        set_.Clear();
        std::string category;
        // The skill being filled, owned by the set. It is null until the first skill name, so
        // fields that come earlier are skipped.
        TBaseSkill* current = nullptr;
        std::unordered_map<std::string, std::string> requirementNames; // keys lower-cased
        for (const TElementNode& n : nodes) {
            std::string_view p = n.path;
            std::string_view name = n.name;
            std::string_view text = n.text;
            if (Contains(p, "version\\")) {
                if (name == "version")
                    set_.version = StrToIntDef(text, -1);
                continue;
            }
            if (!Contains(p, "typeCategory\\") && !Contains(p, "skillCategory\\"))
                continue;
            if (name == "typeCategoryName" || name == "skillCategoryName") {
                category = std::string(text);
                continue;
            }
            if (!Contains(p, "type\\") && !Contains(p, "skill\\"))
                continue;
            // This must precede the name and field tests, since an element in here called typeName
            // would otherwise start a new skill.
            if (Contains(p, "requiredSkills\\")) {
                // Linked to their skill types once the whole list is read.
                if (current)
                    ApplyRequiredSkill(name, text, requirementNames, current->requiredSkills, nullptr);
                continue;
            }
            if (name == "typeName" || name == "skillName") {
                // The collected names belong to one skill; without clearing, ApplyRequiredSkill
                // would see those of the previous skill.
                requirementNames.clear();
                auto skill = std::make_unique<TBaseSkill>();
                skill->name = std::string(text);
                skill->category = category;
                current = skill.get();
                set_.Add(current->name, std::move(skill));
                continue;
            }
            if (!current)
                continue;
            // Text that is not a number becomes -1, which the unsigned 16-bit rank stores as
            // 65535.
            if (name == "rank")
                current->rank = static_cast<uint16_t>(StrToIntDef(text, -1));
            else if (name == "typeID")
                current->typeID = StrToIntDef(text, -1);
            else if (name == "description")
                current->description = std::string(text);
            else if (name == "primaryAttribute")
                current->primaryAttribute = AttributeKindFromText(text);
            else if (name == "secondaryAttribute")
                current->secondaryAttribute = AttributeKindFromText(text);
            else if (Contains(p, "bonus\\"))
                current->bonuses.push_back(std::string(name) + "=" + std::string(text));
        }
    }

private:
    TBaseSkillSet& set_;
};

// TAB-separated columns; a trailing empty column does not count.
std::vector<std::string_view> Columns(std::string_view line)
{
    // The views point into line, which must outlive them. An empty column between two TABs is
    // kept, and an empty line gives no columns.
    std::vector<std::string_view> cols;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            if (start < line.size())
                cols.push_back(line.substr(start));
            break;
        }
        cols.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    return cols;
}

bool ParseInt(std::string_view s, int& out)
{
    auto v = StrToIntOpt(s);
    if (v)
        out = *v;
    return v.has_value();
}

} // namespace

uint16_t TBaseSkillSet::Load(const std::filesystem::path& file, std::string_view passphrase)
{
    lastError_.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return kResultFileMissing;
    // The mark may stand anywhere in the name and is matched with case: "skills.bfs.old" is taken
    // as encrypted, "skills.BFS" as XML.
    if (file.filename().string().find(".bfs") != std::string::npos) {
        TSecure secure{std::string(passphrase)};
        // On this route an unreadable file raises EFileError and bad Base64 raises
        // ESkillListError, instead of giving a result code.
        return LoadPlainList(secure.DecryptFile(file));
    }
    auto bytes = ReadFileBytes(file);
    if (!bytes)
        return kResultFileMissing;
    return LoadXmlText(*bytes);
}

uint16_t TBaseSkillSet::LoadXmlText(std::string_view text)
{
    lastError_.clear();
    TSkillprocessor reader(*this);
    reader.ReadFromText(text);
    return LinkRequirements();
}

// Stops at the first problem: a duplicate name gives a code, a malformed line throws. Skills added
// before that stay in the set, not yet linked.
uint16_t TBaseSkillSet::LoadPlainList(std::string_view plain)
{
    lastError_.clear();
    version = -1;
    uint16_t result = kResultOk;
    std::vector<std::string> lines = SplitLines(plain);
    for (size_t i = 0; i < lines.size() && result == kResultOk; ++i) {
        std::string_view line = TrimView(lines[i]);
        const size_t lineNo = i + 1;
        if (line.substr(0, 2) == "#:") {
            size_t eq = line.find('=');
            // Without '=' the whole line is compared, because eq is npos, and a bare "#:VERSION"
            // sets -1. Other "#:" lines are ignored.
            if (line.substr(0, eq) == "#:VERSION")
                version = eq == std::string_view::npos ? -1 : StrToIntDef(line.substr(eq + 1), -1);
            continue;
        }
        if (line.empty() || line[0] == ';' || line[0] == '"')
            continue;
        std::vector<std::string_view> c = Columns(line);
        auto formatError = [&](const std::string& why) {
            return ESkillListError("skill list line " + std::to_string(lineNo) + ": " + why);
        };
        // Fourteen columns cover the fields at indexes 0 to 7 and three requirement pairs at 8 to
        // 13, so the indexing below relies on this check. Messages count columns from 1: c[1] is
        // column 2.
        if (c.size() < 14)
            throw formatError("expected at least 14 columns, found " + std::to_string(c.size()));
        auto skill = std::make_unique<TBaseSkill>();
        skill->name = AsciiLowerCase(c[0]);
        int shortId = 0;
        if (!ParseInt(c[1], shortId))
            throw formatError("column 2 is not a number: \"" + std::string(c[1]) + "\"");
        skill->shortID = static_cast<int16_t>(shortId);
        skill->description = std::string(c[3]);
        skill->category = AsciiLowerCase(c[4]);
        int rank = 0;
        if (!ParseInt(c[5], rank))
            throw formatError("column 6 is not a number: \"" + std::string(c[5]) + "\"");
        skill->rank = static_cast<uint16_t>(rank);
        skill->primaryAttribute = AttributeKindFromText(c[6]);
        skill->secondaryAttribute = AttributeKindFromText(c[7]);
        // k takes 8, 10 and 12, the name column of a pair whose level follows it. A blank name
        // marks an unused pair. The skill pointer stays null until LinkRequirements.
        for (size_t k = 8; k + 1 < 14; k += 2) {
            if (!TrimView(c[k]).empty())
                skill->requiredSkills.push_back({AsciiLowerCase(c[k]) + "=" + Trim(c[k + 1]), nullptr});
        }
        if (c.size() == 15) {
            std::string joined;
            std::string_view items = c[14];
            size_t start = 0;
            for (;;) {
                size_t comma = items.find(',', start);
                // Testing start covers an empty first item: for ",b" joined is still empty in the
                // second round, yet a separator is due, giving ", b".
                if (!joined.empty() || start > 0)
                    joined += ", ";
                joined += items.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
                if (comma == std::string_view::npos)
                    break;
                start = comma + 1;
            }
            skill->joinedItems = joined;
        }
        if (Contains(skill->name)) {
            lastError_ = "skill list line " + std::to_string(lineNo) + ": duplicate skill \"" + skill->name + "\"";
            result = kResultDuplicateSkill;
            break;
        }
        // The key is copied first because the evaluation order of call arguments is unspecified;
        // skill->name could otherwise be read after skill has given up its object.
        std::string key = skill->name;
        Add(key, std::move(skill));
    }
    if (result == kResultOk)
        result = LinkRequirements();
    return result;
}

TBaseSkill* TBaseSkillSet::FindSkill(std::string_view name) const
{
    // The key of every entry is its skill's name, so the first key match is the first name match.
    return Find(name);
}

// The first match in list order wins, and an empty string means no match. LoadPlainList does not
// set typeID, so its skills keep 0.
std::string TBaseSkillSet::NameOfTypeID(int32_t typeID) const
{
    for (const auto& e : *this)
        if (e.object->typeID == typeID)
            return e.object->name;
    return {};
}

// The pointers refer to objects held by this same set and go stale when those are removed. At an
// unknown name the links already made stay, and the remaining ones are left as they were.
uint16_t TBaseSkillSet::LinkRequirements()
{
    for (const auto& e : *this) {
        for (TRequiredSkill& r : e.object->requiredSkills) {
            const TBaseSkill* found = FindSkill(r.Name());
            if (!found) {
                lastError_ = "skillTree integrity error: " + r.line;
                return kResultUnknownPrerequisite;
            }
            r.skill = found;
        }
    }
    return kResultOk;
}

std::string TBaseSkillSet::BonusTable() const
{
    std::string out;
    // Skill and bonus name are compared with case. When a skill repeats a bonus name, the first
    // value is kept even if later ones differ.
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& e : *this) {
        const TBaseSkill& s = *e.object;
        for (const std::string& b : s.bonuses) {
            size_t eq = b.find('=');
            std::string bonusName = b.substr(0, eq);
            std::string value = eq == std::string::npos ? std::string() : b.substr(eq + 1);
            if (!seen.insert({s.name, bonusName}).second)
                continue;
            out += s.name + "\t" + bonusName + "\t" + value + "\t" + s.description + "\n";
        }
    }
    return out;
}

TSecure::~TSecure()
{
    // Leave no copy of the passphrase behind in memory that is given back.
    volatile char* p = passphrase_.data();
    // Writing through a volatile pointer keeps the compiler from dropping stores to memory that is
    // about to be freed.
    for (size_t i = 0; i < passphrase_.size(); ++i)
        p[i] = 0;
}

// Filters and decodes the Base64, hashes the passphrase to a 20-byte key and runs RC4 over the
// bytes. RC4 output is as long as its input and carries no check value, so a wrong passphrase
// gives meaningless text here, not an error.
std::string TSecure::DecryptText(std::string_view text) const
{
    if (text.empty())
        return {};
    // Line breaks and blanks between Base64 groups are skipped; anything else outside the
    // alphabet makes the text unreadable.
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (IsBlank(c))
            continue;
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
                  c == '=';
        if (!ok)
            throw ESkillListError("encrypted skill list is not Base64 text");
        clean.push_back(c);
    }
    // The macro gives an upper bound: 8 characters allow (8 + 1) * 6 / 8 = 6 bytes. The real count
    // comes back in len, and the resize below cuts the buffer to it.
    std::string decoded(BASE64_DECODE_LENGTH(clean.size()) + 1, '\0');
    base64_decode_ctx b64;
    base64_decode_init(&b64);
    size_t len = decoded.size();
    // The final call rejects text that ends in the middle of a Base64 group, which the update call
    // alone would accept.
    if (!base64_decode_update(&b64, &len, reinterpret_cast<uint8_t*>(decoded.data()), clean.size(), clean.data()) ||
        !base64_decode_final(&b64))
        throw ESkillListError("encrypted skill list is not valid Base64");
    decoded.resize(len);

    uint8_t key[SHA1_DIGEST_SIZE];
    sha1_ctx sha;
    sha1_init(&sha);
    sha1_update(&sha, passphrase_.size(), reinterpret_cast<const uint8_t*>(passphrase_.data()));
    sha1_digest(&sha, sizeof key, key);
    arcfour_ctx rc4;
    arcfour_set_key(&rc4, sizeof key, key);
    std::string plain(decoded.size(), '\0');
    arcfour_crypt(&rc4, decoded.size(), reinterpret_cast<uint8_t*>(plain.data()),
                  reinterpret_cast<const uint8_t*>(decoded.data()));
    // Wipe the key material.
    volatile uint8_t* k = key;
    for (size_t i = 0; i < sizeof key; ++i)
        k[i] = 0;
    // The cipher state is derived from the key and could continue the key stream, so it is cleared
    // too.
    volatile uint8_t* st = reinterpret_cast<volatile uint8_t*>(&rc4);
    for (size_t i = 0; i < sizeof rc4; ++i)
        st[i] = 0;
    return plain;
}

std::string TSecure::DecryptFile(const std::filesystem::path& path) const
{
    auto bytes = ReadFileBytes(path);
    if (!bytes)
        throw EFileError(path.string() + ": file not found or not readable");
    return DecryptText(*bytes);
}

} // namespace kh
