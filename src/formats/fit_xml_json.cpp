// The game's fitting manager file and the web interface's fit JSON, read and written.
//
//   <?xml version="1.0" ?>
//   <fittings>
//       <fitting name="Dusk Tackle">
//           <description value=""/>
//           <shipType value="Rifter"/>
//           <hardware flag="low slot 0" type="Damage Control II"/>
//           <hardware flag="drone bay" qty="2" type="Warrior II"/>
//           <hardware flag="cargo" qty="3" type="EMP S"/>
//       </fitting>
//   </fittings>
//
//   {"name": "Dusk Tackle", "description": "", "ship_type_id": 587,
//    "items": [{"flag": "LoSlot0", "quantity": 1, "type_id": 2046}, ...]}
//
// Neither has a place for a charge in a module: charges go into the cargo, counted by the modules
// that hold them, and are loaded back into the modules that take them. Implants and boosters go
// into the cargo too.

#include "formats/fit_exchange.h"
#include "formats/fit_exchange_detail.h"

#include "common/format.h"
#include "common/json.h"
#include "common/numbers.h"
#include "common/text.h"
#include "data/xml_records.h"
#include "rules/fit_content.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace kh {

using namespace exchange_detail;

namespace {

// The limit itself is allowed: both readers take 10,000 fits, and one more refuses the whole file,
// not just the fits beyond it.
constexpr size_t kMostFits = 10'000;

// The shift by 20 bits turns the byte limit into whole MiB. The size that was met is told in
// bytes, so a file only slightly over the limit still shows a number above it.
std::string TooLarge(size_t bytes)
{
    return Format("%s bytes are more than a file of fits may have (%s MiB)", IntToText(static_cast<int64_t>(bytes)),
                  IntToText(static_cast<int64_t>(kMostExchangeBytes >> 20)));
}

// "low slot 3", "med slot 0", "hi slot 7", "rig slot 1", "subsystem slot 2": the rack and slot.
bool XmlSlot(std::string_view flag, int& row, int& index)
{
    // The space that ends each prefix is part of the match, so what is left after it has to be the
    // slot number alone.
    static const std::pair<std::string_view, int> kRacks[] = {{"hi slot ", kSlotHigh},
                                                              {"med slot ", kSlotMedium},
                                                              {"low slot ", kSlotLow},
                                                              {"rig slot ", kSlotRig},
                                                              {"subsystem slot ", kSlotSubsystem}};
    const std::string lower = AsciiLowerCase(Trim(flag));
    for (const auto& [prefix, r] : kRacks)
        if (lower.starts_with(prefix)) {
            const std::string digits = lower.substr(prefix.size());
            // One digit from 0 to 7 passes: "Hi Slot 7" gives kSlotHigh and 7, while "hi slot 8"
            // and "hi slot 10" are refused. row and index are written only on success, so the
            // caller's -1 values survive a refusal.
            if (digits.size() != 1 || digits[0] < '0' || digits[0] > '7')
                return false;
            row = r;
            index = digits[0] - '0';
            return true;
        }
    return false;
}

// The web interface's flags: "HiSlot0" and the like, or their numbers as older answers give them.
bool EsiSlot(const nlohmann::json& flag, TPlace& place, int& row, int& index)
{
    if (flag.is_number_integer()) {
        const int64_t f = flag.get<int64_t>();
        struct TRange
        {
            int64_t first;
            int row;
            int count;
        };
        // Each rack takes eight consecutive numbers, and the distance from the first is the slot:
        // 29 lies in 27 to 34, so it is high slot 29 - 27 = 2. The ranges do not overlap, so their
        // order does not matter.
        static const TRange kRanges[] = {
            {11, kSlotLow, 8}, {19, kSlotMedium, 8}, {27, kSlotHigh, 8}, {92, kSlotRig, 8}, {125, kSlotSubsystem, 8}};
        for (const TRange& r : kRanges)
            if (f >= r.first && f < r.first + r.count) {
                place = TPlace::Slot;
                row = r.row;
                index = static_cast<int>(f - r.first);
                return true;
            }
        // place is set even for a number that is then refused, so it means something only when the
        // result is true. row and index stay untouched here, as the bay and the cargo have no
        // slots.
        place = f == 87 ? TPlace::DroneBay : TPlace::Cargo;
        return f == 87 || f == 5;
    }
    if (!flag.is_string())
        return false;
    const std::string s = flag.get<std::string>();
    static const std::pair<std::string_view, int> kRacks[] = {{"HiSlot", kSlotHigh},
                                                              {"MedSlot", kSlotMedium},
                                                              {"LoSlot", kSlotLow},
                                                              {"RigSlot", kSlotRig},
                                                              {"SubSystemSlot", kSlotSubsystem}};
    // The length check comes before the digit is judged and leaves room for exactly one character:
    // "HiSlot3" is slot 3, "HiSlot10" is nothing. Unlike the XML flags, these are compared with
    // their case.
    for (const auto& [prefix, r] : kRacks)
        if (s.starts_with(prefix) && s.size() == prefix.size() + 1 && s.back() >= '0' && s.back() <= '7') {
            place = TPlace::Slot;
            row = r;
            index = s.back() - '0';
            return true;
        }
    if (s == "DroneBay" || s == "Cargo") {
        place = s == "Cargo" ? TPlace::Cargo : TPlace::DroneBay;
        return true;
    }
    return false;
}

// The attribute of a record's "name=value" lines.
std::string Attribute(const TElementNode& node, std::string_view name)
{
    // The test for "=" right after the name keeps "type" from matching a longer attribute that
    // begins with it, and the size test before it keeps that index in range. The first match wins.
    // A missing attribute and an empty one both come back as empty text, so callers cannot tell
    // them apart.
    for (std::string_view line : node.attributes)
        if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == '=')
            return std::string(line.substr(name.size() + 1));
    return {};
}

// The markup is escaped first and the line breaks after it. The other way round, the ampersand
// that starts a line break's character reference would itself be escaped, and the name would read
// back with the reference spelled out.
std::string EscapeAttribute(std::string_view s)
{
    std::string out = EscapeMarkup(s, true);
    // A line break in a name stays one.
    std::string kept;
    // An XML parser turns a raw line break inside an attribute value into a space, but keeps one
    // written as a character reference.
    for (char c : out)
        kept += c == '\n' ? std::string("&#10;") : c == '\r' ? std::string("&#13;") : std::string(1, c);
    return kept;
}

} // namespace

// Works on a flat list of records in document order: a "fitting" record opens a new entry in fits,
// and the records after it fill the last entry. Failures have three levels: out.error for the
// whole file, x.error for one fit, and the unknown and skipped lists for single items, which leave
// the rest of the fit readable.
TFitsRead ReadGameXml(std::string_view raw, const TShipList& ships, const TModuleList& modules, const TDogmaData* rules)
{
    TFitsRead out;
    out.format = TFitFormat::GameXml;
    if (raw.size() > kMostExchangeBytes) {
        out.error = TooLarge(raw.size());
        return out;
    }
    const TXmlScan scan = CollectRecords(raw);
    if (!scan.ok) {
        out.error = "not the game's fitting file: " + scan.error;
        return out;
    }
    std::vector<TExchangeFit> fits;
    for (const TElementNode& node : scan.nodes) {
        // All that is read from this format sits in attributes, so comments and records that carry
        // text are passed over.
        if (node.isComment || !node.text.empty())
            continue;
        // The path names the parents, so a "fitting" counts only directly below the root. One
        // nested in another fitting opens no new fit.
        if (node.path == "fittings\\" && node.name == "fitting") {
            // out.fits is filled only after this loop, so returning here hands back no fits at
            // all, only the error.
            if (fits.size() >= kMostFits) {
                out.error = Format("more than %s fits in one file", IntToText(static_cast<int64_t>(kMostFits)));
                return out;
            }
            fits.emplace_back().name = Attribute(node, "name");
            continue;
        }
        // Records before the first fitting, such as the root element's own, belong to no fit;
        // calling back() on the empty vector would be undefined.
        if (fits.empty())
            continue;
        // The reference is taken anew for each record, because emplace_back may move the fits when
        // the vector grows.
        TExchangeFit& x = fits.back();
        if (node.path != "fittings\\fitting\\")
            continue;
        if (node.name == "description") {
            x.description = Attribute(node, "value");
        } else if (node.name == "shipType") {
            // The name is kept as written beside the look-up's result, so a ship the data lacks
            // can still be named.
            x.shipName = Attribute(node, "value");
            x.ship = ships.FindByName(Trim(x.shipName));
        } else if (node.name == "hardware") {
            // What was left out counts towards the limit too, so a fit of nothing but unknown
            // names is also bounded. Past the limit this fit gets an error and its further
            // hardware is ignored, but the fits after it are still read.
            if (x.items.size() + x.unknown.size() + x.skipped.size() >= kMostExchangeItems) {
                x.error = Format("a fit of more than %d items is none", static_cast<int>(kMostExchangeItems));
                continue;
            }
            const std::string type = Attribute(node, "type");
            const std::string flag = AsciiLowerCase(Trim(Attribute(node, "flag")));
            const std::string qtyText = Trim(Attribute(node, "qty"));
            // Modules in slots are written without a "qty", so a missing or blank one stands for
            // one item.
            int64_t qty = 1;
            if (!qtyText.empty()) {
                // A count that does not parse or exceeds kMostCount drops the item before its name
                // is looked up, and the report quotes the count as it stood in the file.
                const std::optional<int64_t> v = WholeNumber(qtyText, kMostCount);
                if (!v) {
                    x.skipped.Add(type + " (a count of " + qtyText + ")");
                    continue;
                }
                qty = *v;
            }
            // An old name is found as today's item and noted in x.renamed on the way, so it does
            // not end up in x.unknown.
            const TModule* item = FindItemByName(modules, Trim(type), x.renamed);
            if (!item) {
                x.unknown.Add(Trim(type), qty);
                continue;
            }
            int row = -1, index = -1;
            if (XmlSlot(flag, row, index))
                x.Add(item, TPlace::Slot, row, index, qty);
            else if (flag == "drone bay")
                x.Add(item, TPlace::DroneBay, -1, -1, qty);
            else if (flag == "cargo")
                x.Add(item, TPlace::Cargo, -1, -1, qty);
            else
                x.skipped.Add(type + " (" + flag + ")", qty);
        }
    }
    if (fits.empty()) {
        out.error = "no fitting in the file: the game's file holds <fittings> of <fitting> elements";
        return out;
    }
    for (TExchangeFit& x : fits) {
        // Only a fitting with no ship name at all gets this message. A name that was given but not
        // found goes on to Build with ship null and shipName set, and an earlier error is not
        // overwritten.
        if (!x.ship && x.shipName.empty() && x.error.empty())
            x.error = "the fitting \"" + x.name + "\" names no ship";
        // Build has to wait until the scan is over, because a fit's ship and hardware arrive as
        // separate records. Fits with an error are passed on as well and keep their place in the
        // list.
        out.fits.push_back(x.Build(ships, modules, rules));
    }
    return out;
}

// Each array element holds a whole fit, so it is read and built in one turn of the loop. Every
// element adds exactly one entry to out.fits, a faulty one included, which keeps the results in
// step with the input.
TFitsRead ReadEsiJson(std::string_view raw, const TShipList& ships, const TModuleList& modules, const TDogmaData* rules)
{
    using nlohmann::json;
    TFitsRead out;
    out.format = TFitFormat::EsiJson;
    if (raw.size() > kMostExchangeBytes) {
        out.error = TooLarge(raw.size());
        return out;
    }
    // An array of fits of items: nothing deeper is read (brackets alone would take the parser's
    // memory).
    if (const std::optional<size_t> deep = DeeperThan(raw, 4)) {
        // Four levels are what the format needs: the list, a fit, its "items" and one item. The
        // offset counts from 0 and the message from 1.
        out.error = "nested deeper than the web interface's fits are (byte " + std::to_string(*deep + 1) + ")";
        return out;
    }
    json doc;
    try {
        doc = json::parse(raw.begin(), raw.end());
    } catch (const json::parse_error& e) {
        out.error = "not JSON: " + std::string(e.what());
        return out;
    }
    // A single fit is wrapped into a list of one, so both shapes share the loop below. Other
    // values, such as a bare number, are wrapped too and fail as a fit there.
    const json list = doc.is_array() ? doc : json::array({doc});
    if (list.size() > kMostFits) {
        out.error = Format("more than %s fits in one file", IntToText(static_cast<int64_t>(kMostFits)));
        return out;
    }
    // Has to be asked before each get: on text get throws a type error, which the catch above does
    // not cover. A fraction such as 587.0 is not whole either.
    auto whole = [](const json& v) { return v.is_number_integer() || v.is_number_unsigned(); };
    for (const json& f : list) {
        TExchangeFit x;
        // The order of the tests matters: reading a missing key of a const object with [] is
        // undefined, so contains comes first.
        if (!f.is_object() || !f.contains("ship_type_id") || !whole(f["ship_type_id"])) {
            x.error = "not the web interface's fit: an object with \"ship_type_id\" and \"items\" is";
            out.fits.push_back(x.Build(ships, modules, rules));
            continue;
        }
        const int64_t shipID = f["ship_type_id"].get<int64_t>();
        // The range is checked before the cast to 32 bits, or 4294967883 would wrap round to 587
        // and name a different ship.
        x.ship = shipID > 0 && shipID <= INT32_MAX ? ships.FindByTypeID(static_cast<int32_t>(shipID)) : nullptr;
        x.shipName = "type " + std::to_string(shipID);
        if (f.contains("name") && f["name"].is_string())
            x.name = f["name"].get<std::string>();
        if (f.contains("description") && f["description"].is_string())
            x.description = f["description"].get<std::string>();
        // Without "items" the fit is simply empty, but an "items" that is null is refused below as
        // not being a list.
        const json items = f.contains("items") ? f["items"] : json::array();
        if (!items.is_array() || items.size() > kMostExchangeItems) {
            x.error = items.is_array()
                          ? Format("a fit of more than %d items is none", static_cast<int>(kMostExchangeItems))
                          : std::string("\"items\" is not a list");
            out.fits.push_back(x.Build(ships, modules, rules));
            continue;
        }
        for (size_t k = 0; k < items.size(); ++k) {
            const json& i = items[k];
            // An entry without a usable type has no name to report, so its position, counted from
            // 0, stands in for it.
            const std::string where = "items[" + std::to_string(k) + "]";
            if (!i.is_object() || !i.contains("type_id") || !whole(i["type_id"])) {
                x.skipped.Add(where + " (no \"type_id\")");
                continue;
            }
            const int64_t id = i["type_id"].get<int64_t>();
            int64_t qty = 1;
            if (i.contains("quantity")) {
                // Accepts 1 to kMostCount. Zero, 2.5 and "3" are skipped with the value quoted,
                // and an unsigned number too big for 64 signed bits turns negative in get and
                // fails the lower bound.
                if (!whole(i["quantity"]) || i["quantity"].get<int64_t>() < 1 ||
                    i["quantity"].get<int64_t>() > kMostCount) {
                    x.skipped.Add(where + " (a quantity of " + i["quantity"].dump() + ")");
                    continue;
                }
                qty = i["quantity"].get<int64_t>();
            }
            const TModule* item = id > 0 && id <= INT32_MAX ? modules.FindByTypeID(static_cast<int32_t>(id)) : nullptr;
            if (!item) {
                x.unknown.Add("type " + std::to_string(id), qty);
                continue;
            }
            // These values stay as they are for an item without a flag; only a flag that is
            // present and not understood gets the item skipped.
            TPlace place = TPlace::Any;
            int row = -1, index = -1;
            if (i.contains("flag") && !EsiSlot(i["flag"], place, row, index)) {
                x.skipped.Add(item->typeName + " (" + i["flag"].dump() + ")", qty);
                continue;
            }
            x.Add(item, place, row, index, qty);
        }
        out.fits.push_back(x.Build(ships, modules, rules));
    }
    // Reached only by an empty list, since each element of the list adds a fit.
    if (out.fits.empty())
        out.error = "no fit in it";
    return out;
}

// Null entries and fits without an active ship are left out. If that leaves none, the root element
// is still written, and ReadGameXml answers such a file with its "no fitting" error.
std::string WriteGameXml(const std::vector<const TFit*>& fits)
{
    // Indexed by the row constants, so the order here has to follow their values. Subsystems have
    // no entry and get their flag further down.
    static const char* const kRack[] = {"hi slot", "med slot", "low slot", "rig slot"};
    std::string xml = "<?xml version=\"1.0\" ?>\n<fittings>\n";
    for (const TFit* fit : fits) {
        if (!fit || !fit->ActiveShip())
            continue;
        TFitHolding h;
        h.Gather(*fit);
        xml += "    <fitting name=\"" + EscapeAttribute(fit->ShownName()) + "\">\n";
        xml += "        <description value=\"\"/>\n";
        xml += "        <shipType value=\"" + EscapeAttribute(fit->ActiveShip()->typeName) + "\"/>\n";
        // counted decides whether "qty" is written; the reader takes hardware without it as one.
        // The flag needs no escaping, being made of fixed words and a number.
        auto hardware = [&](const std::string& flag, const TModule& m, int64_t qty, bool counted) {
            xml += "        <hardware flag=\"" + flag + "\"" + (counted ? " qty=\"" + std::to_string(qty) + "\"" : "") +
                   " type=\"" + EscapeAttribute(m.typeName) + "\"/>\n";
        };
        // The outer loop sets the order of the racks, whatever order Gather left the modules in.
        for (int row : {kSlotLow, kSlotMedium, kSlotHigh, kSlotRig})
            for (const TFitHolding::TModuleAt& m : h.modules)
                if (m.row == row)
                    hardware(std::string(kRack[row]) + " " + std::to_string(m.index), *m.module, 1, false);
        for (const auto& [m, n] : h.subsystems)
            hardware("subsystem slot " + std::to_string(n), *m, 1, false);
        for (const auto& [d, count] : h.drones)
            hardware("drone bay", *d, count, true);
        for (const auto& [c, count] : h.charges)
            hardware("cargo", *c, count, true);
        // The body list carries no counts, so each of its items becomes a line of its own with a
        // quantity of 1.
        for (const TModule* m : h.body)
            hardware("cargo", *m, 1, true);
        xml += "    </fitting>\n";
    }
    return xml + "</fittings>\n";
}

// Each fit is turned into its own text first, because the outer shape depends on how many fits
// remain once null ones and those without a ship are dropped.
std::string WriteEsiJson(const std::vector<const TFit*>& fits)
{
    static const char* const kRack[] = {"HiSlot", "MedSlot", "LoSlot", "RigSlot"};
    std::vector<std::string> objects;
    for (const TFit* fit : fits) {
        if (!fit || !fit->ActiveShip())
            continue;
        TFitHolding h;
        h.Gather(*fit);
        TJsonWriter w;
        w.BeginObject();
        w.Key("name").String(fit->ShownName());
        w.Key("description").String("");
        w.Key("ship_type_id").Int(fit->ActiveShip()->typeID);
        w.Key("items").BeginArray();
        // Unlike the XML, every item carries its quantity, also the single modules in slots.
        auto item = [&](const std::string& flag, const TModule& m, int64_t qty) {
            w.BeginObject();
            w.Key("flag").String(flag);
            w.Key("quantity").Int(qty);
            w.Key("type_id").Int(m.typeID);
            w.EndObject();
        };
        for (const auto& [m, n] : h.subsystems)
            item("SubSystemSlot" + std::to_string(n), *m, 1);
        for (int row : {kSlotLow, kSlotMedium, kSlotHigh, kSlotRig})
            for (const TFitHolding::TModuleAt& m : h.modules)
                if (m.row == row)
                    item(kRack[row] + std::to_string(m.index), *m.module, 1);
        for (const auto& [d, count] : h.drones)
            item("DroneBay", *d, count);
        for (const auto& [c, count] : h.charges)
            item("Cargo", *c, count);
        for (const TModule* m : h.body)
            item("Cargo", *m, 1);
        w.EndArray();
        w.EndObject();
        objects.push_back(w.Text());
    }
    // One fit is written as a bare object, two or more as an array; ReadEsiJson takes both. With
    // no fit left the result is "[]", which it answers with "no fit in it".
    if (objects.size() == 1)
        return objects[0] + "\n";
    std::string all = "[";
    for (size_t i = 0; i < objects.size(); ++i)
        all += (i ? ",\n " : "") + objects[i];
    return all + "]\n";
}

} // namespace kh
