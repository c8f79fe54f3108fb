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

namespace {

std::string Escape(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::vector<std::string> SplitPath(std::string_view path)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start < path.size()) {
        size_t bs = path.find('\\', start);
        if (bs == std::string_view::npos)
            bs = path.size();
        if (bs > start)
            names.emplace_back(path.substr(start, bs - start));
        start = bs + 1;
    }
    return names;
}

} // namespace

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

void TPathParser::AddNode(const TElementNode& node)
{
    Entry e;
    if (node.isComment) {
        e.path = std::string(node.path);
        e.isComment = true;
        e.text = std::string(node.text);
    } else if (!node.attributes.empty()) {
        e.path = std::string(node.path) + std::string(node.name) + "\\";
        e.hasAttributes = true;
        for (std::string_view a : node.attributes) {
            const size_t eq = a.find('=');
            e.attributes += " ";
            e.attributes += a.substr(0, eq);
            e.attributes += "=\"";
            e.attributes += Escape(eq == std::string_view::npos ? std::string_view() : a.substr(eq + 1));
            e.attributes += "\"";
        }
    } else {
        e.path = std::string(node.path);
        e.text = std::string(node.text);
    }
    lastPath_ = e.path;
    entries_.push_back(std::move(e));
}

void TPathParser::SetValue(std::string_view group, std::string_view name, std::string_view value)
{
    if (entries_.empty())
        throw ECharacterError(std::string(kNoPathData));
    std::string root = rootName;
    if (root.empty()) {
        std::vector<std::string> first = SplitPath(entries_.front().path);
        root = first.empty() ? std::string() : first.front();
    }
    const std::string path = root + "\\" + std::string(group) + "\\" + std::string(name) + "\\";
    for (Entry& e : entries_) {
        if (!e.isComment && !e.hasAttributes && e.path == path) {
            e.text = std::string(value);
            return;
        }
    }
    Entry e;
    e.path = path;
    e.text = std::string(value);
    entries_.push_back(std::move(e));
}

std::string TPathParser::RenderXML() const
{
    std::string out;
    std::vector<std::string> open;
    auto indent = [](size_t depth) { return std::string(depth * 2, ' '); };
    auto closeTo = [&](size_t depth) {
        while (open.size() > depth) {
            out += Format("%s</%s>", indent(open.size() - 1), open.back()) + "\n";
            open.pop_back();
        }
    };
    for (const Entry& e : entries_) {
        const std::vector<std::string> names = SplitPath(e.path);
        size_t common = 0;
        while (common < names.size() && common < open.size() && names[common] == open[common])
            ++common;
        if (e.isComment) {
            // A comment stays where it was: inside the elements of its path.
            closeTo(common);
            for (size_t i = common; i < names.size(); ++i) {
                out += Format("%s<%s>", indent(open.size()), names[i]) + "\n";
                open.push_back(names[i]);
            }
            std::string text = e.text;
            for (size_t p = text.find("--"); p != std::string::npos; p = text.find("--", p))
                text.replace(p, 2, "- -");
            out += indent(open.size()) + "<!-- " + text + " -->\n";
            continue;
        }
        if (names.empty())
            continue;
        if (e.hasAttributes && common == names.size())
            common = names.size() - 1; // a new sibling of the same name
        closeTo(common);
        if (!e.hasAttributes && common == names.size()) {
            // Text of an element that is already open (it also has attributes).
            out += indent(open.size()) + Escape(e.text) + "\n";
            continue;
        }
        for (size_t i = common; i + 1 < names.size(); ++i) {
            out += Format("%s<%s>", indent(open.size()), names[i]) + "\n";
            open.push_back(names[i]);
        }
        const std::string& last = names.back();
        if (e.hasAttributes) {
            out += Format("%s<%s%s>", indent(open.size()), last, e.attributes) + "\n";
            open.push_back(last);
        } else {
            out += Format("%s<%s>%s</%s>", indent(open.size()), last, Escape(e.text), last) + "\n";
        }
    }
    closeTo(0);
    return out;
}

namespace {

// The records of a document with the stamp's group left out, for comparing a rewritten file
// with the one read.
std::vector<std::string> Comparable(const TNodeList& nodes, const std::string& stampPath)
{
    std::vector<std::string> out;
    for (const TElementNode& n : nodes) {
        std::string full = std::string(n.path) + (n.attributes.empty() ? "" : std::string(n.name) + "\\");
        if (!stampPath.empty() && full.rfind(stampPath, 0) == 0)
            continue;
        std::string line = std::string(n.Key()) + "|" + std::string(n.path) + "|" + std::string(n.text) + "|";
        for (auto a : n.attributes) {
            line += a;
            line += ",";
        }
        out.push_back(std::move(line));
    }
    return out;
}

// The rendered document in the form of the file it was read from: its byte order mark and XML
// declaration kept, and its text in the file's encoding (UTF-8 or ISO-8859-1, declared or, for an
// undeclared file that was not UTF-8, as it was read). None for a file in another encoding or with
// a character the encoding cannot hold: such a file is left as it is.
std::optional<std::string> InTheFilesForm(std::string_view original, const std::string& rendered)
{
    std::string head;
    std::string_view rest = original;
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") {
        head = rest.substr(0, 3);
        rest.remove_prefix(3);
    }
    if (rest.size() >= 2 && (rest[0] == '\0' || rest[1] == '\0' || static_cast<unsigned char>(rest[0]) >= 0xFE))
        return std::nullopt; // UTF-16
    while (!rest.empty() && IsBlank(rest.front()))
        rest.remove_prefix(1);
    std::string encoding;
    if (rest.substr(0, 5) == "<?xml") {
        const size_t end = rest.find("?>");
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view decl = rest.substr(0, end + 2);
        head += decl;
        head += "\n";
        const size_t at = decl.find("encoding");
        if (at != std::string_view::npos) {
            const size_t open = decl.find_first_of("\"'", at);
            const size_t close = open == std::string_view::npos ? open : decl.find(decl[open], open + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            encoding = AsciiLowerCase(decl.substr(open + 1, close - open - 1));
        }
    } else if (!IsValidUtf8(original)) {
        encoding = "iso-8859-1";
    }
    if (encoding.empty() || encoding == "utf-8" || encoding == "utf8")
        return head + rendered;
    const bool latin1 = encoding == "iso-8859-1" || encoding == "iso8859-1" || encoding == "latin1" ||
                        encoding == "iso_8859-1" || encoding == "l1";
    const bool ascii = encoding == "us-ascii" || encoding == "ascii";
    if (!latin1 && !ascii)
        return std::nullopt;
    std::string out = head;
    out.reserve(head.size() + rendered.size());
    for (size_t i = 0; i < rendered.size();) {
        char32_t cp = 0;
        if (!NextUtf8(rendered, i, cp) || cp > (ascii ? 0x7Fu : 0xFFu))
            return std::nullopt;
        out.push_back(static_cast<char>(cp));
    }
    return out;
}

class TCharSheetProcessor
{
public:
    TCharSheetProcessor(TCharacter& c, bool isTraining) : c_(c), isTraining_(isTraining) {}

    void Apply(std::string_view xml, const std::string& targetFile)
    {
        TXmlScan scan = CollectRecords(xml);
        const TDateTime now = c_.clock().Now();
        if (c_.manualImplantExpiration == -1)
            sheetImplants_ = true;
        else if (c_.manualImplantExpiration <= kUnsetWhole)
            sheetImplants_ = false;
        else
            sheetImplants_ = now > c_.manualImplantExpiration;

        for (const TElementNode& n : scan.nodes) {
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
        if (rec_.pending)
            ApplyRecord();
        if (!trainingSeen_)
            c_.SetTraining("");
        if (!scan.ok) {
            // Never stamp a file that was not read to its end: the rest of it would be lost.
            c_.Message(targetFile + ": " + scan.error);
            return;
        }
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
            if (f && who == c_.name) {
                headerName_ = std::string(who);
                std::string_view id = Attr(n, "characterID", f);
                if (f)
                    headerId_ = Int(id, -1);
                std::string_view cache = Attr(n, "timeLeftInCache", f);
                if (f)
                    (isTraining_ ? c_.trainingCacheTime : c_.sheetCacheTime) = Int(cache, -1);
                headerTaken_ = true;
            }
        } else if (name == "attributeEnhancers" && withAttrs) {
            std::string_view cache = Attr(n, "timeLeftInCache", f);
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
            trainingSeen_ = true;
            std::string_view v = Attr(n, "typeID", f);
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
            if (rec_.flag == 61)
                trainingSeen_ = true;
        }
    }

    void ApplyRecord()
    {
        const std::string cleaned = Trim(AsciiLowerCase(CleanSkillName(rec_.name)));
        TSkill* skill = c_.skills.AddSkill(cleaned, rec_.skillpoints, false);
        if (!c_.baseSkills().Empty()) {
            if (!skill) {
                c_.Message(std::string(kUnknownSkillMessage) + cleaned);
            } else if (skill->base->typeID != rec_.typeID) {
                rec_.pending = false;
                throw ECharacterError(
                    Format("fault: skill %s typeID %d != %d", cleaned, skill->base->typeID, rec_.typeID));
            } else if (rec_.inTraining) {
                if (rec_.trainingToLevel < 0 || rec_.trainingToLevel > 5) {
                    c_.Message(Format(kDamagedTrainingLevel, rec_.trainingToLevel));
                } else if (rec_.characterID == c_.characterID) {
                    c_.trainingEndText = rec_.trainingEndTime;
                    c_.SetTraining(c_.baseSkills().NameOfTypeID(rec_.typeID));
                    if (c_.trainingSkill) {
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
        const TDateTime fileDate = GetFileDate(AppPaths::FromStoredPath(c_.sheetFile));
        c_.lastUpdate = fileDate > 0 ? fileDate : c_.clock().Now();
        parser_.SetValue("rosterkeep", "Application", GetVersionString("ProductName"));
        parser_.SetValue("rosterkeep", "Version", GetVersionString("FileVersion"));
        parser_.SetValue("rosterkeep", "UpdateTime", FormatCompactDateTime(c_.lastUpdate));
        parser_.SetValue("rosterkeep", "ExternalSource", "1");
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
        bool same = again.ok && Comparable(again.nodes, stampPath) == Comparable(scan.nodes, stampPath);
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
        if (ReadFileBytes(file) != std::optional<std::string>(original))
            return;
        std::string why;
        if (!WriteFileAtomic(file, text, &why))
            c_.Message(why);
    }

    TCharacter& c_;
    bool isTraining_;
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
    if (xml.find(kNotYourCharacter) != std::string_view::npos) {
        valid = false;
        return;
    }
    TCharSheetProcessor processor(*this, isTraining);
    processor.Apply(xml, isTraining ? trainingFile : sheetFile);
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
    TLoadFilesStep step = TLoadFilesStep::LookingForSheet;
    try {
        std::error_code ec;
        if (std::filesystem::is_regular_file(AppPaths::FromStoredPath(sheetFile), ec)) {
            // Reading the file and taking its text are one call.
            step = TLoadFilesStep::TakingSheetText;
            auto text = CharacterFileText(sheetFile);
            step = TLoadFilesStep::ApplyingSheet;
            ApplySheet(text.value_or(std::string()), false);
            step = TLoadFilesStep::AfterSheet;
        }
        // The training part leaves the step as it is.
        if (auto text = CharacterFileText(trainingFile))
            ApplySheet(*text, true);
    } catch (const std::exception& e) {
        throw ECharacterError(Format(kLoadSkillsError, static_cast<int>(step), e.what()));
    }
}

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
