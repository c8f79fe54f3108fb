/*
 * Converts between a fit and the bracketed text form that players copy and paste. Reading checks
 * the header, looks up its ship, then sorts the remaining lines one by one into slots of a setup
 * or into the lists that the report turns into a message. Nothing is applied to a live fit here;
 * the caller gets a result whose ok flag must be tested first. Writing goes the other way, from a
 * live fit's open slots to text that the reader accepts.
 */
#include "engine/fit_text.h"

#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"

#include <array>

namespace kh {

namespace {

constexpr size_t kLongestFitText = 1 << 20; // far more than any fit, far less than a pasted novel

// "[Empty Low slot]", "[empty high slot]", "[Empty Med slot]": the slot row, or -1.
int EmptySlotRow(std::string_view line)
{
    const std::string l = AsciiLowerCase(line);
    // The size test comes first because front and back must not be called on an empty string.
    if (l.size() < 2 || l.front() != '[' || l.back() != ']' || l.find("empty") == std::string::npos)
        return -1;
    if (l.find("low") != std::string::npos)
        return kSlotLow;
    if (l.find("med") != std::string::npos)
        return kSlotMedium;
    if (l.find("high") != std::string::npos)
        return kSlotHigh;
    return -1;
}

// "Garde I x5", "Phased Plasma S x2000": an item counted by the piece.
bool IsCountedItem(std::string_view line)
{
    const size_t x = line.rfind(" x");
    if (x == std::string_view::npos || x + 2 >= line.size())
        return false;
    for (size_t i = x + 2; i < line.size(); ++i)
        if (line[i] < '0' || line[i] > '9')
            return false;
    return true;
}

// Keeps the order of first appearance, so a name repeated on many lines is reported once.
void AddOnce(std::vector<std::string>& list, std::string item)
{
    for (const std::string& s : list)
        if (s == item)
            return;
    list.push_back(std::move(item));
}

} // namespace

std::string TFitText::Report() const
{
    std::string r;
    // Items bring their line break in front, so a section ends without one and the next heading
    // has to supply it.
    auto section = [&r](const char* heading, const std::vector<std::string>& items) {
        if (items.empty())
            return;
        if (!r.empty())
            r += "\n";
        r += heading;
        for (const std::string& i : items)
            r += "\n  " + i;
    };
    section("not known (left out):", unknown);
    section("not held by a fit here (left out):", skipped);
    section("no slot left for:", noSlot);
    section("charges that do not fit their module (left out):", badCharges);
    return r;
}

TFitText ReadFitText(std::string_view text, const TShipList& ships, const TModuleList& modules)
{
    TFitText out;
    if (text.size() > kLongestFitText) {
        out.error = std::string(kFitTextTooLong);
        return out;
    }
    const std::vector<std::string> lines = SplitLines(text);
    size_t at = 0;
    while (at < lines.size() && TrimView(lines[at]).empty())
        ++at;
    const std::string header = at < lines.size() ? Trim(lines[at]) : std::string();
    const size_t comma = header.find(',');
    // Past this test the comma lies strictly between the brackets, so the lengths computed below
    // cannot go negative. The first comma divides the header, which leaves later commas to the fit
    // name.
    if (header.size() < 3 || header.front() != '[' || header.back() != ']' || comma == std::string::npos) {
        out.error = std::string(kNotAFitText);
        return out;
    }
    out.shipName = Trim(header.substr(1, comma - 1));
    out.fitName = Trim(header.substr(comma + 1, header.size() - comma - 2));
    const TShip* ship = ships.FindByName(out.shipName);
    if (!ship) {
        out.error = Format(kUnknownShipInText, out.shipName);
        return out;
    }
    out.setup.Clear();
    out.setup.ShipID = ship->typeID;
    out.setup.Name = out.fitName;
    // Both arrays are indexed by slot type, so their order must stay high, medium, low; next holds
    // the 1-based number the row's next line will get.
    const std::array<int, 3> open = {ship->hiSlots, ship->medSlots, ship->lowSlots};
    std::array<int, 3> next = {1, 1, 1};
    for (++at; at < lines.size(); ++at) {
        std::string line = Trim(lines[at]);
        if (line.empty())
            continue;
        if (const int row = EmptySlotRow(line); row >= 0) {
            // An empty slot uses up a number, so module, empty, module in one row land in slots 1
            // and 3.
            ++next[static_cast<size_t>(row)];
            continue;
        }
        if (IsCountedItem(line)) {
            AddOnce(out.skipped, line);
            continue;
        }
        bool offline = false;
        // The suffix is cut before the charge is split off because it ends the whole line, as in
        // "200mm AutoCannon I, EMP S /offline"; otherwise it would become part of the charge's
        // name.
        if (line.size() > 8 && SameText(std::string_view(line).substr(line.size() - 8), "/offline")) {
            offline = true;
            line = Trim(line.substr(0, line.size() - 8));
        }
        std::string chargeName;
        if (const size_t c = line.find(','); c != std::string::npos) {
            chargeName = Trim(line.substr(c + 1));
            line = Trim(line.substr(0, c));
        }
        const TModule* module = modules.Find(line);
        if (!module) {
            AddOnce(out.unknown, line);
            continue;
        }
        // Types above kSlotLow have no row, and letting them through would index past the
        // three-entry arrays.
        if (module->typeSlot > kSlotLow) { // a charge on a line of its own
            AddOnce(out.skipped, line);
            continue;
        }
        const size_t row = module->typeSlot;
        // With three open slots the numbers 1 to 3 pass and 4 is refused. A refused module does
        // not advance the count and is listed again for each copy.
        if (next[row] > open[row] || next[row] > kSlotsPerRow) {
            out.noSlot.push_back(line);
            continue;
        }
        TTempSlot slot;
        slot.SlotType = static_cast<int32_t>(row);
        slot.SlotNr = next[row]++;
        slot.ModuleID = module->typeID;
        slot.IsActive = !offline;
        // A charge that is unknown or does not fit costs only the charge; the module is still
        // installed, unloaded.
        if (!chargeName.empty()) {
            const TModule* charge = modules.Find(chargeName);
            if (!charge)
                AddOnce(out.unknown, chargeName);
            else if (!ChargeFits(*charge, *module))
                AddOnce(out.badCharges, chargeName + " (" + line + ")");
            else
                slot.ChargeID = charge->typeID;
        }
        out.setup.Slots.push_back(slot);
    }
    // Success means the header and ship were understood; lines may still have been left out, which
    // the lists tell.
    out.ok = true;
    return out;
}

std::string WriteFitText(const TFit& fit, std::string_view fitName)
{
    const TShip* ship = fit.ActiveShip();
    if (!ship)
        return {};
    std::string text = "[" + ship->typeName + ", " + std::string(fitName) + "]\n";
    static const char* const kEmpty[] = {"[Empty High slot]", "[Empty Med slot]", "[Empty Low slot]"};
    for (int row : {kSlotLow, kSlotMedium, kSlotHigh}) {
        text += "\n";
        for (const TSlot& s : fit.Slots()[static_cast<size_t>(row)]) {
            // Closed slots get no line, while open empty ones do, since the reader derives slot
            // numbers by counting lines within a row.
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
    return text;
}

} // namespace kh
