#pragma once

#include "common/keyed_list.h"
#include "data/xml_records.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

// The five character attributes plus "none"; the values index the training-time tables.
enum class TAttributeKind : uint8_t
{
    intelligence = 0,
    perception = 1,
    willpower = 2,
    memory = 3,
    charisma = 4,
    none = 5,
};

// Lower-cased and trimmed text to attribute; anything else is none.
TAttributeKind AttributeKindFromText(std::string_view text);
std::string_view AttributeKindName(TAttributeKind kind);

class TBaseSkill;

// One prerequisite line "skill name=level" with the skill type it names (none when unknown).
struct TRequiredSkill
{
    std::string line;
    const TBaseSkill* skill = nullptr; // not owned

    std::string_view Name() const;
    std::string_view Level() const;
};
using TRequiredSkills = std::vector<TRequiredSkill>;

// Whether a line of the list is named `name` (compared without case).
bool HasRequirementNamed(const TRequiredSkills& list, std::string_view name);

// One skill type.
class TBaseSkill
{
public:
    int16_t shortID = 0;
    std::string name;
    std::string category;
    uint16_t rank = 0;
    TAttributeKind primaryAttribute = TAttributeKind::intelligence;
    TAttributeKind secondaryAttribute = TAttributeKind::intelligence;
    std::string description;
    TRequiredSkills requiredSkills;
    std::vector<std::string> bonuses; // "name=content"
    std::string joinedItems;
    int32_t typeID = 0;
};

// A format error in an encrypted skill list.
class ESkillListError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline constexpr uint16_t kResultDuplicateSkill = 403;
inline constexpr uint16_t kResultUnknownPrerequisite = 404;

// The default passphrase of encrypted skill lists; config.dat [system] skillListPassphrase
// overrides it.
inline constexpr std::string_view kDefaultSkillListPassphrase =
    "Quiet Brook Tavern; open daily from dawn; est.(m)1871 XQ";

// Every skill type, keyed by name (case-insensitive), in file order.
class TBaseSkillSet : public TKeyedList<TBaseSkill>
{
public:
    int32_t version = 0;

    // Reads skills.xml or an encrypted list (a name containing ".bfs"). 0, 101 (missing file),
    // 403 (duplicate in an encrypted list) or 404 (unknown prerequisite). A format error of
    // an encrypted line throws ESkillListError naming the line.
    uint16_t Load(const std::filesystem::path& file, std::string_view passphrase = kDefaultSkillListPassphrase);
    // The XML form from text (the result of linking).
    uint16_t LoadXmlText(std::string_view text);
    // The decrypted text of an encrypted list.
    uint16_t LoadPlainList(std::string_view plain);

    TBaseSkill* FindSkill(std::string_view name) const;
    std::string NameOfTypeID(int32_t typeID) const;
    // Attaches each prerequisite line to its skill type; 404 at the first unknown name.
    uint16_t LinkRequirements();
    // "skill TAB bonus TAB value TAB description" lines, each skill/bonus pair once.
    std::string BonusTable() const;

    // Why the last load or link failed, empty when it did not.
    const std::string& LastError() const { return lastError_; }

private:
    std::string lastError_;
};

// Decrypts encrypted skill lists: SHA-1 of the passphrase keys RC4 over Base64 text.
class TSecure
{
public:
    explicit TSecure(std::string passphrase) : passphrase_(std::move(passphrase)) {}
    ~TSecure();
    // Throws ESkillListError when the text is not Base64.
    std::string DecryptText(std::string_view text) const;
    // Throws EFileError when the file cannot be read.
    std::string DecryptFile(const std::filesystem::path& path) const;

private:
    std::string passphrase_;
};

} // namespace kh
