/*
 * Turns a fit into the XML text of a set-up file and back. On loading, the bytes pass through
 * TSTProcessor, whose Interpret fills a TShipSetup from a flat list of elements; ApplySetup then
 * looks up each type ID, checks it against the fit's rules and places it, noting in leftOut what
 * it had to drop. On saving, SetupFileText builds the text from the fit, WriteSetupFile stores it,
 * and SaveSetupFile also marks the fit as saved. Writer and reader share an unwritten contract on
 * element order: the element that opens a record (slotType, rigNr, droneType) must come before the
 * record's other fields. The same reader also hands library categories and links to callbacks.
 */
#include "formats/setup_file.h"

#include "common/file_io.h"
#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"
#include "common/version.h"

namespace kh {

// Returns the object to "nothing read". ShipID ends as kNoNumber here, while a newly built set-up
// starts at 0. Pointers into Slots are invalid afterwards.
void TShipSetup::Clear()
{
    Slots.clear();
    Drones.clear();
    Implants.clear();
    Boosters.clear();
    Subsystems.clear();
    ModeID = -1;
    Name.clear();
    Description.clear();
    Author.clear();
    Url.clear();
    Parent = kNoNumber;
    ShipID = kNoNumber;
}

// The set-up is created here and belongs to the reader. A caller that wants to keep it past the
// reader's life sets ownsSetup to false and then has to delete it itself.
TSTProcessor::TSTProcessor() : setup(new TShipSetup()) {}

TSTProcessor::~TSTProcessor()
{
    // Without ownership the set-up is neither cleared nor freed, whatever clearBeforeFree says.
    if (ownsSetup) {
        if (clearBeforeFree)
            setup->Clear();
        delete setup;
    }
}

uint16_t TSTProcessor::ReadSetup(const std::filesystem::path& file)
{
    // A set-up is a few KiB: a larger file is none, and is not read.
    std::string why;
    // Whatever the cause, a failed read comes back as the one code kResultFileMissing and the
    // reason in `why` is dropped. LoadSetupFile reads the bytes itself in order to keep that
    // reason.
    const std::optional<std::string> bytes = ReadFileBytes(file, why, kMostFitBytes);
    return bytes ? ReadSetupText(*bytes) : kResultFileMissing;
}

uint16_t TSTProcessor::ReadSetupText(std::string_view text)
{
    return ReadFromText(text);
}

// Walks the elements in file order. The path decides which kind of record an element belongs to,
// its name which field. Records are not nested objects here: slot, category, external and web
// remember the record opened last, and later fields go to it.
void TSTProcessor::Interpret(const TNodeList& nodes)
{
    // Wipes what an earlier read left, so one reader can serve several texts. Values a caller put
    // into setup beforehand survive only if this method is not reached.
    setup->Clear();
    setup->Parent = 10;
    // Points into setup->Slots, whose elements may move on push_back, so it has to be set again
    // after each push.
    TTempSlot* slot = nullptr;
    std::unique_ptr<TCategory> category;
    std::unique_ptr<TExternalLink> external;
    std::unique_ptr<TURL> web;
    for (const TElementNode& n : nodes) {
        std::string_view p = n.path;
        std::string_view name = n.name;
        const std::string text(n.text);
        // Paths are tested for a contained part, so the order of these branches matters: an
        // element below shipTemplate is handled here even if its path also contains one of the
        // later names.
        if (Contains(p, "shipTemplate")) {
            // These names are matched before the path is looked at for rig, drone or slot. A field
            // added inside one of those records therefore needs a name not used here, or its value
            // would land on the set-up itself.
            if (name == "shipID") {
                // Text that is not a number gives -1, which ApplySetup and LoadSetupFile treat
                // like any ID of 0 or less: no ship.
                setup->ShipID = StrToIntDef(text, -1);
            } else if (name == "parent") {
                setup->Parent = StrToIntDef(text, kNoNumber);
            } else if (name == "description") {
                setup->Description = text;
            } else if (name == "url") {
                setup->Url = text;
            } else if (name == "name") {
                setup->Name = text;
            } else if (name == "author") {
                setup->Author = text;
            } else if (name == "implant" || name == "booster" || name == "subsystem") {
                // Elements of their own, which older readers pass over.
                (name == "implant"   ? setup->Implants
                 : name == "booster" ? setup->Boosters
                                     : setup->Subsystems)
                    .push_back(StrToIntDef(text, -1));
            } else if (name == "mode") {
                setup->ModeID = StrToIntDef(text, -1);
            } else if (Contains(p, "rig\\")) {
                // Rigs and drones have elements of their own, which readers that know only the
                // three slot rows pass over.
                if (name == "rigNr") {
                    // rigNr opens the record and a following rigModule completes it. The format
                    // has no active flag for rigs, so the record is made active here. ModuleID
                    // stays -1, an empty slot, if no rigModule follows.
                    TTempSlot s;
                    s.SlotType = kSlotRig;
                    s.SlotNr = StrToIntDef(text, -1);
                    s.IsActive = true;
                    setup->Slots.push_back(s);
                    slot = &setup->Slots.back();
                } else if (slot && slot->SlotType == kSlotRig && name == "rigModule") {
                    slot->ModuleID = StrToIntDef(text, -1);
                }
            } else if (Contains(p, "drone\\")) {
                if (name == "droneType") {
                    // Opens a stack with count 0 and launched -1. With no droneCount after it the
                    // stack stays at 0, and ApplySetup adds no drones for it.
                    setup->Drones.push_back({StrToIntDef(text, -1), 0, -1});
                } else if (!setup->Drones.empty() && name == "droneCount") {
                    setup->Drones.back().Count = StrToIntDef(text, 0);
                } else if (!setup->Drones.empty() && name == "droneLaunched") {
                    setup->Drones.back().Launched = StrToIntDef(text, -1);
                }
            } else if (Contains(p, "slot\\")) {
                if (name == "slotType") {
                    TTempSlot s;
                    // A type that is no number becomes 3, the index of "rig" in ApplySetup's
                    // kRows; a module of another kind is then left out there.
                    s.SlotType = StrToIntDef(text, 3);
                    s.ModuleID = -1;
                    setup->Slots.push_back(s);
                    // From here on the slot fields go to this record, until the next slotType or
                    // rigNr opens another.
                    slot = &setup->Slots.back();
                } else if (!slot) {
                    // Fields that come before any record was opened have nowhere to go and are
                    // passed over.
                    continue;
                } else if (name == "slotNr") {
                    slot->SlotNr = StrToIntDef(text, -1);
                } else if (name == "slotActive") {
                    // Only the exact text "1" counts as set; "true" or " 1" reads as false. The
                    // other slot flags follow the same rule.
                    slot->IsActive = text == "1";
                } else if (name == "slotAutoRepeat") {
                    slot->IsAutoRepeat = text == "1";
                } else if (name == "slotOnline") {
                    slot->IsOnlineOnly = text == "1";
                } else if (name == "slotOverload") {
                    slot->IsOverloaded = text == "1";
                } else if (name == "slotModule") {
                    slot->ModuleID = StrToIntDef(text, -1);
                } else if (name == "slotCharge") {
                    slot->ChargeID = StrToIntDef(text, -1);
                }
            }
        } else if (Contains(p, "libraryCategories")) {
            if (name == "name") {
                // A name opens the next category, so it is also the moment the previous one is
                // known to be complete and is handed over with its ownership. Without a callback
                // the assignment below simply destroys the old one. Fields ahead of the first name
                // are skipped.
                if (category && OnCategory)
                    OnCategory(std::move(category));
                category = std::make_unique<TCategory>();
                category->Name = text;
            } else if (!category) {
                continue;
            } else if (name == "id") {
                category->ID = StrToIntDef(text, kNoNumber);
            } else if (name == "description") {
                category->Description = text;
            } else if (name == "parent") {
                category->ParentID = StrToIntDef(text, kNoNumber);
            }
        } else if (Contains(p, "externalLinks\\")) {
            if (name == "name") {
                if (external && OnExternalLink)
                    OnExternalLink(std::move(external));
                external = std::make_unique<TExternalLink>();
                external->Name = text;
            } else if (external && name == "url") {
                external->Url = text;
            }
        } else if (Contains(p, "webLinks\\")) {
            if (name == "name") {
                if (web && OnWebLink)
                    OnWebLink(std::move(web));
                web = std::make_unique<TURL>();
                web->Name = text;
                // Holds unless a parent element follows; one that is present but not a number
                // gives kNoNumber instead.
                web->Parent = 20;
            } else if (!web) {
                continue;
            } else if (name == "parent") {
                web->Parent = StrToIntDef(text, kNoNumber);
            } else if (name == "author") {
                web->Author = text;
            } else if (name == "description") {
                web->Description = text;
            } else if (name == "url") {
                web->Url = text;
            }
        }
    }
    // The last record of each kind has no following name to push it out, so it is handed over
    // here. Without these three checks the final category and links would be lost.
    if (category && OnCategory)
        OnCategory(std::move(category));
    if (web && OnWebLink)
        OnWebLink(std::move(web));
    if (external && OnExternalLink)
        OnExternalLink(std::move(external));
}

namespace {

// Text for the file, which declares ISO-8859-1: markup escaped, each character beyond Latin-1 as a
// character reference.
std::string Latin1Text(std::string_view utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        // Nothing else in the loop moves i, so it relies on NextUtf8 advancing even over a
        // malformed sequence. Such a sequence becomes U+FFFD, which lies beyond Latin-1 and is
        // written as "&#65533;".
        if (!NextUtf8(utf8, i, cp))
            cp = 0xFFFD;
        // Each character is handled once, so the "&" of an inserted entity is not escaped again.
        // U+00E9 goes out as the single byte E9, U+20AC as "&#8364;". Control characters other
        // than the tab become blanks, so a line break in a name cannot split the line.
        if (cp == '&')
            out += "&amp;";
        else if (cp == '<')
            out += "&lt;";
        else if (cp == '>')
            out += "&gt;";
        else if (cp < 0x20 && cp != '\t')
            out += ' ';
        else if (cp <= 0xFF)
            out.push_back(static_cast<char>(cp));
        else
            out += "&#" + std::to_string(static_cast<uint32_t>(cp)) + ";";
    }
    return out;
}

} // namespace

std::string SetupFileText(const TFit& fit)
{
    // Empty text is the sign for "no ship"; WriteSetupFile tests for a ship first so that it does
    // not write that emptiness to disk.
    if (!fit.ActiveShip())
        return {};
    std::string out;
    auto line = [&](const std::string& l) {
        out += l;
        out += "\r\n";
    };
    line("<!-- ship configuration data -->");
    line("<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>");
    line("<shipTemplate>");
    line(Format("  <shipID>%d</shipID>", fit.ActiveShip()->typeID));
    if (!fit.Name().empty())
        line("  <name>" + Latin1Text(fit.Name()) + "</name>");
    for (const auto& row : fit.Slots()) {
        for (const TSlot& s : row) {
            // Slots the ship does not open are not written. An open but empty slot is, without a
            // slotModule; an empty rig slot gets no element.
            if (!s.Enabled)
                continue;
            if (s.SlotType == kSlotRig) {
                if (s.Module) {
                    line("  <rig>");
                    // Must stay ahead of rigModule: Interpret opens the rig record on rigNr and
                    // would give the module to an earlier rig, or to none.
                    line(Format("    <rigNr>%d</rigNr>", s.SlotNr));
                    line(Format("    <rigModule>%d</rigModule>", s.Module->typeID));
                    line("  </rig>");
                }
                continue;
            }
            line("  <slot>");
            // Must stay first in the element, since Interpret starts a new record on slotType and
            // assigns the fields after it to that record.
            line(Format("    <slotType>%d</slotType>", s.SlotType));
            line(Format("    <slotNr>%d</slotNr>", s.SlotNr));
            line(Format("    <slotActive>%d</slotActive>", s.Active ? 1 : 0));
            if (s.Module) {
                line(Format("    <slotModule>%d</slotModule>", s.Module->typeID));
                line(Format("    <slotAutoRepeat>%d</slotAutoRepeat>", s.AutoRepeat ? 1 : 0));
                // Only a module held online says so: other files read as they always did.
                if (s.Active && s.OnlineOnly)
                    line("    <slotOnline>1</slotOnline>");
                // Written only along with an active module, matching ApplySetup, which ignores the
                // online and overload flags of an inactive record.
                if (s.Active && s.Overloaded)
                    line("    <slotOverload>1</slotOverload>");
                if (s.Charge)
                    line(Format("    <slotCharge>%d</slotCharge>", s.Charge->typeID));
            }
            line("  </slot>");
        }
    }
    for (const TDroneStack& d : fit.Drones()) {
        line("  <drone>");
        // First for the same reason as slotType: count and launched go to the stack opened last.
        line(Format("    <droneType>%d</droneType>", d.drone->typeID));
        line(Format("    <droneCount>%d</droneCount>", d.count));
        line(Format("    <droneLaunched>%d</droneLaunched>", d.launched));
        line("  </drone>");
    }
    const TFitBody& body = fit.Body();
    // The subsystem list can have empty places, which are skipped.
    for (const TModule* s : body.subsystems)
        if (s)
            line(Format("  <subsystem>%d</subsystem>", s->typeID));
    // With no mode element the reader leaves ModeID at -1, and ApplySetup then does not touch the
    // ship's mode.
    if (body.mode > 0)
        line(Format("  <mode>%d</mode>", body.mode));
    for (const TModule* m : body.implants)
        line(Format("  <implant>%d</implant>", m->typeID));
    for (const TModule* m : body.boosters)
        line(Format("  <booster>%d</booster>", m->typeID));
    line(Format("  <description>%s</description>", ""));
    line("</shipTemplate>");
    line("<!-- generated by " + GetVersionString("ProductName") + " v" + GetVersionString("FileVersion") + " -->");
    return out;
}

bool WriteSetupFile(const TFit& fit, const std::filesystem::path& file, std::string* error)
{
    // Checked before anything is written, because SetupFileText would return an empty text and an
    // existing file would be replaced by it.
    if (!fit.ActiveShip()) {
        if (error)
            *error = std::string(kNoActiveShip);
        return false;
    }
    return WriteFileAtomic(file, SetupFileText(fit), error);
}

// Edits the text in place of parsing and rewriting it, so everything outside the name stays byte
// for byte as it was, including elements this program does not know.
std::optional<std::string> RenamedSetupText(std::string_view text, std::string_view name)
{
    const size_t root = text.find("<shipTemplate>");
    const size_t shipEnd = text.find("</shipID>", root == std::string_view::npos ? 0 : root);
    if (root == std::string_view::npos || shipEnd == std::string_view::npos)
        return std::nullopt;
    // The fit's own name is the root's child, before its first slot.
    const size_t firstChild =
        std::min({text.find("<slot>", root), text.find("<rig>", root), text.find("<drone>", root),
                  text.find("<subsystem>", root), text.find("<mode>", root), text.find("<implant>", root),
                  text.find("<booster>", root), text.find("</shipTemplate>", root)});
    std::string escaped;
    // Looks for the encoding only ahead of the root element. 24 characters are enough for the
    // longest form expected: encoding="iso-8859-1" takes 21 and encoding="utf-8" takes 16. Without
    // a declaration the name is written as Latin-1.
    const size_t declared = text.substr(0, root).find("encoding");
    const bool utf8 = declared != std::string_view::npos &&
                      AsciiLowerCase(text.substr(declared, 24)).find("utf-8") != std::string::npos;
    if (utf8) {
        escaped = EscapeMarkup(name);
    } else {
        escaped = Latin1Text(name);
    }
    const size_t open = text.find("<name>", root);
    // Only a name ahead of the first child record is the fit's own. A tag that is absent gives
    // npos, the largest size_t, and so drops out of the minimum above.
    if (open != std::string_view::npos && open < firstChild) {
        const size_t close = text.find("</name>", open);
        if (close == std::string_view::npos)
            return std::nullopt;
        // 6 is the length of "<name>". The old closing tag is kept, as the tail starts at it.
        return std::string(text.substr(0, open + 6)) + escaped + std::string(text.substr(close));
    }
    // 9 is the length of "</shipID>", so the new element goes directly behind the ship's, where
    // SetupFileText puts it too.
    const size_t after = shipEnd + 9;
    return std::string(text.substr(0, after)) + "\r\n  <name>" + escaped + "</name>" + std::string(text.substr(after));
}

// Different names can give the same result: "a/b" and "a:b" both become "a_b". A caller that must
// not overwrite another fit's file has to check for that.
std::string FitFileName(std::string_view name)
{
    std::string out;
    for (size_t i = 0; i < name.size();) {
        const size_t start = i;
        char32_t cp = 0;
        if (!NextUtf8(name, i, cp)) {
            out += '_';
            continue;
        }
        // The test for cp below 0x80 comes first because the cast to char would otherwise fold
        // larger code points onto ASCII ones, and harmless letters could be taken for separators.
        const bool reserved =
            cp < 0x80 && std::string_view("/\\:*?\"<>|").find(static_cast<char>(cp)) != std::string_view::npos;
        if (cp < 0x20 || cp == 0x7F || reserved)
            out += '_';
        else
            out.append(name.substr(start, i - start));
    }
    // No hidden file, no "." or "..", no blanks at the ends.
    const size_t first = out.find_first_not_of(". ");
    // Runs after the replacement, so "../x" is ".._x" by now and becomes "_x". A name of only dots
    // and blanks becomes empty and ends as "fit".
    out = first == std::string::npos ? std::string() : out.substr(first);
    while (!out.empty() && (out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    // At most 100 characters, never cutting one in two.
    size_t cut = 0, count = 0;
    // cut follows the end of each whole character, so the limit counts characters, not bytes: 100
    // characters of two bytes keep all 200 bytes. The result of NextUtf8 can be ignored, since
    // malformed bytes were replaced by "_" above.
    for (size_t i = 0; i < out.size() && count < 100; ++count) {
        char32_t cp = 0;
        NextUtf8(out, i, cp);
        cut = i;
    }
    out.resize(cut);
    return out.empty() ? std::string("fit") : out;
}

bool SaveSetupFile(TFit& fit, const std::filesystem::path& file, std::string* error)
{
    // A failed write leaves the fit marked as it was, so unsaved changes still count as unsaved.
    if (!WriteSetupFile(fit, file, error))
        return false;
    fit.MarkSaved();
    return true;
}

// Returns false only when SetShip refuses, before anything else is changed. Everything dropped
// later is reported in leftOut and still gives true, so a caller has to look at both.
bool ApplySetup(TFit& fit, const TShipSetup& setup, const TShipList& ships, const TModuleList& modules,
                std::vector<std::string>* leftOut)
{
    auto leave = [leftOut](std::string line) {
        if (leftOut)
            leftOut->push_back(std::move(line));
    };
    // Indexed by SlotType, so the order must match the slot row numbers.
    static constexpr const char* kRows[kSlotRows] = {"high", "medium", "low", "rig"};
    // The whole set-up is one change: one calculation, one notification.
    TFit::TBatch batch(fit);
    if (!fit.SetShip(ships.FindByTypeID(setup.ShipID)))
        return false;
    fit.SetName(setup.Name);
    if (!fit.ActiveShip()) {
        // An ID of 0 or less stands for a set-up without a ship and is no loss to report; a
        // positive one that was not found is.
        if (setup.ShipID > 0)
            leave(Format("ship type %d is not in the data", setup.ShipID));
        return true;
    }
    // The subsystems first: they open a strategic cruiser's slots.
    auto intoBody = [&](const std::vector<int32_t>& ids, std::string_view what) {
        // Each ID gets at most one line, for the first check it fails: known type, right kind of
        // item, accepted by the fit. An item the fit refuses without a reason is listed by its
        // name alone.
        for (int32_t id : ids) {
            const TModule* item = id > 0 ? modules.FindByTypeID(id) : nullptr;
            if (!item)
                leave(Format("%s type %d is not in the data", what, id));
            else if (!IsBodyItem(*item))
                leave(Format("%s: not an implant, booster or subsystem", item->typeName));
            else if (!fit.PutInBody(item))
                leave(fit.LastRefusal().empty() ? item->typeName : Format("%s", fit.LastRefusal()));
        }
    };
    intoBody(setup.Subsystems, "subsystem");
    // -1 leaves the mode to the ship's default, while 0 is passed on as a choice. This comes after
    // the ship is set, as the mode has to be one of that ship's.
    if (setup.ModeID >= 0 && !fit.SetMode(setup.ModeID))
        leave(Format("mode type %d is not one of the %s's", setup.ModeID, fit.ActiveShip()->typeName));
    intoBody(setup.Implants, "implant");
    intoBody(setup.Boosters, "booster");
    for (const TTempSlot& r : setup.Slots) {
        // Slot numbers count from 1. The check guards both fit.Slot and the kRows index below;
        // records out of range are skipped without a line in leftOut.
        if (r.SlotType < 0 || r.SlotType >= kSlotRows || r.SlotNr < 1 || r.SlotNr > kSlotsPerRow)
            continue;
        const TSlot& slot = fit.Slot(r.SlotType, r.SlotNr);
        // An ID of 0 or less means empty and gives null without a report. A positive ID that is
        // not found also gives null, and is reported below.
        const TModule* module = r.ModuleID > 0 ? modules.FindByTypeID(r.ModuleID) : nullptr;
        const TModule* charge = r.ChargeID > 0 ? modules.FindByTypeID(r.ChargeID) : nullptr;
        const std::string where = Format("%s slot %d", kRows[r.SlotType], r.SlotNr);
        if (r.ModuleID > 0 && !module)
            leave(Format("%s: module type %d is not in the data", where, r.ModuleID));
        // Reported only when the module was found; if the module itself is missing, its own line
        // is enough.
        if (module && r.ChargeID > 0 && !charge)
            leave(Format("%s: charge type %d is not in the data", where, r.ChargeID));
        // A record for a slot the ship does not open would count without being shown.
        if (!slot.Enabled) {
            if (module)
                leave(Format("%s: %s (the %s has no such slot)", where, module->typeName, fit.ActiveShip()->typeName));
            continue;
        }
        // A file passes the rules a drop passes: a module of the slot's kind, a rig of the hull's
        // size, a charge its module loads.
        if (module && module->typeSlot != r.SlotType) {
            leave(Format("%s: %s (%s)", where, module->typeName,
                         module->typeSlot < kSlotRows ? Format("a module of the %s slots", kRows[module->typeSlot])
                                                      : std::string("no module")));
            continue;
        }
        if (module) {
            if (std::string why = fit.RefusalForSlot(slot, *module); !why.empty()) {
                leave(Format("%s: %s", where, why));
                continue;
            }
        }
        // A charge that does not fit is dropped alone: the module still goes in, with its flags. A
        // refused module, by contrast, skips the whole record.
        if (module && charge && !fit.Rules().LoadsCharge(*charge, *module)) {
            leave(Format("%s: %s (not a charge %s loads)", where, charge->typeName, module->typeName));
            charge = nullptr;
        } else if (!module && charge) {
            leave(Format("%s: %s (a charge without its module)", where, charge->typeName));
            charge = nullptr;
        }
        // Records without a module get this far too, and the null then empties the slot.
        fit.SetModule(slot, module);
        fit.SetCharge(slot, charge);
        fit.SetActive(slot, r.IsActive);
        // Online-only and overloaded are states of an active module, so a file that sets them on
        // an inactive one has them dropped.
        fit.SetOnlineOnly(slot, r.IsActive && r.IsOnlineOnly);
        fit.SetOverloaded(slot, r.IsActive && r.IsOverloaded);
        fit.SetAutoRepeat(slot, r.IsAutoRepeat);
    }
    for (const TTempDrones& d : setup.Drones) {
        const TModule* drone = d.DroneID > 0 ? modules.FindByTypeID(d.DroneID) : nullptr;
        if (!drone) {
            if (d.DroneID > 0 && d.Count > 0)
                leave(Format("drone type %d x%d is not in the data", d.DroneID, d.Count));
            continue;
        }
        // AddDrones takes or refuses the whole count: on refusal the full number is reported and
        // the launched value is not applied. A count of 0 adds nothing.
        if (d.Count > 0 && !fit.AddDrones(drone, d.Count)) {
            leave(Format("%s x%d: %s", drone->typeName, d.Count, fit.LastRefusal()));
            continue;
        }
        // -1 means the file gave no number, and what the fit chose stays. Otherwise the stack is
        // looked up by drone, since SetDronesLaunched takes its position in the bay.
        if (d.Launched >= 0) {
            const auto& bay = fit.Drones();
            const auto it =
                std::find_if(bay.begin(), bay.end(), [&](const TDroneStack& s) { return s.drone == drone; });
            fit.SetDronesLaunched(static_cast<size_t>(it - bay.begin()), d.Launched);
        }
    }
    return true;
}

std::string JoinLeftOut(const std::vector<std::string>& lines)
{
    std::string out;
    // The separator goes in front of a line once there is text, so "a" and "b" give "a; b" and no
    // lines give an empty text.
    for (const std::string& l : lines)
        out += (out.empty() ? "" : "; ") + l;
    return out;
}

TLoadSetupResult LoadSetupFile(TFit& fit, const std::filesystem::path& file, const TShipList& ships,
                               const TModuleList& modules)
{
    TLoadSetupResult result;
    TSTProcessor reader;
    // If reading stops before Interpret runs, this 0 is what the check below sees, and the fit is
    // left alone.
    reader.setup->ShipID = 0;
    const std::optional<std::string> bytes = ReadFileBytes(file, result.why, kMostFitBytes);
    if (!bytes) {
        result.code = kResultFileMissing;
        return result;
    }
    result.code = reader.ReadSetupText(*bytes);
    // A damaged file that still names a ship is applied as far as it was read; the caller learns
    // of it from this flag.
    result.complete = reader.LastError().empty();
    // A file that is not there, or so damaged that it names no ship, leaves the fit as it is:
    // applying it would clear the shipyard.
    if (result.code == kResultFileMissing || (!result.complete && reader.setup->ShipID <= 0))
        return result;
    result.applied = ApplySetup(fit, *reader.setup, ships, modules, &result.leftOut);
    // What was loaded is what the file holds; a set-up applied from elsewhere (a paste) is not saved,
    // and neither is one the fit could not take whole.
    if (result.applied && result.leftOut.empty())
        fit.MarkSaved();
    return result;
}

} // namespace kh
