/*
 * Reads a character's sheet and training XML into a TCharacter and marks a document that has no
 * update time of its own with a stamp. LoadFiles and ReloadFiles fetch the stored files and pass
 * the text to ApplySheet, which runs a new TCharSheetProcessor over it. That walks the elements in
 * document order: plain values go straight into the character, while a skill is gathered in rec_
 * piece by piece and applied when the next one begins or the document ends. The sheet goes before
 * the training file, because a training is accepted only when its character ID matches the one the
 * character has by then.
 */
#include "characters/sheet.h"

#include "characters/character.h"
#include "common/app_paths.h"
#include "common/datetime.h"
#include "common/file_io.h"
#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"
#include "common/version.h"
#include "data/xml_records.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>

namespace kh {

// Replaces byte for byte, so the length stays: "Gunnery (Basic)" becomes "Gunnery  Basic ", and
// the caller trims the ends. Bytes from 0x80 up are kept so that UTF-8 letters are not torn apart.
std::string CleanSkillName(std::string_view name)
{
    std::string out(name);
    for (char& c : out) {
        auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == ' ' || u >= 0x80))
            c = ' ';
    }
    return out;
}

// Two kinds of 0 come back: with valid true there is no date (empty, "0" or "-1"), with valid
// false there was text that could not be read as one.
double ReadSheetDateTime(std::string_view text, bool& valid)
{
    valid = true;
    if (text.empty() || text == "0" || text == "-1")
        return 0;
    TDateTime dt = ParseCompactDateTime(text);
    if (dt == 0)
        valid = false;
    return dt;
}

namespace {

// Works through one document. Its flags and gathered values are not reset, so each document needs
// an object of its own.
class TCharSheetProcessor
{
public:
    TCharSheetProcessor(TCharacter& c, bool isTraining) : c_(c), isTraining_(isTraining) {}

    void Apply(std::string_view xml, const std::string& targetFile)
    {
        TXmlScan scan = CollectRecords(xml);
        const TDateTime now = c_.clock().Now();
        // Decides whether the implant bonuses of the sheet are taken: -1 takes them, kUnsetWhole
        // or lower leaves the character's own, and any other value is a date after which the
        // sheet's count again.
        if (c_.manualImplantExpiration == -1)
            sheetImplants_ = true;
        else if (c_.manualImplantExpiration <= kUnsetWhole)
            sheetImplants_ = false;
        else
            sheetImplants_ = now > c_.manualImplantExpiration;

        for (const TElementNode& n : scan.nodes) {
            // The root's name is the first part of the first path, or the element's own name when
            // that part is empty. It has to be known before Rule runs, which needs it to recognise
            // the stamp.
            if (parser_.rootName.empty() && !n.name.empty()) {
                std::string_view p = n.path;
                parser_.rootName = std::string(p.substr(0, p.find('\\')));
                if (parser_.rootName.empty())
                    parser_.rootName = std::string(n.name);
            }
            // Comments are written back but never read as values.
            if (!n.isComment)
                Rule(n);
            parser_.AddNode(n);
        }
        // A record is applied when the next skill starts, so the last one, or a training with no
        // skill after it, is still waiting here.
        if (rec_.pending)
            ApplyRecord();
        // A document that mentions no training ends the one the character had.
        if (!trainingSeen_)
            c_.SetTraining("");
        // The values read up to the break stay in the character.
        if (!scan.ok) {
            // Never stamp a file that was not read to its end: the rest of it would be lost.
            c_.Message(targetFile + ": " + scan.error);
            return;
        }
        // A document with an update time is dated by it and is not written to.
        if (!updateTime_.empty()) {
            bool valid = true;
            c_.lastUpdate = ReadSheetDateTime(updateTime_, valid);
            if (!valid)
                c_.Message(kInvalidDateString);
            return;
        }
        Stamp(scan, xml, targetFile);
    }

private:
    // Where the stamp's four values are: the root's "rosterkeep" child.
    std::string StampPath() const { return parser_.rootName + "\\rosterkeep\\"; }

    static int32_t Int(std::string_view t, int32_t def) { return StrToIntDef(t, def); }

    // Attributes come as "name=value" and are split at the first "=", so a value may hold more of
    // them. `found` tells a missing attribute from an empty one, as both return empty text.
    std::string_view Attr(const TElementNode& n, std::string_view name, bool& found) const
    {
        for (std::string_view a : n.attributes) {
            const size_t eq = a.find('=');
            if (a.substr(0, eq) == name) {
                found = true;
                return eq == std::string_view::npos ? std::string_view() : a.substr(eq + 1);
            }
        }
        found = false;
        return {};
    }

    // Sorts an element by its name and by pieces of its path; a piece with a trailing backslash
    // matches elements below that one. The branches form one chain, so the first that fits takes
    // the element.
    void Rule(const TElementNode& n)
    {
        std::string_view p = n.path;
        std::string_view name = n.name;
        auto has = [&](std::string_view s) { return p.find(s) != std::string_view::npos; };
        const bool withAttrs = !n.attributes.empty();
        // The stamp this program writes as the root's last child is read back wherever the root
        // is (a sheet whose root is "characters" too): a stamped file is never stamped again.
        if (name == "UpdateTime" && !n.isComment && p.substr(0, StampPath().size()) == StampPath()) {
            updateTime_ = std::string(n.text);
            return;
        }
        if (!has("characters\\")) {
            if (has("rosterkeep") && name == "UpdateTime")
                updateTime_ = std::string(n.text);
            return;
        }
        bool f = false;
        if (name == "character" && withAttrs) {
            std::string_view who = Attr(n, "name", f);
            // Only the header with this character's name is taken; another's leaves headerTaken_
            // false, and with it the name and ID.
            if (f && who == c_.name) {
                headerName_ = std::string(who);
                std::string_view id = Attr(n, "characterID", f);
                if (f)
                    headerId_ = Int(id, -1);
                std::string_view cache = Attr(n, "timeLeftInCache", f);
                // The same attribute appears in both kinds of document, so the kind decides which
                // cache time it sets.
                if (f)
                    (isTraining_ ? c_.trainingCacheTime : c_.sheetCacheTime) = Int(cache, -1);
                headerTaken_ = true;
            }
        } else if (name == "attributeEnhancers" && withAttrs) {
            std::string_view cache = Attr(n, "timeLeftInCache", f);
            // Without a cache time the element goes on to the rules below.
            if (f) {
                c_.implantCacheTime = Int(cache, -1);
                return;
            }
        }
        if (!has("character\\"))
            return;
        // A sheet naming another character leaves the character's name and ID alone.
        if (headerTaken_) {
            c_.name = headerName_;
            c_.characterID = headerId_;
        }
        const std::string text(n.text);
        if (name == "race") {
            c_.race = text;
        } else if (name == "bloodline" || name == "bloodLine") { // the game spells it bloodLine
            c_.bloodline = text;
        } else if (name == "gender") {
            c_.gender = text;
        } else if (name == "corporationName") {
            c_.corporationName = text;
        } else if (name == "balance") {
            // Cut at the point, not rounded: "1234.56" gives 1234. Text that is no number gives
            // kUnsetWhole.
            std::string t = text.substr(0, text.find('.'));
            double v = StrToFloatTolerant(t);
            c_.balance = IsUnset(v) ? kUnsetWhole : static_cast<int64_t>(RoundHalfEven(v));
        } else if (has("attributes\\") && (name == "charisma" || name == "intelligence" || name == "perception" ||
                                           name == "memory" || name == "willpower")) {
            const int32_t v = ClampAttribute(Int(text, -1));
            if (name == "charisma")
                c_.baseAttributes.charisma = v;
            else if (name == "intelligence")
                c_.baseAttributes.intelligence = v;
            else if (name == "perception")
                c_.baseAttributes.perception = v;
            else if (name == "memory")
                c_.baseAttributes.memory = v;
            else
                c_.baseAttributes.willpower = v;
        } else if (sheetImplants_ && has("attributeEnhancers\\")) {
            // All five bonuses use the element name augmentatorValue; only the path tells which
            // attribute is meant.
            if (name == "augmentatorValue") {
                const int32_t v = ClampAttribute(Int(text, 0));
                if (has("perceptionBonus\\"))
                    c_.implants.perception = v;
                else if (has("memoryBonus\\"))
                    c_.implants.memory = v;
                else if (has("charismaBonus\\"))
                    c_.implants.charisma = v;
                else if (has("willpowerBonus\\"))
                    c_.implants.willpower = v;
                else if (has("intelligenceBonus\\"))
                    c_.implants.intelligence = v;
            }
        } else if (has("skillTraining")) {
            // Any element of the training part counts as a training seen, which keeps Apply from
            // clearing it at the end.
            trainingSeen_ = true;
            std::string_view v = Attr(n, "typeID", f);
            // The type ID opens the record. The skill's name is looked up from it, and inTraining
            // sends ApplyRecord down its training branch.
            if (f) {
                rec_.typeID = Int(v, -1);
                rec_.name = c_.baseSkills().NameOfTypeID(rec_.typeID);
                rec_.inTraining = true;
                rec_.pending = true;
            }
            v = Attr(n, "trainingStartTime", f);
            if (f)
                rec_.trainingStartTime = std::string(v);
            v = Attr(n, "trainingEndTime", f);
            if (f)
                rec_.trainingEndTime = std::string(v);
            if (name == "characterID" && !withAttrs)
                rec_.characterID = Int(text, -1);
            else if (name == "destinationSP" && !withAttrs)
                rec_.destinationSP = Int(text, -1);
            else if (name == "trainingToLevel" && !withAttrs)
                rec_.trainingToLevel = Int(text, -1);
        } else if (has("skills\\") && has("skillGroup\\") && withAttrs) {
            // The earlier record must be applied before the lines below overwrite its name and
            // type ID.
            if (rec_.pending)
                ApplyRecord();
            std::string_view v = Attr(n, "typeName", f);
            if (f) {
                rec_.name = std::string(v);
                rec_.pending = true;
                rec_.inTraining = false;
            }
            v = Attr(n, "typeID", f);
            if (f)
                rec_.typeID = Int(v, -1);
        } else if (has("skills\\") && has("skillGroup\\") && has("skill\\") && !withAttrs && !n.isComment) {
            // Points, level and the rest come as child elements after the skill's own, which is
            // why a record cannot be applied as soon as it is opened.
            if (name == "groupID")
                rec_.groupID = Int(text, -1);
            else if (name == "flag")
                rec_.flag = Int(text, 0);
            else if (name == "rank")
                rec_.rank = Int(text, 0);
            else if (name == "skillpoints")
                rec_.skillpoints = Int(text, 0);
            else if (name == "level")
                rec_.level = Int(text, 0);
            // A skill with this flag counts as a training seen too, so the current training is not
            // cleared.
            if (rec_.flag == 61)
                trainingSeen_ = true;
        }
    }

    // Hands the gathered skill to the character. The checks and the training need the base skills;
    // with none loaded, only AddSkill runs.
    void ApplyRecord()
    {
        const std::string cleaned = Trim(AsciiLowerCase(CleanSkillName(rec_.name)));
        TSkill* skill = c_.skills.AddSkill(cleaned, rec_.skillpoints, false);
        if (!c_.baseSkills().Empty()) {
            if (!skill) {
                c_.Message(std::string(kUnknownSkillMessage) + cleaned);
            } else if (skill->base->typeID != rec_.typeID) {
                // The name was found but belongs to another type ID. The throw ends the whole
                // document, unlike the other problems here, which only leave a message.
                rec_.pending = false;
                throw ECharacterError(
                    Format("fault: skill %s typeID %d != %d", cleaned, skill->base->typeID, rec_.typeID));
            } else if (rec_.inTraining) {
                if (rec_.trainingToLevel < 0 || rec_.trainingToLevel > 5) {
                    // A training recorded for another character ID is reported and not taken.
                    c_.Message(Format(kDamagedTrainingLevel, rec_.trainingToLevel));
                } else if (rec_.characterID == c_.characterID) {
                    c_.trainingEndText = rec_.trainingEndTime;
                    c_.SetTraining(c_.baseSkills().NameOfTypeID(rec_.typeID));
                    if (c_.trainingSkill) {
                        // A training covers one level: to level 4 means from 3 to 4.
                        c_.trainingSkill->toLevel = rec_.trainingToLevel;
                        c_.trainingSkill->fromLevel = rec_.trainingToLevel - 1;
                    }
                    c_.SetTrainingEnd(c_.trainingEndText, rec_.trainingToLevel);
                } else {
                    c_.Message(kInvalidCharacterId);
                }
            }
        }
        rec_.pending = false;
    }

    void Stamp(const TXmlScan& scan, std::string_view original, const std::string& targetFile)
    {
        // The sheet's file date is used when there is one, otherwise the clock's time. This sets
        // lastUpdate even when no file gets written below.
        const TDateTime fileDate = GetFileDate(AppPaths::FromStoredPath(c_.sheetFile));
        c_.lastUpdate = fileDate > 0 ? fileDate : c_.clock().Now();
        parser_.SetValue("rosterkeep", "Application", GetVersionString("ProductName"));
        parser_.SetValue("rosterkeep", "Version", GetVersionString("FileVersion"));
        parser_.SetValue("rosterkeep", "UpdateTime", FormatCompactDateTime(c_.lastUpdate));
        parser_.SetValue("rosterkeep", "ExternalSource", "1");
        // An empty target or stamping switched off ends here, before any file is touched.
        if (targetFile.empty() || !c_.stampFiles)
            return;
        const std::optional<std::string> form = InTheFilesForm(original, parser_.RenderXML());
        if (!form) {
            c_.Message(targetFile + ": not stamped, its encoding cannot be written back");
            return;
        }
        const std::string& text = *form;
        // The new text replaces the file only when it reads back as the same document plus the
        // stamp, so another application's file is never damaged.
        TXmlScan again = CollectRecords(text);
        const std::string stampPath = StampPath();
        bool same = again.ok && ComparableRecords(again.nodes, stampPath) == ComparableRecords(scan.nodes, stampPath);
        // Counts what lies below the stamp's path when read back. Four are expected, one for each
        // SetValue above; a value added there needs this number changed too.
        int stampValues = 0;
        for (const TElementNode& n : again.nodes)
            if (std::string(n.path).rfind(stampPath, 0) == 0)
                ++stampValues;
        if (!same || stampValues != 4) {
            c_.Message(targetFile + ": not stamped, the file could not be written back unchanged");
            return;
        }
        // Nor when the file changed since it was read (its application wrote it meanwhile).
        const std::filesystem::path file = AppPaths::FromStoredPath(targetFile);
        // A file that can no longer be read gives no text, which differs from the original as
        // well, so it is left alone without a message.
        if (ReadFileBytes(file) != std::optional<std::string>(original))
            return;
        std::string why;
        if (!WriteFileAtomic(file, text, &why))
            c_.Message(why);
    }

    TCharacter& c_;
    bool isTraining_;
    // The skill being gathered, shared by Rule and ApplyRecord; `pending` says whether it still
    // has to be applied.
    TSkillRec rec_;
    TPathParser parser_;
    std::string headerName_;
    int32_t headerId_ = 0;
    bool headerTaken_ = false;
    bool trainingSeen_ = false;
    bool sheetImplants_ = true;
    std::string updateTime_;
};

} // namespace

void TCharacter::ApplySheet(std::string_view xml, bool isTraining)
{
    // A text with this mark only makes the character invalid; its other values stay as they were.
    if (xml.find(kNotYourCharacter) != std::string_view::npos) {
        valid = false;
        return;
    }
    TCharSheetProcessor processor(*this, isTraining);
    processor.Apply(xml, isTraining ? trainingFile : sheetFile);
    // Taken after the whole document, once the last record is in. When Apply throws, neither this
    // nor `valid` is reached.
    totalSP = static_cast<int32_t>(TotalSkillPoints());
    valid = true;
}

namespace {

// The text of a character file; nothing when it does not exist. Throws when it cannot be read.
std::optional<std::string> CharacterFileText(const std::string& stored)
{
    const std::filesystem::path file = AppPaths::FromStoredPath(stored);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    auto text = ReadFileBytes(file);
    // Throwing keeps an unreadable file apart from a missing one, which ReloadFiles would take as
    // no training.
    if (!text)
        throw EFileError(stored + ": cannot be read");
    return text;
}

} // namespace

namespace {

// Where loading a character's files stood when it failed; the number goes into the error text.
enum class TLoadFilesStep
{
    LookingForSheet = 1,
    PreparingSheet = 2,
    ReadingSheet = 3,
    TakingSheetText = 4,
    ApplyingSheet = 5,
    AfterSheet = 6,
};

} // namespace

void TCharacter::LoadFiles()
{
    // Declared outside the try block so that the handler can still read it.
    TLoadFilesStep step = TLoadFilesStep::LookingForSheet;
    try {
        std::error_code ec;
        if (std::filesystem::is_regular_file(AppPaths::FromStoredPath(sheetFile), ec)) {
            // Reading the file and taking its text are one call.
            step = TLoadFilesStep::TakingSheetText;
            auto text = CharacterFileText(sheetFile);
            step = TLoadFilesStep::ApplyingSheet;
            // The file may vanish between the check and the read; an empty text is applied then.
            ApplySheet(text.value_or(std::string()), false);
            step = TLoadFilesStep::AfterSheet;
        }
        // The training part leaves the step as it is.
        if (auto text = CharacterFileText(trainingFile))
            ApplySheet(*text, true);
    } catch (const std::exception& e) {
        // Whatever went wrong leaves as an ECharacterError, with the step and the first error's
        // own text in it.
        throw ECharacterError(Format(kLoadSkillsError, static_cast<int>(step), e.what()));
    }
}

// Unlike LoadFiles, this lets errors through as they are, without a step number, and takes a
// missing training file to mean that no training is under way.
void TCharacter::ReloadFiles()
{
    if (auto text = CharacterFileText(sheetFile))
        ApplySheet(*text, false);
    if (auto text = CharacterFileText(trainingFile))
        ApplySheet(*text, true);
    else
        SetTraining("");
}

} // namespace kh
