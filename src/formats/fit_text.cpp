#include "formats/fit_text.h"

#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"
#include "rules/game_rules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kh {

namespace {

constexpr size_t kLongestFitText = 1 << 20; // far more than any fit, far less than a pasted novel
// The most lines a section of the report lists.
constexpr size_t kMostReportLines = 10;

// 49990 as "49,990".
std::string GroupedCount(size_t n)
{
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

// "[Empty Low slot]", "[empty high slot]", "[Empty Med slot]", "[Empty Rig slot]": the slot row;
// kOtherEmptySlot for the rows a fit here does not have ("[Empty Subsystem slot]"); -1 for a line
// that is no empty-slot marker.
constexpr int kOtherEmptySlot = -2;
int EmptySlotRow(std::string_view line)
{
    const std::string l = AsciiLowerCase(line);
    if (l.size() < 2 || l.front() != '[' || l.back() != ']' || l.find("empty") == std::string::npos)
        return -1;
    if (l.find("low") != std::string::npos)
        return kSlotLow;
    if (l.find("med") != std::string::npos)
        return kSlotMedium;
    if (l.find("high") != std::string::npos)
        return kSlotHigh;
    if (l.find("rig") != std::string::npos)
        return kSlotRig;
    // A strategic cruiser's subsystem place, a structure's service slot: nothing a row holds.
    if (l.find("subsystem") != std::string::npos || l.find("service") != std::string::npos)
        return kOtherEmptySlot;
    return -1;
}

// Spaces a web page puts where a plain one was meant (no-break, narrow, figure, ideographic).
bool IsOtherSpace(char32_t cp)
{
    return cp == 0x00A0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

// Names as a player meant them: other spaces become plain ones, invisible marks go.
std::string PlainSpaces(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        char32_t cp = 0;
        if (!NextUtf8(text, i, cp) || cp < 0x80) {
            out.append(text.substr(start, i - start));
            continue;
        }
        if (IsOtherSpace(cp))
            out += ' ';
        else if (!IsInvisibleFormatMark(cp))
            out.append(text.substr(start, i - start));
    }
    return out;
}

} // namespace

const TModule* FindItemByName(const TModuleList& modules, const std::string& name, TLeftOut& renamed)
{
    if (const TModule* m = modules.Find(name))
        return m;
    const TModule* m = nullptr;
    if (const std::string_view today = RenamedItem(name); !today.empty())
        m = modules.Find(std::string(today));
    for (const std::string& variant : m ? std::vector<std::string>{} : RenamedVariants(name))
        if ((m = modules.Find(variant)) != nullptr)
            break;
    if (m)
        renamed.Add(name + " -> " + m->typeName);
    return m;
}

std::string DecodeText(std::string_view raw)
{
    if (raw.starts_with("\xEF\xBB\xBF"))
        return std::string(raw.substr(3));
    if (raw.starts_with("\xFF\xFE"))
        return Utf16ToUtf8(raw.substr(2), false);
    if (raw.starts_with("\xFE\xFF"))
        return Utf16ToUtf8(raw.substr(2), true);
    // Without a mark, UTF-16 shows by the zero byte beside each ASCII letter of its "[".
    if (raw.size() >= 2 && raw[0] != '\0' && raw[1] == '\0')
        return Utf16ToUtf8(raw, false);
    if (raw.size() >= 2 && raw[0] == '\0' && raw[1] != '\0')
        return Utf16ToUtf8(raw, true);
    return std::string(raw);
}

bool LooksLikeFitText(std::string_view raw)
{
    const std::string text = DecodeText(raw.substr(0, 4096));
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos && text[first] == '[';
}

void TLeftOut::Add(std::string_view name, int64_t count)
{
    auto [it, added] = index_.try_emplace(std::string(name), names_.size());
    if (added) {
        names_.emplace_back(name);
        counts_.push_back(count);
    } else {
        counts_[it->second] += count;
    }
}

std::vector<std::string> TLeftOut::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(names_.size());
    for (size_t i = 0; i < names_.size(); ++i)
        lines.push_back(counts_[i] > 1 ? names_[i] + " (x" + IntToText(counts_[i]) + ")" : names_[i]);
    return lines;
}

std::string TFitText::Report() const
{
    std::string r;
    auto section = [&r](const char* heading, const TLeftOut& items) {
        if (items.empty())
            return;
        if (!r.empty())
            r += "\n";
        r += heading;
        // A report stays readable: a pasted page of unknown lines shows its first few and a count.
        const std::vector<std::string> lines = items.Lines();
        for (size_t i = 0; i < lines.size() && i < kMostReportLines; ++i)
            r += "\n  " + lines[i];
        if (lines.size() > kMostReportLines)
            r += "\n  \u2026 and " + GroupedCount(lines.size() - kMostReportLines) + " more";
    };
    section("renamed since (taken as today's item):", renamed);
    section("not known (left out):", unknown);
    section("not held by a fit here (left out):", skipped);
    section("no slot left for:", noSlot);
    section("no room in the drone bay for:", noBayRoom);
    section("rigs of another size than the hull's (left out):", wrongRigSize);
    section("charges that do not fit their module (left out):", badCharges);
    return r;
}

TFitText ReadFitText(std::string_view raw, const TShipList& ships, const TModuleList& modules, const TDogmaData* rules)
{
    TFitText out;
    if (raw.size() > kLongestFitText) {
        out.error = std::string(kFitTextTooLong);
        return out;
    }
    const std::string text = PlainSpaces(DecodeText(raw));
    const std::vector<std::string> lines = SplitLines(text);
    size_t at = 0;
    if (!ReadFitHeader(lines, at, &out.shipName, &out.fitName)) {
        out.error = std::string(kNotAFitText);
        return out;
    }
    const TShip* ship = ships.FindByName(out.shipName);
    if (!ship) {
        out.error = Format(kUnknownShipInText, out.shipName);
        return out;
    }
    out.setup.Clear();
    out.setup.ShipID = ship->typeID;
    out.setup.Name = out.fitName;

    // A block of lines between blank lines is a rack when it holds a line that is not counted by
    // the piece; a block of counted lines alone is a drone bay or cargo.
    std::vector<bool> inRack(lines.size(), false);
    for (size_t first = at + 1; first < lines.size();) {
        size_t last = first;
        bool rack = false;
        std::string_view name;
        for (; last < lines.size() && !TrimView(lines[last]).empty(); ++last)
            rack = rack || CountedItem(TrimView(lines[last]), &name) == 0;
        for (size_t i = first; i < last; ++i)
            inRack[i] = rack;
        first = last + 1;
    }

    // A strategic cruiser's slots and drone bay are those its subsystems give, wherever their
    // lines stand.
    TFitBody subsystems;
    for (size_t i = at + 1; i < lines.size(); ++i)
        if (const TModule* m = modules.Find(Trim(lines[i]));
            m && m->typeSlot == kSlotSubsystem && BodySlotOf(*m) >= 0 && m->fitsToShipType == ship->typeID)
            subsystems.subsystems[static_cast<size_t>(BodySlotOf(*m))] = m;
    // Drones go into the bay as far as its volume takes them; the rest is reported.
    double bayLeft =
        (IsUnset(ship->droneCapacity) ? 0 : ship->droneCapacity) + SubsystemsAdd(subsystems, &TModule::droneCapacity);
    auto addDrones = [&](const TModule& drone, int count) {
        const double volume = IsUnset(drone.volume) ? 0 : drone.volume;
        const int taken =
            volume <= 0 ? count : std::min(count, static_cast<int>(std::floor((bayLeft + 1e-9) / volume)));
        if (taken < count)
            out.noBayRoom.Add(drone.typeName, count - taken);
        if (taken <= 0)
            return;
        bayLeft -= taken * volume;
        auto same = std::find_if(out.setup.Drones.begin(), out.setup.Drones.end(),
                                 [&](const TTempDrones& d) { return d.DroneID == drone.typeID; });
        if (same != out.setup.Drones.end())
            same->Count = SaturatingAdd(same->Count, taken);
        else
            out.setup.Drones.push_back({drone.typeID, taken, -1});
    };
    const TSlotCounts given = SubsystemSlots(subsystems);
    const std::array<int, kSlotRows> open = {ship->hiSlots + given.high, ship->medSlots + given.medium,
                                             ship->lowSlots + given.low, ship->rigSlots};
    std::array<int, kSlotRows> next = {1, 1, 1, 1};
    const std::vector<const TDogmaType*> modes =
        rules ? ShipModes(*rules, ship->typeName) : std::vector<const TDogmaType*>{};
    for (++at; at < lines.size(); ++at) {
        std::string line = Trim(lines[at]);
        if (line.empty())
            continue;
        if (const int row = EmptySlotRow(line); row != -1) {
            if (row >= 0)
                ++next[static_cast<size_t>(row)];
            continue;
        }
        int copies = 1;
        std::string_view countedName;
        if (const int count = CountedItem(line, &countedName); count > 0) {
            // A module counted inside a rack is that many modules; drones counted are the bay's;
            // anything else counted (cargo) is not held.
            const TModule* module = FindItemByName(modules, std::string(countedName), out.renamed);
            if (module && module->typeSlot == kSlotDrone) {
                addDrones(*module, count);
                continue;
            }
            if (!inRack[at] || !module || module->typeSlot > kSlotRig) {
                out.skipped.Add(line);
                continue;
            }
            copies = count;
            line = std::string(countedName);
        }
        bool offline = false;
        if (line.size() > 8 && SameText(std::string_view(line).substr(line.size() - 8), "/offline")) {
            offline = true;
            line = Trim(line.substr(0, line.size() - 8));
        }
        std::string chargeName;
        if (const size_t c = line.find(','); c != std::string::npos) {
            chargeName = Trim(line.substr(c + 1));
            line = Trim(line.substr(0, c));
        }
        const TModule* module = FindItemByName(modules, line, out.renamed);
        if (!module) {
            // The mode of a tactical destroyer, on a line of its own wherever it stands.
            const auto mode =
                std::find_if(modes.begin(), modes.end(), [&](const TDogmaType* m) { return SameText(m->name, line); });
            if (mode != modes.end() && chargeName.empty())
                out.setup.ModeID = static_cast<int32_t>((*mode)->typeID);
            else
                out.unknown.Add(line);
            continue;
        }
        if (IsBodyItem(*module)) {
            if (module->typeSlot == kSlotSubsystem && module->fitsToShipType != ship->typeID)
                out.noSlot.Add(module->typeName);
            else
                (module->typeSlot == kSlotImplant   ? out.setup.Implants
                 : module->typeSlot == kSlotBooster ? out.setup.Boosters
                                                    : out.setup.Subsystems)
                    .push_back(module->typeID);
            continue;
        }
        if (module->typeSlot == kSlotDrone) { // one drone, written without a count
            addDrones(*module, 1);
            continue;
        }
        if (module->typeSlot > kSlotRig) { // a charge on a line of its own
            out.skipped.Add(line);
            continue;
        }
        if (module->typeSlot == kSlotRig && !IsUnset(ship->rigSize) && !IsUnset(module->rigSize) &&
            module->rigSize != ship->rigSize) {
            out.wrongRigSize.Add(module->typeName, copies);
            continue;
        }
        const TModule* charge = nullptr;
        if (!chargeName.empty()) {
            charge = FindItemByName(modules, chargeName, out.renamed);
            if (!charge)
                out.unknown.Add(chargeName);
            else if (!ChargeFitsModule(rules, *charge, *module)) {
                out.badCharges.Add(chargeName + " (" + module->typeName + ")");
                charge = nullptr;
            }
        }
        const size_t row = module->typeSlot;
        for (int copy = 0; copy < copies; ++copy) {
            if (next[row] > open[row] || next[row] > kSlotsPerRow) {
                out.noSlot.Add(module->typeName, copies - copy);
                break;
            }
            TTempSlot slot;
            slot.SlotType = static_cast<int32_t>(row);
            slot.SlotNr = next[row]++;
            slot.ModuleID = module->typeID;
            slot.IsActive = !offline || row == kSlotRig; // a rig is always online
            slot.ChargeID = charge ? charge->typeID : 0;
            out.setup.Slots.push_back(slot);
        }
    }
    out.ok = true;
    return out;
}

bool ApplyFitText(TFit& fit, const TFitText& read, const TShipList& ships, const TModuleList& modules,
                  std::string& report)
{
    report = read.Report();
    if (!read.ok)
        return false;
    std::vector<std::string> placed;
    const bool applied = ApplySetup(fit, read.setup, ships, modules, &placed) && fit.ActiveShip();
    if (!placed.empty())
        report += (report.empty() ? "" : "\n") + JoinLeftOut(placed);
    return applied;
}

std::string WriteFitText(const TFit& fit, std::string_view fitName)
{
    const TShip* ship = fit.ActiveShip();
    if (!ship)
        return {};
    // The name stays on its header line.
    std::string name(fitName);
    for (char& c : name)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::string text = "[" + ship->typeName + ", " + name + "]\n";
    static const char* const kEmpty[] = {"[Empty High slot]", "[Empty Med slot]", "[Empty Low slot]",
                                         "[Empty Rig slot]"};
    for (int row : {kSlotLow, kSlotMedium, kSlotHigh, kSlotRig}) {
        if (row == kSlotRig && fit.Slots()[kSlotRig][0].Enabled == false)
            continue;
        text += "\n";
        for (const TSlot& s : fit.Slots()[static_cast<size_t>(row)]) {
            if (!s.Enabled)
                continue;
            if (!s.Module) {
                text += std::string(kEmpty[row]) + "\n";
                continue;
            }
            text += s.Module->typeName;
            if (s.Charge)
                text += ", " + s.Charge->typeName;
            if (!s.Active)
                text += " /offline";
            text += "\n";
        }
    }
    const TFitBody& body = fit.Body();
    // A strategic cruiser's subsystems after the rigs; the implants and then the boosters after the
    // drones, a block each; the mode, which the text has no place for, on the last line.
    auto block = [&](const auto& items) {
        if (std::none_of(items.begin(), items.end(), [](const TModule* m) { return m != nullptr; }))
            return;
        text += "\n";
        for (const TModule* m : items)
            if (m)
                text += m->typeName + "\n";
    };
    block(body.subsystems);
    if (!fit.Drones().empty()) {
        text += "\n";
        for (const TDroneStack& d : fit.Drones())
            text += d.drone->typeName + " x" + IntToText(d.count) + "\n";
    }
    block(body.implants);
    block(body.boosters);
    for (const TDogmaType* m : fit.Modes())
        if (static_cast<int32_t>(m->typeID) == body.mode)
            text += "\n" + m->name + "\n";
    return text;
}

} // namespace kh
