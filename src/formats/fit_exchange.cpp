// What the exchange forms share: telling them apart, and making a fit of the items one lists. A
// fit of any form is written as fit text (each rack's slots in order, the charges in the modules
// that load them, the drones, implants and boosters in blocks of their own) and read by the fit
// text reader, so that every form is placed, checked and reported as the text is.

#include "formats/fit_exchange.h"
#include "formats/fit_exchange_detail.h"

#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"
#include "rules/fit_content.h"
#include "rules/game_rules.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace kh {

using namespace exchange_detail;

namespace {

// Where the form tells no slot, a module takes the first free one of its rack.
constexpr int kAnySlot = -1;

std::string_view SkipBlanksAndMark(std::string_view raw)
{
    // The mark is taken off only at the very start; one that follows blanks stays. The result is a
    // view into the caller's text and must not outlive it.
    if (raw.starts_with("\xEF\xBB\xBF"))
        raw.remove_prefix(3);
    while (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t' || raw.front() == '\r' || raw.front() == '\n'))
        raw.remove_prefix(1);
    return raw;
}

// A DNA as a link carries it: "fitting:" (or "<url=fitting:") before it, "::" and perhaps more after.
std::string_view DnaPart(std::string_view raw)
{
    raw = SkipBlanksAndMark(raw);
    const std::string lower = AsciiLowerCase(raw.substr(0, std::min<size_t>(raw.size(), 16)));
    for (std::string_view link : {"fitting:", "<url=fitting:", "<a href=\"fitting:"})
        if (lower.starts_with(link)) {
            raw.remove_prefix(link.size());
            break;
        }
    // The DNA ends at the first character that cannot belong to one: "587:10;2::</url>" gives
    // "587:10;2::". Text that starts with any other character gives an empty view.
    size_t end = 0;
    while (end < raw.size() &&
           ((raw[end] >= '0' && raw[end] <= '9') || raw[end] == ':' || raw[end] == ';' || raw[end] == '_'))
        ++end;
    return raw.substr(0, end);
}

bool LooksLikeDna(std::string_view raw)
{
    const std::string_view dna = DnaPart(raw);
    const size_t colon = dna.find(':');
    // All that stands before the first colon must be digits, and at least one. "587:10;2::"
    // passes; ":587", "587;1:10" and a bare "587" do not.
    return colon != std::string_view::npos && colon > 0 && dna.find_first_not_of("0123456789") == colon;
}

} // namespace

bool IsFitTextHeader(std::string_view line)
{
    if (line.starts_with("\xEF\xBB\xBF")) // files put one after another, each with its mark
        line.remove_prefix(3);
    const std::string trimmed = Trim(line);
    // The comma tells a header from the lines for empty slots: "[Ship, name]" is a header, "[Empty
    // High slot]" is not.
    return trimmed.size() > 2 && trimmed.front() == '[' && trimmed.back() == ']' &&
           trimmed.find(',') != std::string::npos;
}

TFitFormat DetectFitFormat(std::string_view raw)
{
    // Only the first 65536 bytes are decoded, so the cost of telling the form does not grow with
    // the file.
    const std::string decoded = DecodeText(raw.substr(0, std::min<size_t>(raw.size(), 1 << 16)));
    const std::string_view head = SkipBlanksAndMark(decoded);
    // An array of fits opens with "[" as a fit text's header does, but an object (or another
    // array) follows it.
    const std::string_view inner = head.starts_with("[") ? SkipBlanksAndMark(head.substr(1)) : std::string_view();
    if (head.starts_with("{") || inner.starts_with("{") || inner.starts_with("["))
        return TFitFormat::EsiJson;
    if (LooksLikeFitText(raw))
        return TFitFormat::Text;
    // This must come before the test for "<": a DNA inside a link can open with "<url=fitting:"
    // and would otherwise be taken for XML.
    if (LooksLikeDna(head))
        return TFitFormat::Dna;
    if (head.starts_with("<")) {
        // The program's own set-up files and the fitting manager's are both XML: the game's has
        // its fittings at the root.
        const std::string lower = AsciiLowerCase(head.substr(0, std::min<size_t>(head.size(), 4096)));
        // The tag is sought in lower case within the first 4096 characters. Anything else that
        // opens with "<" counts as a set-up file, with no further check.
        const size_t root = lower.find("<fittings");
        return root != std::string::npos ? TFitFormat::GameXml : TFitFormat::SetupFile;
    }
    return TFitFormat::Unknown;
}

std::string_view FitFormatName(TFitFormat form)
{
    switch (form) {
    case TFitFormat::Text:
        return "text";
    case TFitFormat::GameXml:
        return "xml";
    case TFitFormat::Dna:
        return "dna";
    case TFitFormat::EsiJson:
        return "json";
    case TFitFormat::SetupFile:
        return "setup";
    case TFitFormat::Unknown:
        break;
    }
    return "unknown";
}

namespace exchange_detail {

std::optional<int64_t> WholeNumber(std::string_view s, int64_t most)
{
    s = TrimView(s);
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole trimmed text must be a number from 1 to most: "12" gives 12, while "", "12a", "0"
    // and "-3" give nothing. A number too large for 64 bits gives nothing either, since from_chars
    // reports it as an error.
    if (ec != std::errc() || end != s.data() + s.size() || v < 1 || v > most)
        return std::nullopt;
    return v;
}

void TExchangeFit::Add(const TModule* item, TPlace place, int row, int index, int64_t quantity)
{
    // Only notes the item; where it goes is settled in Build, once all items are known. The item
    // must not be null, as Build reads it unchecked.
    items.push_back({item, place, row, index, quantity});
}

TFitText TExchangeFit::Build(const TShipList& ships, const TModuleList& modules, const TDogmaData* rules) const
{
    // The items are first sorted into racks, drones, body and charges, then the charges are
    // loaded, since a form may list a charge before the module that takes it. Only then is the
    // text written and read, and what was left out on the way is added to the reader's own lists.
    TFitText out;
    if (!error.empty()) {
        out.error = error;
        return out;
    }
    if (!ship) {
        out.error = Format(kUnknownShipInText, shipName);
        return out;
    }
    // The racks as the form places them: a module in the slot it names when that is free, else
    // in the first free one of its rack.
    std::array<std::array<const TModule*, kSlotsPerRow>, kSlotRows> rack{};
    // Runs parallel to rack: the same row and index give a module and the charge it holds.
    std::array<std::array<const TModule*, kSlotsPerRow>, kSlotRows> charge{};
    TLeftOut noSlot, skippedHere, badChargesHere;
    std::vector<std::pair<const TModule*, int64_t>> charges, drones;
    std::vector<const TModule*> body;
    // Returns false only when the whole rack is full. A named slot that is taken or out of range
    // is no error, the module just goes to the first free one, so among items that want the same
    // slot the earlier wins.
    auto place = [&](const TModule& m, int row, int index) {
        auto& slots = rack[static_cast<size_t>(row)];
        if (index >= 0 && index < kSlotsPerRow && !slots[static_cast<size_t>(index)]) {
            slots[static_cast<size_t>(index)] = &m;
            return true;
        }
        for (const TModule*& s : slots)
            if (!s) {
                s = &m;
                return true;
            }
        return false;
    };
    for (const TItem& i : items) {
        const TModule& m = *i.item;
        // The module's own typeSlot decides its rack, not the row the form gives.
        if (m.typeSlot <= kSlotRig) {
            if (i.place == TPlace::Cargo || i.place == TPlace::DroneBay) {
                skippedHere.Add(m.typeName, i.quantity); // a spare module in the hold
                continue;
            }
            // A rack holds eight at most: a count beyond that cannot be placed anyway.
            const int64_t copies = std::min<int64_t>(i.quantity, kSlotsPerRow + 1);
            // Only the first copy may take the named slot, and only if the form's row is the
            // module's own rack; the others go wherever there is room. The one copy beyond eight
            // makes an overfull rack fail here and be reported: of 100 modules in an empty rack 8
            // are placed, the ninth try fails with c at 8, and 92 are listed as having no slot.
            for (int64_t c = 0; c < copies; ++c)
                if (!place(m, m.typeSlot, c == 0 && i.row == m.typeSlot ? i.index : kAnySlot)) {
                    noSlot.Add(m.typeName, i.quantity - c);
                    break;
                }
        } else if (m.typeSlot == kSlotDrone) {
            if (i.place == TPlace::Cargo)
                skippedHere.Add(m.typeName, i.quantity);
            else
                drones.emplace_back(&m, i.quantity);
        } else if (IsBodyItem(m)) {
            body.push_back(&m); // one of each: an implant or booster is no stack
        } else if (m.typeSlot == kSlotNone) {
            charges.emplace_back(&m, i.quantity);
        } else {
            skippedHere.Add(m.typeName, i.quantity);
        }
    }
    // Charges into the modules that load them, high slots first, as many as the form counts.
    for (auto& [c, left] : charges) {
        // Each module takes one from the count, whatever number of rounds it would hold. A surplus
        // is listed only when no module took any: a count of 5 with two modules to load fills
        // both, and the other 3 are not mentioned.
        int64_t loaded = 0;
        for (int row : {kSlotHigh, kSlotMedium, kSlotLow})
            for (int n = 0; n < kSlotsPerRow && left > 0; ++n) {
                const TModule* module = rack[static_cast<size_t>(row)][static_cast<size_t>(n)];
                auto& held = charge[static_cast<size_t>(row)][static_cast<size_t>(n)];
                // A module already loaded is passed over, so charges are served in the order the
                // form lists them. With two equal guns and one each of two charges, the first
                // charge goes into the first gun and the second into the next.
                if (module && !held && ChargeFitsModule(rules, *c, *module)) {
                    held = c;
                    --left;
                    ++loaded;
                }
            }
        if (loaded == 0)
            badChargesHere.Add(c->typeName + " (no module loads it)", left);
    }

    // The fit as text.
    std::string text = "[" + ship->typeName + ", fit]\n";
    static const char* const kEmpty[] = {"[Empty High slot]", "[Empty Med slot]", "[Empty Low slot]",
                                         "[Empty Rig slot]"};
    // This is the racks' order in the text, which differs from their numbering. kEmpty goes by the
    // row number, high first, so the two orders must not be mixed up.
    for (int row : {kSlotLow, kSlotMedium, kSlotHigh, kSlotRig}) {
        const auto& slots = rack[static_cast<size_t>(row)];
        // Gaps before the last module are written out as empty slots so that the modules after
        // them keep their places: modules at 0 and 2 give three lines. Slots after the last one
        // are not written, and an empty rack leaves just its blank line.
        int last = -1;
        for (int n = 0; n < kSlotsPerRow; ++n)
            if (slots[static_cast<size_t>(n)])
                last = n;
        text += "\n";
        for (int n = 0; n <= last; ++n) {
            const TModule* m = slots[static_cast<size_t>(n)];
            const TModule* c = charge[static_cast<size_t>(row)][static_cast<size_t>(n)];
            text += m ? m->typeName + (c ? ", " + c->typeName : std::string()) : std::string(kEmpty[row]);
            text += "\n";
        }
    }
    if (!drones.empty()) {
        text += "\n";
        for (const auto& [d, count] : drones)
            text += d->typeName + " x" + std::to_string(count) + "\n";
    }
    if (!body.empty()) {
        text += "\n";
        for (const TModule* m : body)
            text += m->typeName + "\n";
    }
    // The text names a mode, while the form gives its ID, so it has to be looked up among the
    // hull's modes. Without rules there is no list to look in, and the mode is left out.
    if (modeID > 0 && rules)
        for (const TDogmaType* mode : ShipModes(*rules, ship->typeName))
            if (static_cast<int32_t>(mode->typeID) == modeID)
                text += "\n" + mode->name + "\n";

    out = ReadFitText(text, ships, modules, rules);
    if (!out.ok)
        return out;
    // The header written above calls the fit just "fit". Its real name is set only after reading,
    // so commas or brackets in it never reach the header line.
    out.fitName = name;
    out.setup.Name = name;
    out.setup.Description = description;
    auto merge = [](TLeftOut& into, const TLeftOut& from) {
        for (size_t k = 0; k < from.size(); ++k)
            into.Add(from.Names()[k], from.Count(k));
    };
    merge(out.unknown, unknown);
    merge(out.renamed, renamed);
    merge(out.skipped, skipped);
    merge(out.skipped, skippedHere);
    merge(out.noSlot, noSlot);
    merge(out.badCharges, badChargesHere);
    return out;
}

void AddCounted(std::vector<std::pair<const TModule*, int64_t>>& list, const TModule* item)
{
    // Items are the same when their pointers are. A new one goes to the end, so the list keeps the
    // order of first appearance.
    auto same = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.first == item; });
    if (same != list.end())
        ++same->second;
    else
        list.emplace_back(item, 1);
}

void TFitHolding::Gather(const TFit& fit)
{
    // Gather appends and clears nothing, so it needs a fresh holding. SlotNr counts from 1, the
    // index stored here from 0.
    for (int row = 0; row < kSlotRows; ++row)
        for (const TSlot& s : fit.Slots()[static_cast<size_t>(row)])
            if (s.Enabled && s.Module)
                modules.push_back({s.Module, row, s.SlotNr - 1});
    // Each charge once, counted by the modules that hold it, high slots first.
    for (int row : {kSlotHigh, kSlotMedium, kSlotLow})
        for (const TSlot& s : fit.Slots()[static_cast<size_t>(row)]) {
            if (!s.Enabled || !s.Module || !s.Charge)
                continue;
            AddCounted(charges, s.Charge);
        }
    const TFitBody& b = fit.Body();
    for (int n = 0; n < kSubsystemSlots; ++n)
        if (b.subsystems[static_cast<size_t>(n)])
            subsystems.emplace_back(b.subsystems[static_cast<size_t>(n)], n);
    for (const TDroneStack& d : fit.Drones())
        if (d.drone && d.count > 0)
            drones.emplace_back(d.drone, d.count);
    for (const auto* list : {&b.implants, &b.boosters})
        for (const TModule* m : *list)
            if (m)
                body.push_back(m);
    mode = b.mode;
}

} // namespace exchange_detail

TFitText ReadShipDna(std::string_view raw, const TShipList& ships, const TModuleList& modules, const TDogmaData* rules)
{
    TExchangeFit x;
    // Errors go through Build as well, which returns them before it looks at the ship.
    if (raw.size() > kMostExchangeBytes) {
        x.error = Format("%s bytes are too many for a fit", IntToText(static_cast<int64_t>(raw.size())));
        return x.Build(ships, modules, rules);
    }
    const std::string_view dna = DnaPart(raw);
    std::vector<std::string_view> parts;
    // Empty parts are dropped, so the closing "::" adds none: "587:10;2::" gives "587" and "10;2".
    for (size_t at = 0; at <= dna.size();) {
        const size_t colon = std::min(dna.find(':', at), dna.size());
        if (colon > at)
            parts.push_back(dna.substr(at, colon - at));
        at = colon + 1;
        // The one extra part is the hull, which comes before the items. Testing inside the loop
        // stops a long text early.
        if (parts.size() > kMostExchangeItems + 1) {
            x.error = Format("a DNA of more than %d items is no fit", static_cast<int>(kMostExchangeItems));
            return x.Build(ships, modules, rules);
        }
    }
    if (parts.empty() || !WholeNumber(parts[0], INT32_MAX)) {
        x.error = "not a ship DNA: it starts with the ship's type ID and a colon";
        return x.Build(ships, modules, rules);
    }
    // The limit given to WholeNumber guarantees that the cast loses nothing.
    const int32_t shipID = static_cast<int32_t>(*WholeNumber(parts[0], INT32_MAX));
    // An ID that no ship has is not refused here: Build finds the ship null and reports it under
    // the name "type 587".
    x.ship = ships.FindByTypeID(shipID);
    x.shipName = "type " + std::to_string(shipID);
    x.name = x.ship ? x.ship->typeName + " fit" : std::string();
    const std::vector<const TDogmaType*> modes =
        rules && x.ship ? ShipModes(*rules, x.ship->typeName) : std::vector<const TDogmaType*>{};
    for (size_t k = 1; k < parts.size(); ++k) {
        std::string_view part = parts[k];
        // Some writers mark a charge or an item that is not fitted with "_" after its ID.
        std::string_view idText = part.substr(0, part.find(';'));
        // The mark stands before the semicolon: "10_;3" is ID 10, marked, three times.
        const bool marked = idText.ends_with('_');
        if (marked)
            idText.remove_suffix(1);
        const std::optional<int64_t> id = WholeNumber(idText, INT32_MAX);
        const size_t semicolon = part.find(';');
        // No semicolon means one. A count that is there but unusable, such as "10;0", makes the
        // whole part be skipped and reported.
        const std::optional<int64_t> count = semicolon == std::string_view::npos
                                                 ? std::optional<int64_t>(1)
                                                 : WholeNumber(part.substr(semicolon + 1), kMostCount);
        if (!id || !count) {
            x.skipped.Add(std::string(part) + " (not a type ID and a count from 1 to " + IntToText(kMostCount) + ")");
            continue;
        }
        // Modes are sought before modules because they are kept apart, as an ID for Build to name.
        // If several are given, the last one counts.
        if (const auto mode = std::find_if(modes.begin(), modes.end(),
                                           [&](const TDogmaType* m) { return static_cast<int64_t>(m->typeID) == *id; });
            mode != modes.end()) {
            x.modeID = static_cast<int32_t>(*id);
            continue;
        }
        const TModule* item = modules.FindByTypeID(static_cast<int32_t>(*id));
        if (!item) {
            x.unknown.Add("type " + std::to_string(*id), *count);
            continue;
        }
        // A marked module or drone goes to the hold and is left out by Build, but a marked charge
        // is still loaded, as Build does not look at the place of a charge.
        x.Add(item, marked ? TPlace::Cargo : TPlace::Any, -1, kAnySlot, *count);
    }
    return x.Build(ships, modules, rules);
}

std::string WriteShipDna(const TFit& fit)
{
    if (!fit.ActiveShip())
        return {};
    TFitHolding h;
    h.Gather(fit);
    // A DNA holds types and counts but no slots, so reading it back fills each rack from its first
    // slot and gaps are lost. Three equal modules become one part such as ":10;3".
    std::string dna = std::to_string(fit.ActiveShip()->typeID);
    auto put = [&](const TModule* m, int64_t count) {
        dna += ":" + std::to_string(m->typeID) + ";" + std::to_string(count);
    };
    for (const auto& [m, slot] : h.subsystems)
        put(m, 1);
    // Each rack's modules by type in the order first fitted, with their counts.
    for (int row : {kSlotHigh, kSlotMedium, kSlotLow, kSlotRig}) {
        std::vector<std::pair<const TModule*, int64_t>> counted;
        for (const TFitHolding::TModuleAt& m : h.modules) {
            if (m.row != row)
                continue;
            AddCounted(counted, m.module);
        }
        for (const auto& [m, count] : counted)
            put(m, count);
    }
    // The count is the number of modules holding the charge, which matches how Build hands charges
    // out again, one to a module.
    for (const auto& [c, count] : h.charges)
        put(c, count);
    for (const auto& [d, count] : h.drones)
        put(d, count);
    for (const TModule* m : h.body)
        put(m, 1);
    if (h.mode > 0)
        dna += ":" + std::to_string(h.mode) + ";1";
    return dna + "::";
}

TFitsRead ReadFits(std::string_view raw, const TShipList& ships, const TModuleList& modules, const TDogmaData* rules)
{
    TFitsRead out;
    out.format = DetectFitFormat(raw);
    switch (out.format) {
    case TFitFormat::Text: {
        // Several fits one after another, each from its header line.
        const std::string text = DecodeText(raw);
        std::vector<std::string> pieces;
        for (const std::string& line : SplitLines(text)) {
            // Lines before the first header still open a piece, so that back() has one to add to.
            // LooksLikeFitText then decides whether such a piece is a fit.
            if (IsFitTextHeader(line) || pieces.empty())
                pieces.emplace_back();
            pieces.back() += line + "\n";
        }
        for (const std::string& piece : pieces)
            if (LooksLikeFitText(piece))
                out.fits.push_back(ReadFitText(piece, ships, modules, rules));
        break;
    }
    case TFitFormat::Dna:
        // A DNA a line (a line that is none is passed over).
        for (const std::string& line : SplitLines(raw.substr(0, std::min(raw.size(), kMostExchangeBytes)))) {
            if (!LooksLikeDna(line))
                continue;
            // Too many lines refuse the whole file: the fits already read are dropped, so the
            // error never comes with a partial list.
            if (out.fits.size() >= kMostExchangeItems) {
                out.error = Format("more than %d DNA lines in one file", static_cast<int>(kMostExchangeItems));
                out.fits.clear();
                break;
            }
            out.fits.push_back(ReadShipDna(line, ships, modules, rules));
        }
        break;
    case TFitFormat::GameXml: {
        TFitsRead xml = ReadGameXml(raw, ships, modules, rules);
        // The reader's result replaces out as a whole, its own error included, so the format found
        // has to be set again.
        xml.format = out.format;
        return xml;
    }
    case TFitFormat::EsiJson: {
        TFitsRead json = ReadEsiJson(raw, ships, modules, rules);
        json.format = out.format;
        return json;
    }
    case TFitFormat::SetupFile:
    case TFitFormat::Unknown:
        out.error = "not a fit: neither fit text, the game's fitting file, a ship DNA nor the web interface's fit";
        break;
    }
    // A more exact error set earlier is kept. A fit that was found but could not be read is still
    // in the list with its own error, so it does not count as none.
    if (out.fits.empty() && out.error.empty())
        out.error = "no fit in it";
    return out;
}

} // namespace kh
