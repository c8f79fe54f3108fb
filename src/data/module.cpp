/*
 * Turns module data text into TModule objects, builds and caches the market group paths, and
 * answers searches over both. Records reach TModuleProcessor in document order; it starts a module
 * at each typeName and fills it from the records that follow, using the name tables and the
 * attribute index for lookups. Names it can't place go to missedAttributes instead of stopping the
 * load. Market lines are loaded separately, and LoadMarket must have run before the path queries
 * can match. Search templates are TModule objects too, read through the same processor, so a
 * template and a module can be compared attribute by attribute.
 */
#include "data/module.h"

#include "common/clock.h"
#include "common/datetime.h"
#include "common/file_io.h"
#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"
#include "common/version.h"
#include "data/effects.h"
#include "data/required_skill_rule.h"
#include "data/zlib_pak.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace kh {

// The launcher group code is compared directly with the weapon class, so the order of
// kLauncherGroups has to agree with the weapon class values. Sizes are compared as codes: two
// types that state no size both hold 3 and count as equal.
bool ChargeFits(const TModule& charge, const TModule& weapon)
{
    // A module of no weapon class loads nothing: a charge without a launcher group (a script the
    // classic data has no class for) fits none.
    return weapon.WeaponClass != kWeaponNone && charge.launcherGroup == weapon.WeaponClass &&
           charge.chargeSize == weapon.chargeSize;
}

// A name's position is its bit number in TModule::chargeGroups, so inserting or moving an entry
// renumbers the bits after it. The list must fill the array: a short list would leave empty names
// at the end, and ChargeGroupBit would then find a bit for an empty text.
const std::array<std::string_view, kChargeGroupCount> kChargeGroupNames = {
    "Hybrid Ammo",
    "Advanced Railgun Ammo",
    "Advanced Blaster Ammo",
    "Frequency Crystal",
    "Advanced Beam Laser Crystal",
    "Advanced Pulse Laser Crystal",
    "Mining Crystal",
    "Light Missile",
    "FoF Light Missile",
    "Defender Missile",
    "Cruise Missile",
    "FoF Cruise Missile",
    "Heavy Missile",
    "FoF Heavy Missile",
    "Rocket",
    "FOF Missile",
    "Torpedo",
    "Ammo",
    "Advanced Artillery Ammo",
    "Advanced Autocannon Ammo",
    "Scanner Probe",
    "Survey Probe",
    "Capacitor Booster Charge",
};

namespace {

// The position is the code stored in TModule::launcherGroup. The count of 7 is repeated in the two
// functions that read this table, so a new entry needs both changed.
constexpr std::string_view kLauncherGroups[] = {"Projectile Weapon",  "Missile Launcher", "Frequency Mining Laser",
                                                "Energy Weapon",      "Hybrid Weapon",    "Capacitor Booster",
                                                "Scan Probe Launcher"};

// A substring test in which an empty needle matches nothing.
bool Occurs(std::string_view hay, std::string_view needle)
{
    // find reports position 0 for an empty needle, which would otherwise make it match every text.
    return !needle.empty() && hay.find(needle) != std::string_view::npos;
}

} // namespace

int ChargeGroupBit(std::string_view name)
{
    // Bit 0 is a valid answer, so callers test for a result of at least 0, not for a nonzero one.
    for (int i = 0; i < kChargeGroupCount; ++i)
        if (kChargeGroupNames[static_cast<size_t>(i)] == name)
            return i;
    return -1;
}

int LauncherGroupCode(std::string_view name)
{
    for (int i = 0; i < 7; ++i)
        if (kLauncherGroups[i] == name)
            return i;
    return -1;
}

// Codes outside the table give "none"; that includes 8, the value a TModule holds until its
// launcher group is read.
std::string_view LauncherGroupName(int code)
{
    return code >= 0 && code < 7 ? kLauncherGroups[code] : std::string_view("none");
}

// The hull skills are tested first, so a module that requires both a hull and a shield skill
// counts as armor.
uint8_t TModule::ResistanceLayer() const
{
    // "Mechanics" is today's name of the hull skill.
    if (HasRequirementNamed(requiredSkills, "Hull Upgrades") || HasRequirementNamed(requiredSkills, "Mechanic") ||
        HasRequirementNamed(requiredSkills, "Mechanics"))
        return kResistanceArmor;
    if (HasRequirementNamed(requiredSkills, "Tactical Shield Manipulation") ||
        HasRequirementNamed(requiredSkills, "Shield Upgrades"))
        return kResistanceShield;
    return kResistanceNone;
}

const std::vector<TModule::DoubleAttribute>& TModule::DoubleAttributes()
{
    // The macro list is expanded into pairs of element name and member pointer, in the order of
    // the list. Built at the first call and shared afterwards, so the returned reference stays
    // valid.
    static const std::vector<DoubleAttribute> list = {
#define KH_ENTRY(member, name) {name, &TModule::member},
        KH_MODULE_DOUBLE_ATTRIBUTES(KH_ENTRY)
#undef KH_ENTRY
    };
    return list;
}

// Gives a pointer to member, not a value, so one lookup serves any module: module.*member reads or
// writes the attribute. The comparison is exact, and an unknown name gives nullptr.
double TModule::*TModule::FindDoubleAttribute(std::string_view name)
{
    static const std::unordered_map<std::string_view, double TModule::*> index = [] {
        std::unordered_map<std::string_view, double TModule::*> m;
        for (const auto& a : DoubleAttributes())
            m.emplace(a.name, a.member);
        return m;
    }();
    auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

namespace {

// Fills the list it was given by reference; the list must outlive the processor.
class TModuleProcessor : public TXmlProcessor
{
public:
    TModuleProcessor(TModuleList& list, bool withProgress) : list_(list), withProgress_(withProgress) {}

protected:
    void Interpret(const TNodeList& nodes) override
    {
        // ReadField refuses this one attribute: its element is handled like an unknown name, and
        // the member is left as it was.
        static double TModule::*const kNumChargeSize = &TModule::numChargeSize;
        TModule* current = nullptr;
        int made = 0;
        // Stays -1, which the progress callback takes as an unknown total, until a count element
        // with a number is met.
        int declared = -1;
        // Skill names of the current type by lower-case element name, held until the matching
        // Level element arrives.
        std::unordered_map<std::string, std::string> requirementNames;
        const bool progress = withProgress_ && list_.progress;
        for (const TElementNode& n : nodes) {
            std::string_view p = n.path;
            std::string_view name = n.name;
            std::string_view text = n.text;
            // Tested before the type branch, so a path that contains both parts is read as file
            // information.
            if (kh::Contains(p, "system\\")) {
                if (name == "count")
                    declared = StrToIntDef(text, -1);
                else if (name == "generated")
                    list_.generated = ParseCompactDateTime(text);
                else if (name == "version")
                    list_.version = StrToIntDef(text, -1);
            } else if (kh::Contains(p, "type\\")) {
                if (kh::Contains(p, "requiredSkills\\")) {
                    if (current)
                        ApplyRequiredSkill(name, text, requirementNames, current->requiredSkills, list_.skills);
                } else {
                    // typeName has to come before the other elements of its type. Fields are
                    // credited to the module made last, and those met before the first typeName
                    // are dropped.
                    if (name == "typeName") {
                        ++made;
                        // Without this, a Level element that has no name in this type could pick
                        // up a skill of the previous one.
                        requirementNames.clear();
                        auto module = std::make_unique<TModule>(&list_);
                        module->typeName = std::string(text);
                        // Taken before the move below, which leaves `module` empty. The object
                        // itself doesn't move, so the pointer and the typeName passed by reference
                        // remain good during the call.
                        current = module.get();
                        list_.Add(current->typeName, std::move(module));
                    }
                    if (current)
                        ReadField(*current, p, name, text, kNumChargeSize);
                }
            }
            // Called for each record, not for each module, so the same `made` value is reported
            // many times in a row.
            if (progress)
                list_.progress("loading modules", made, declared);
        }
    }

private:
    void ReadField(TModule& m, std::string_view p, std::string_view name, std::string_view text,
                   double TModule::*numChargeSize)
    {
        // These elements are recognised by name alone, wherever they stand below the type. An ID
        // that isn't a number becomes -1. The slot is decided by the first letter,
        // case-sensitively, so "High" gives kSlotHigh, while an empty or unknown text gives
        // kSlotNone. matchLogic and matchType matter only for search templates: any text but "AND"
        // selects "any attribute may match", and any text but ">" or "<" selects equality.
        if (name == "typeID")
            m.typeID = StrToIntDef(text, -1);
        else if (name == "groupID")
            m.groupID = StrToIntDef(text, -1);
        else if (name == "typeIcon")
            m.typeIcon = std::string(text);
        else if (name == "typeSlot")
            m.typeSlot = text.empty()     ? kSlotNone
                         : text[0] == 'H' ? kSlotHigh
                         : text[0] == 'M' ? kSlotMedium
                         : text[0] == 'L' ? kSlotLow
                         : text[0] == 'R' ? kSlotRig
                         : text[0] == 'D' ? kSlotDrone
                         : text[0] == 'I' ? kSlotImplant
                         : text[0] == 'B' ? kSlotBooster
                         : text[0] == 'S' ? kSlotSubsystem
                                          : kSlotNone;
        else if (name == "matchLogic")
            m.matchLogic = text == "AND" ? 0 : 1;
        else if (name == "matchType")
            m.matchType = text == ">" ? 1 : text == "<" ? 2 : 0;
        else if (name == "dataType")
            m.dataType = StrToIntDef(text, -1);
        if (!kh::Contains(p, "bonus\\"))
            return;
        if (name == "chargeSize") {
            m.chargeSize = text == "Large" ? 0 : text == "Medium" ? 1 : text == "Small" ? 2 : 3;
        } else if (name == "chargeGroup") {
            // A type may list several charge groups; each adds its bit to those already set. An
            // unknown one is reported together with the module's name.
            int bit = ChargeGroupBit(text);
            if (bit >= 0)
                m.chargeGroups.set(static_cast<size_t>(bit));
            else
                list_.missedAttributes.push_back("unknown chargegroup: " + std::string(text) + "[ " + m.typeName + "]");
        } else if (name == "launcherGroup") {
            // Unlike the charge groups this is a single value, so a later known group replaces an
            // earlier one.
            int code = LauncherGroupCode(text);
            if (code >= 0)
                m.launcherGroup = static_cast<uint8_t>(code);
            else
                list_.missedAttributes.push_back("unknown launchergroup: " + std::string(text) + "[ " + m.typeName +
                                                 "]");
        } else if (double TModule::*member = TModule::FindDoubleAttribute(name); member && member != numChargeSize) {
            // The four damage resonances are stored as their complement: a text of 0.75 is kept as
            // 0.25. The other attributes are kept as read.
            double v = StrToFloatTolerant(text);
            if (name == "thermalDamageResonanceMultiplier" || name == "kineticDamageResonanceMultiplier" ||
                name == "explosiveDamageResonanceMultiplier" || name == "emDamageResonanceMultiplier") {
                // A text that is not a number stays unset instead of becoming 1 - unset.
                v = IsUnset(v) ? kUnset : 1 - v;
            }
            m.*member = v;
        } else {
            AppendOnce(list_.missedAttributes, name);
        }
    }

    TModuleList& list_;
    bool withProgress_;
};

} // namespace

// Pairs a skill's name element with its level element, which must come later. With requiredSkill1
// = "Gunnery" and then requiredSkill1Level = "3", the first call stores the name under
// "requiredskill1"; the second cuts the five letters of "Level", finds that key and appends
// "Gunnery=3" to the target. `names` carries the state between calls, so the caller clears it for
// each new type.
void ApplyRequiredSkill(std::string_view name, std::string_view text,
                        std::unordered_map<std::string, std::string>& names, TRequiredSkills& target,
                        const TBaseSkillSet* skills)
{
    if (name.substr(0, 13) != "requiredSkill")
        return;
    if (kh::Contains(name, "Level")) {
        if (name.size() < 5)
            return;
        auto it = names.find(AsciiLowerCase(name.substr(0, name.size() - 5)));
        // A level whose name was never seen gives an empty skill name and is dropped, as are a
        // blank level and a level of "0".
        std::string skillName = it == names.end() ? std::string() : it->second;
        if (TrimView(skillName).empty() || TrimView(text).empty() || text == "0")
            return;
        // The skill pointer is null when no skill set is given; the text form is kept either way.
        target.push_back({Format("%s=%s", skillName, text), skills ? skills->FindSkill(skillName) : nullptr});
    } else {
        names[AsciiLowerCase(name)] = std::string(text);
    }
}

void TModuleList::ReadText(std::string_view text, bool withProgress)
{
    TModuleProcessor reader(*this, withProgress);
    reader.ReadFromText(text);
}

void TModuleList::Load(std::string_view text)
{
    ReadText(text, true);
    if (progress)
        progress("update", 0, 0);
    // Counts the whole list, not just this text: reading adds to what is there, so a list filled
    // earlier stays loaded even if the text holds no types.
    loaded = Count() > 0;
}

uint16_t TModuleList::LoadFromFile(const std::filesystem::path& file)
{
    // A missing file returns before anything is touched, so the entries and `loaded` keep their
    // state. A file without any types still gives kResultOk, and `loaded` then tells the
    // difference.
    auto bytes = ReadFileBytes(file);
    if (!bytes)
        return kResultFileMissing;
    ReadText(*bytes, false);
    loaded = Count() > 0;
    return kResultOk;
}

namespace {

// The encoding is decided for the text as a whole: one invalid UTF-8 sequence makes every byte
// count as Latin-1. The conversion has to come before the split so that all lines are treated
// alike.
std::vector<std::string> TextLines(std::string text)
{
    if (!IsValidUtf8(text))
        text = Latin1ToUtf8(text);
    return SplitLines(text);
}

} // namespace

bool TModuleList::LoadDescriptions(const std::filesystem::path& file)
{
    // When the file can't be read, the descriptions loaded earlier stay in place.
    auto bytes = ReadFileBytes(file);
    if (!bytes)
        return false;
    descriptions = TextLines(std::move(*bytes));
    return true;
}

std::string TModuleList::DescriptionOf(const TModule& module) const
{
    // The ID is compared as text, so a line starting "0587=" isn't found for 587. The first
    // matching line wins, and only its first '=' separates, so a description may contain further
    // ones.
    const std::string id = IntToText(module.typeID);
    for (const std::string& line : descriptions) {
        size_t eq = line.find('=');
        if (eq != std::string::npos && SameText(std::string_view(line).substr(0, eq), id))
            return line.substr(eq + 1);
    }
    return std::string(kNoDescription);
}

namespace {

// Splits at tabs and keeps empty fields, so column numbers stay fixed: "a\t\tb" gives "a", "" and
// "b", and an empty line gives one empty field. The results are views into `line`, which must
// outlive them.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> f;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        f.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    return f;
}

// A missing column and a text that isn't a number both give no value; RebuildMarketPaths relies on
// this to end a climb at a group without a parent.
std::optional<int> FieldInt(const std::vector<std::string_view>& f, size_t i)
{
    if (i >= f.size())
        return std::nullopt;
    return StrToIntOpt(f[i]);
}

std::string_view Field(const std::vector<std::string_view>& f, size_t i)
{
    return i < f.size() ? f[i] : std::string_view();
}

// A date-time as it survives being written to a cache: whole seconds.
TDateTime WholeSeconds(TDateTime dt)
{
    // LoadMarket compares the market file's date for equality with one parsed from the cache.
    // Without the same rounding, a fraction of a second would make the cache look stale each time.
    return ParseCompactDateTime(FormatCompactDateTime(dt));
}

void ReadCacheLines(const std::string& text, std::array<std::string, kMaxMarketGroup + 1>& paths)
{
    for (const std::string& line : SplitLines(text)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // Lines whose key isn't a number, such as marketFileDate, become -1 and are skipped by the
        // range test, which also guards the array index.
        const int n = StrToIntOpt(std::string_view(line).substr(0, eq)).value_or(-1);
        if (n >= 0 && n <= kMaxMarketGroup)
            paths[static_cast<size_t>(n)] = line.substr(eq + 1);
    }
}

std::string CacheValue(const std::string& text, std::string_view name)
{
    for (const std::string& line : SplitLines(text)) {
        size_t eq = line.find('=');
        if (eq != std::string::npos && SameText(std::string_view(line).substr(0, eq), name))
            return line.substr(eq + 1);
    }
    return {};
}

} // namespace

// Works on marketLines as they stand: column 1 is the group number, column 2 its parent and column
// 3 its name. The first text returned is the name cache, the second the ID cache; only the first
// carries the market file's date.
std::pair<std::string, std::string> TModuleList::RebuildMarketPaths(TDateTime marketDate, TDateTime now)
{
    // The paths are built by appending, so remnants of an earlier load would end up in front of
    // the new ones.
    for (auto& p : groupNamePaths)
        p.clear();
    for (auto& p : groupIdPaths)
        p.clear();
    const std::string header = "# this cachefile was auto-generated on " + FormatDateTime("dd/mm/yyyy hh:nn:ss", now) +
                               " by Keelhaven v" + GetVersionString("Fileversion") + "\n";
    std::string names = header + "marketFileDate=" + FormatCompactDateTime(marketDate) + "\n";
    std::string ids = header;

    // Holds views into marketLines, which must not change until this function is done. `fields`
    // and `groupOf` share the line index.
    std::vector<std::vector<std::string_view>> fields;
    fields.reserve(marketLines.size());
    std::vector<std::optional<int>> groupOf;
    groupOf.reserve(marketLines.size());
    for (const std::string& line : marketLines) {
        fields.push_back(Fields(line));
        groupOf.push_back(FieldInt(fields.back(), 1));
    }
    // The lines of each group number, in file order. A group's path starts at its last line and
    // climbs to the parent on the nearest line above; it is the same for every line of the group,
    // so each group's path is built once. A group met again on the way up is a cycle: the path
    // ends there.
    std::unordered_map<int, std::vector<size_t>> linesOf;
    // Walking the lines in order leaves each vector sorted, which the binary search in lineAbove
    // needs. Lines without a group number are left out.
    for (size_t k = 0; k < groupOf.size(); ++k)
        if (groupOf[k])
            linesOf[*groupOf[k]].push_back(k);
    // The nearest line of group l above `bound` (exclusive), or none.
    auto lineAbove = [&](int l, size_t bound) -> std::optional<size_t> {
        auto it = linesOf.find(l);
        if (it == linesOf.end())
            return std::nullopt;
        auto pos = std::lower_bound(it->second.begin(), it->second.end(), bound);
        if (pos == it->second.begin())
            return std::nullopt;
        return *(pos - 1);
    };
    std::array<bool, kMaxMarketGroup + 1> built{};
    const int total = static_cast<int>(marketLines.size());
    for (size_t i = 0; i < marketLines.size(); ++i) {
        std::optional<int> g = groupOf[i];
        // The range applies only to groups that get a path of their own. A parent outside it can
        // still be climbed through, since linesOf holds any number.
        if (g && *g >= 0 && *g <= kMaxMarketGroup) {
            const auto slot = static_cast<size_t>(*g);
            if (!built[slot]) {
                built[slot] = true;
                std::string& namePath = groupNamePaths[slot];
                std::string& idPath = groupIdPaths[slot];
                std::unordered_set<int> visited;
                std::optional<int> l = g;
                // One past the last line, so the first lookup finds the group's last line.
                size_t bound = marketLines.size();
                while (l && visited.insert(*l).second) {
                    const std::optional<size_t> k = lineAbove(*l, bound);
                    if (!k)
                        break;
                    namePath += AsciiLowerCase(Field(fields[*k], 3));
                    namePath += '#';
                    idPath += Field(fields[*k], 1);
                    idPath += '#';
                    l = FieldInt(fields[*k], 2);
                    // The next search is limited to the lines above this one, so a parent that is
                    // listed only below its child ends the path.
                    bound = *k;
                }
            }
            // Written for every line in range, so a repeated group repeats its entry; the texts
            // are equal and reading them back gives the same path.
            names += Format("%d=%s", *g, groupNamePaths[slot]) + "\n";
            ids += Format("%d=%s", *g, groupIdPaths[slot]) + "\n";
        }
        if (progress)
            progress("load market", static_cast<int>(i) + 1, total);
    }
    return {names, ids};
}

bool TModuleList::LoadMarket(const std::filesystem::path& marketFile, const std::filesystem::path& cacheDir,
                             std::string* cacheProblem, TDateTime now)
{
    const auto nameCache = cacheDir / "groupCache.txt";
    const auto idCache = cacheDir / "groupCacheID.txt";
    const TDateTime marketDate = WholeSeconds(GetFileDate(marketFile));
    marketLines.clear();

    bool cacheValid = false;
    std::optional<std::string> nameText = ReadFileBytes(nameCache);
    std::optional<std::string> idText = ReadFileBytes(idCache);
    // Both caches must be readable, although the date is checked in the name cache alone.
    if (nameText && idText)
        cacheValid = ParseCompactDateTime(CacheValue(*nameText, "marketFileDate")) == marketDate;

    bool result = false;
    std::error_code ec;
    // The result depends on this block only, not on the caches. A file that exists but raises
    // EFileError also gives false, with the reason in cacheProblem. The error_code form reports a
    // failed check as false instead of throwing.
    if (std::filesystem::is_regular_file(marketFile, ec)) {
        try {
            marketLines = TextLines(ReadDataFileText(marketFile));
            result = true;
        } catch (const EFileError& e) {
            if (cacheProblem)
                *cacheProblem = e.what();
        }
    }

    if (cacheValid) {
        // The caches fill only the groups they list, so the others have to be emptied first.
        for (auto& p : groupNamePaths)
            p.clear();
        for (auto& p : groupIdPaths)
            p.clear();
        ReadCacheLines(*nameText, groupNamePaths);
        ReadCacheLines(*idText, groupIdPaths);
        return result;
    }
    // `now` only supplies the time in the cache header; zero or less means the system clock.
    auto [names, ids] = RebuildMarketPaths(marketDate, now > 0 ? now : SystemClock::Instance().Now());
    std::string why;
    // If the name cache can't be written, the ID cache isn't tried. The paths in memory are
    // already complete, so a failure here costs only another rebuild at a later load.
    if (!WriteFileAtomic(nameCache, names, &why) || !WriteFileAtomic(idCache, ids, &why)) {
        if (cacheProblem)
            *cacheProblem = why;
    }
    return result;
}

// The stored paths are lower case, hence the lowering of the pattern. Take "turrets#ship
// equipment#": "ship equipment" matches as a whole name between two '#', and "ship" alone doesn't.
// The first name has no '#' before it and is compared as a plain prefix, so "tur" matches as well.
// A group out of range has an empty path and matches nothing.
bool TModuleList::MatchesMarketPath(int group, std::string_view pattern) const
{
    std::string_view path =
        group >= 0 && group <= kMaxMarketGroup ? std::string_view(groupNamePaths[static_cast<size_t>(group)]) : "";
    std::string pat(pattern);
    // A star anywhere turns the test into a plain substring search: "ship*" and "*ship" both look
    // for "ship". A pattern of stars alone is left empty, which Occurs refuses.
    if (kh::Contains(pat, "*")) {
        std::string stripped;
        for (char c : pat)
            if (c != '*')
                stripped.push_back(c);
        return Occurs(path, AsciiLowerCase(stripped));
    }
    pat = AsciiLowerCase(pat);
    if (pat.empty())
        return false;
    return kh::Contains(path, "#" + pat + "#") || path.substr(0, pat.size()) == pat;
}

std::string TModuleList::GroupIdPath(int group) const
{
    // A group out of range gives an empty text, the same as a group that has no path.
    return group >= 0 && group <= kMaxMarketGroup ? groupIdPaths[static_cast<size_t>(group)] : std::string();
}

std::string TModuleList::GroupNamePath(int group) const
{
    return group >= 0 && group <= kMaxMarketGroup ? groupNamePaths[static_cast<size_t>(group)] : std::string();
}

namespace {

// The attributes for which 1 means "no effect". An entry counts only if it equals the attribute's
// name letter for letter; a name that isn't listed is taken as neutral at 0.
const std::unordered_map<std::string_view, double>& NeutralOnes()
{
    static const std::unordered_map<std::string_view, double> ones = [] {
        std::unordered_map<std::string_view, double> m;
        for (std::string_view n : {"thermalDamageResonanceMultiplier",
                                   "kineticDamageResonanceMultiplier",
                                   "explosiveDamageResonanceMultiplier",
                                   "emDamageResonanceMultiplier",
                                   "armorHPMultiplier",
                                   "cpuMultiplier",
                                   "trackingSpeedMultiplier",
                                   "maxVelocityMultiplier",
                                   "entityCruiseSpeedMultiplier",
                                   "damageMultiplier",
                                   "shieldCapacityMultiplier",
                                   "capacitorCapacityMultiplier",
                                   "speedMultiplier",
                                   "capacitorRechargeRateMultiplier",
                                   "scanResolutionMultiplier",
                                   "agilityMultiplier",
                                   "cargoCapacityMultiplier",
                                   "structureHPMultiplier",
                                   "maxTargetRangeMultiplier",
                                   "scanSpeedMultiplier",
                                   "maxRangeMultiplier",
                                   "powerOutputMultiplier",
                                   "shieldBoostMultiplier",
                                   "shieldRechargeRateMultiplier",
                                   "capBoostMultipler",
                                   "durationMultiplier"})
            m.emplace(n, 1.0);
        return m;
    }();
    return ones;
}

} // namespace

double NeutralValue(std::string_view attributeName)
{
    return NeutralOnes().count(attributeName) ? 1.0 : 0.0;
}

// Each attribute set in the template is one condition, and matchLogic decides whether one or all
// must hold. A template with no conditions therefore matches every module under "all" and none
// under "any".
bool MatchesTemplate(const TModule& module, const TModule& templ)
{
    const bool any = templ.matchLogic == 1;
    bool result = !any;
    for (const auto& a : TModule::DoubleAttributes()) {
        // basePrice starts at zero instead of unset, so it would otherwise be a condition in every
        // template.
        if (a.name == "basePrice")
            continue;
        const double t = templ.*a.member;
        if (IsUnset(t))
            continue;
        const double m = module.*a.member;
        bool c = false;
        // A module that lacks the attribute fails the condition even where the numbers would
        // satisfy it: with "less than 5" and a neutral value of 0, a module holding 0 doesn't
        // match.
        if (!IsUnset(m) && m != NeutralValue(a.name)) {
            switch (templ.matchType) {
            case 1:
                c = m > t;
                break;
            case 2:
                c = m < t;
                break;
            default:
                // Exact equality works for values read from data, because template and module go
                // through the same conversion in ReadField.
                c = m == t;
                break;
            }
        }
        result = any ? (result || c) : (result && c);
    }
    return result;
}

} // namespace kh
