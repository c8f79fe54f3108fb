/*
 * Turns ships or modules into named property values and lays them out as the columns and rows of a
 * comparison. Adding an item leads through Refresh to Rebuild, which collects the values of all
 * items, extends the check list, and makes columns and rows from the ticked properties. Widths and
 * column order outlive a rebuild in columnWidths_ and columnCounts_, while columns_ and rows_ are
 * made anew. The width and definition files belong before the first item, since widths already
 * stored and ticks already decided take precedence over what is read later.
 */
#include "catalogue/comparer.h"

#include "catalogue/module_list.h"
#include "catalogue/ship_tree.h"
#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"
#include "dogma/attribute_display.h"

#include <algorithm>

namespace kh {

std::string_view ComparerCaption(int kind)
{
    return kind == 0 ? kCompareShipsCaption : kind == 1 ? kCompareModulesCaption : kUnknownComparerCaption;
}

namespace {

void AddRows(std::vector<TCompareValue>& out, const std::vector<TBrowserRow>& rows)
{
    for (const TBrowserRow& r : rows)
        out.push_back({r.caption == "techLevel" ? "tech" : r.caption, r.value, false});
}

} // namespace

namespace {

// The attributes players see of a type, as columns: the game's names with the unit, the number in
// that unit (or the text, in a column sorted as text).
bool AddGameValues(std::vector<TCompareValue>& out, const TDogmaData* rules, int32_t typeID)
{
    // The sign is tested before the cast, as -1 would otherwise become type 4294967295.
    const TDogmaType* type = rules && typeID > 0 ? rules->Type(static_cast<uint32_t>(typeID)) : nullptr;
    // False tells the caller that the rules don't know the type, so it can use the classic
    // columns; a known type with nothing to show still gives true.
    if (!type)
        return false;
    // The unit goes into the column name, so the cell holds a bare number that sorting can read.
    for (const TShownAttribute& a : ShownAttributes(*rules, *type)) {
        const TShownParts p = ShownParts(*rules, rules->attributes[a.attribute], a.raw);
        if (!p.text.empty())
            out.push_back({a.name, p.text, true});
        else
            out.push_back(
                {p.unit.empty() ? a.name : a.name + " (" + p.unit + ")", FormatFloat("0.####", p.number), false});
    }
    return true;
}

} // namespace

std::vector<TCompareValue> ShipCompareValues(const TShip& ship, const TDogmaData* rules)
{
    std::vector<TCompareValue> out;
    // A ship known to the rules gets its race and the game's attributes and is done; the classic
    // columns below serve the others. The clamp keeps a negative typeID from wrapping in the cast.
    if (rules && rules->Type(static_cast<uint32_t>(std::max(ship.typeID, 0)))) {
        out.push_back({"Race", std::string(RaceCaption(ship.race)), true});
        AddGameValues(out, rules, ship.typeID);
        return out;
    }
    auto text = [&out](const char* name, std::string value) {
        if (!value.empty())
            out.push_back({name, std::move(value), true});
    };
    text("Race", std::string(RaceCaption(ship.race)));
    text("H", IntToText(ship.hiSlots));
    text("M", IntToText(ship.medSlots));
    text("L", IntToText(ship.lowSlots));
    // No rig slots means no R value at all, whereas H, M and L are listed even at zero.
    text("R", ship.rigSlots > 0 ? IntToText(ship.rigSlots) : std::string());
    // An unset value has no text, so no value to compare.
    auto number = [](double v) { return IsUnset(v) ? std::string() : FormatFloat("0.#", v); };
    text("Power", number(ship.powerOutput));
    text("CPU", number(ship.cpuOutput));
    text("Shield", number(ship.shieldCapacity));
    text("Armor", number(ship.armorHP));
    text("Struct", number(ship.hp));
    text("Drones", number(ship.droneCapacity));
    text("Speed", number(ship.maxVelocity));
    std::vector<TBrowserRow> rows;
    AddPropertyRow(rows, "Cap", ship.capacitorCapacity);
    AddShipAttributeRows(rows, ship);
    AddRows(out, rows);
    return out;
}

std::vector<TCompareValue> ModuleCompareValues(const TModule& module, const TDogmaData* rules)
{
    std::vector<TCompareValue> out;
    if (AddGameValues(out, rules, module.typeID))
        return out;
    static const char* const kSizes[] = {"large", "medium", "small"};
    // Codes 0 to 2 index kSizes, so 1 reads "medium". A larger code reads "unknown" on a weapon
    // and gives other modules no Size.
    if (module.chargeSize < 3)
        out.push_back({"Size", kSizes[module.chargeSize], true});
    else if (module.WeaponClass != kWeaponNone)
        out.push_back({"Size", "unknown", true});
    if (module.WeaponClass <= 4)
        out.push_back({"Type", std::string(WeaponTypeText(module.WeaponClass)), true});
    std::vector<TBrowserRow> rows;
    AddModuleAttributeRows(rows, module, false);
    AddRows(out, rows);
    return out;
}

std::vector<TCompareValue> TComparer::ValuesOf(const TItem& item) const
{
    if (item.ship)
        return ShipCompareValues(*item.ship, rules_);
    if (item.module)
        return ModuleCompareValues(*item.module, rules_);
    return {};
}

// Names must match exactly, and a property not on the check list counts as unticked. Rebuild
// therefore enters a new property before it asks.
bool TComparer::Ticked(std::string_view property) const
{
    for (const auto& [name, ticked] : checkList_)
        if (name == property)
            return ticked;
    return false;
}

bool TComparer::AddShip(const TShip* ship)
{
    if (kind_ != TCompareKind::Ships || !ship)
        return false;
    // Duplicates are found by address, not by name. The pointer stays in items_ and is read again
    // at each rebuild, so the ship must outlive its entry; AddModule works the same way.
    for (const TItem& i : items_)
        if (i.ship == ship)
            return false;
    items_.push_back({ship->typeName, ship, nullptr});
    Refresh();
    return true;
}

bool TComparer::AddModule(const TModule* module)
{
    if (kind_ != TCompareKind::Modules || !module)
        return false;
    for (const TItem& i : items_)
        if (i.module == module)
            return false;
    items_.push_back({module->typeName, nullptr, module});
    Refresh();
    return true;
}

void TComparer::Refresh()
{
    // Widths must be stored before Rebuild replaces columns_ with widths looked up in
    // columnWidths_. On the first refresh columns_ is empty, so widths read from the file stay
    // untouched.
    StoreColumnWidths();
    if (rows_.empty())
        ResetColumns();
    Rebuild();
}

void TComparer::Clear()
{
    items_.clear();
    ResetColumns();
}

void TComparer::SetTicked(std::string_view property, bool ticked)
{
    for (auto& [name, on] : checkList_)
        if (name == property)
            on = ticked;
    // The widths of the property columns are saved first, because the reset drops those columns.
    StoreColumnWidths();
    ResetColumns();
    Refresh();
}

void TComparer::ResetColumns()
{
    rows_.clear();
    columns_ = {{std::string(kNameColumn), 100}};
    // This list also holds the column order, so clearing it makes the next rebuild order the
    // columns as their properties are met, item by item.
    columnCounts_.clear();
}

void TComparer::StoreColumnWidths()
{
    for (const TColumn& c : columns_) {
        auto it = std::find_if(columnWidths_.begin(), columnWidths_.end(),
                               [&](const auto& e) { return SameText(e.first, c.caption); });
        if (it == columnWidths_.end())
            columnWidths_.emplace_back(c.caption, std::to_string(c.width));
        else
            it->second = std::to_string(c.width);
    }
}

void TComparer::SetColumnWidth(std::string_view caption, int width)
{
    for (TColumn& c : columns_)
        if (c.caption == caption) {
            c.width = width;
            c.remembered = true;
        }
}

void TComparer::MoveColumns(const std::vector<std::string>& captionsInOrder)
{
    // The list is refilled in the new order with a placeholder count of 1. Rebuild zeroes the
    // counts but keeps the positions, which is how the order lasts.
    columnCounts_.clear();
    for (const std::string& c : captionsInOrder)
        if (c != kNameColumn)
            columnCounts_.emplace_back(c, 1);
    // The columns as they now stand, until the next rebuild.
    std::vector<TColumn> moved;
    for (const std::string& c : captionsInOrder)
        for (const TColumn& col : columns_)
            if (col.caption == c)
                moved.push_back(col);
    // A list that misses a column leaves columns_ as it was. The next rebuild puts the missing
    // column at the end if it is still ticked and has a value.
    if (moved.size() == columns_.size())
        columns_ = std::move(moved);
}

int TComparer::RememberedWidth(std::string_view caption, int fallback) const
{
    // The first entry for a caption decides, and a width that is no number gives the fallback.
    for (const auto& [name, width] : columnWidths_)
        if (SameText(name, caption))
            return StrToIntDef(TrimView(width), fallback);
    return fallback;
}

void TComparer::Rebuild()
{
    rows_.clear();
    // Only the counts are reset; the entries stay to hold the column order. Those still at 0 after
    // the items are counted are erased below.
    for (auto& [name, count] : columnCounts_)
        count = 0;
    // Values are kept for a second pass, since the cells can only be placed once every item has
    // added its columns.
    std::vector<std::vector<TCompareValue>> values;
    values.reserve(items_.size());
    for (const TItem& item : items_) {
        values.push_back(ValuesOf(item));
        for (const TCompareValue& v : values.back()) {
            const bool known =
                std::any_of(checkList_.begin(), checkList_.end(), [&](const auto& e) { return e.first == v.name; });
            if (!known) {
                // The starting tick is decided once, when a property is first met: modules show
                // everything, ships only the default columns. Later changes come from SetTicked.
                const bool ticked = kind_ == TCompareKind::Modules ||
                                    std::any_of(defaultColumns_.begin(), defaultColumns_.end(),
                                                [&](const std::string& d) { return SameText(d, v.name); });
                checkList_.emplace_back(v.name, ticked);
            }
            if (v.textColumn && std::find(textColumns_.begin(), textColumns_.end(), v.name) == textColumns_.end())
                textColumns_.push_back(v.name);
            if (!Ticked(v.name))
                continue;
            auto it = std::find_if(columnCounts_.begin(), columnCounts_.end(),
                                   [&](const auto& e) { return e.first == v.name; });
            // A property without a column yet goes to the end: with CPU and Power present, a new
            // ship bringing Speed gives CPU, Power, Speed.
            if (it == columnCounts_.end())
                columnCounts_.emplace_back(v.name, 1);
            else
                ++it->second;
        }
    }
    columnCounts_.erase(
        std::remove_if(columnCounts_.begin(), columnCounts_.end(), [](const auto& e) { return e.second == 0; }),
        columnCounts_.end());
    auto known = [this](std::string_view caption) {
        return std::any_of(columnWidths_.begin(), columnWidths_.end(), [&](const auto& e) {
            return SameText(e.first, caption) && StrToIntOpt(TrimView(e.second)).has_value();
        });
    };
    // The name column is always first and has no cell, so columns_[c] belongs to cells[c - 1].
    columns_ = {{std::string(kNameColumn), RememberedWidth(kNameColumn, 150), known(kNameColumn)}};
    for (const auto& [name, count] : columnCounts_)
        columns_.push_back({name, RememberedWidth(name, 35), known(name)});
    for (size_t i = 0; i < items_.size(); ++i) {
        // Cells start empty, and stay so where the item has no value for the column.
        TRow row{items_[i], std::vector<std::string>(columnCounts_.size())};
        for (const TCompareValue& v : values[i]) {
            if (!Ticked(v.name))
                continue;
            for (size_t p = 0; p < columnCounts_.size(); ++p)
                if (columnCounts_[p].first == v.name)
                    row.cells[p] = v.text;
        }
        rows_.push_back(std::move(row));
    }
}

void TComparer::SortBy(std::string_view caption)
{
    // A first click on CPU sorts ascending, a second descending, and a click on Power starts
    // ascending again.
    sortAscending_ = caption != sortCaption_ ? true : !sortAscending_;
    sortCaption_ = std::string(caption);
    int column = -1;
    // The search skips the name column and shifts by one: in Name, CPU, Power, the caption Power
    // is found at 2 and gives cell 1.
    for (size_t c = 1; c < columns_.size(); ++c)
        if (columns_[c].caption == caption)
            column = static_cast<int>(c) - 1;
    const bool byName = caption == kNameColumn;
    if (!byName && column < 0)
        return;
    const bool asText = std::find(textColumns_.begin(), textColumns_.end(), caption) != textColumns_.end();
    const bool ascending = sortAscending_;
    // Only rows_ is reordered, so a rebuild returns to the order of items_. The stable sort keeps
    // equal rows as they stood: sorting by CPU and then by Race leaves the CPU order within each
    // race.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const TRow& a, const TRow& b) {
        if (byName) {
            const int c = CompareNames(a.item.name, b.item.name);
            return ascending ? c < 0 : c > 0;
        }
        const std::string& x = a.cells[static_cast<size_t>(column)];
        const std::string& y = b.cells[static_cast<size_t>(column)];
        // A row without a value comes last, whichever way the column is sorted.
        const bool xMissing = asText ? x.empty() : IsUnset(CellNumber(x));
        const bool yMissing = asText ? y.empty() : IsUnset(CellNumber(y));
        // With just one value missing, x goes first exactly when y is the missing one; the
        // direction is left out on purpose.
        if (xMissing != yMissing)
            return yMissing;
        const int c = asText ? CompareNames(x, y) : CompareNumbers(x, y);
        return ascending ? c < 0 : c > 0;
    });
}

void TComparer::ReadWidthFile(std::string_view text)
{
    for (const std::string& line : SplitLines(text)) {
        // The line is split at its first "=", so "CPU=60" gives CPU and the text 60, which stays
        // unparsed until the width is looked up.
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        columnWidths_.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
}

void TComparer::ReadDefinitionFile(std::string_view text)
{
    // The names add to those already read and affect only ship properties not yet on the check
    // list.
    for (const std::string& line : SplitLines(text))
        if (!TrimView(line).empty())
            defaultColumns_.push_back(std::string(TrimView(line)));
}

std::string TComparer::WidthFileText()
{
    // Takes in the widths now on show before writing, which is why this method is not const.
    StoreColumnWidths();
    std::string text;
    for (const auto& [caption, width] : columnWidths_)
        text += caption + "=" + width + "\r\n";
    return text;
}

std::string TComparer::DefinitionFileText() const
{
    // Writes back the default columns as read, not the present ticks.
    std::string text;
    for (const std::string& d : defaultColumns_)
        text += d + "\r\n";
    return text;
}

} // namespace kh
