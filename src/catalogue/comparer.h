#pragma once

#include "catalogue/market_tree.h"
#include "dogma/dogma_data.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kh {

inline constexpr std::string_view kCompareShipsCaption = "Compare Ships";
inline constexpr std::string_view kCompareModulesCaption = "Compare Modules";
inline constexpr std::string_view kUnknownComparerCaption = "Unknown Type!";
inline constexpr std::string_view kNameColumn = "Name";

enum class TCompareKind
{
    Ships = 0,
    Modules = 1,
};
std::string_view ComparerCaption(int kind);

// One property of a compared item that has a value, as its column shows it.
struct TCompareValue
{
    std::string name;
    std::string text;
    bool textColumn = false; // sorted as text, not as a number
};
// The properties a ship or a module has a value for, in column order.
// With the game's rules (`rules`), the attributes players see as columns by the game's names and
// units ("Rate of fire (s)").
std::vector<TCompareValue> ShipCompareValues(const TShip& ship, const TDogmaData* rules = nullptr);
std::vector<TCompareValue> ModuleCompareValues(const TModule& module, const TDogmaData* rules = nullptr);

// A comparer: the compared ships or modules, the properties met so far with their ticks, and the
// columns and rows that the window shows. Everything the window does goes through it; the window
// only shows what it holds.
class TComparer
{
public:
    explicit TComparer(TCompareKind kind) : kind_(kind) {}
    // The game's rules whose names and units the columns take (none: the classic columns).
    void SetRules(const TDogmaData* rules) { rules_ = rules; }

    struct TItem
    {
        std::string name;
        const TShip* ship = nullptr;
        const TModule* module = nullptr;
    };
    struct TColumn
    {
        std::string caption;
        int width = 0;
        bool remembered = false; // the width came from the width file or the player
    };
    struct TRow
    {
        TItem item;
        std::vector<std::string> cells; // one per property column, after the name
    };

    TCompareKind Kind() const { return kind_; }
    const std::vector<TItem>& Items() const { return items_; }
    const std::vector<TColumn>& Columns() const { return columns_; }
    const std::vector<TRow>& Rows() const { return rows_; }
    // The check list: every property met since the start, in order of first meeting.
    const std::vector<std::pair<std::string, bool>>& CheckList() const { return checkList_; }
    const std::vector<std::string>& TextColumns() const { return textColumns_; }

    // Adds an item not compared yet (a ship to the ship comparer, a module to the module
    // comparer; anything else is ignored) and refreshes. False when nothing was added.
    bool AddShip(const TShip* ship);
    bool AddModule(const TModule* module);
    // Shows the items again (also when the window is shown).
    void Refresh();
    // The clear button: no items, only the name column; the check list stays.
    void Clear();
    // Ticks or unticks a property of the check list and rebuilds from a reset.
    void SetTicked(std::string_view property, bool ticked);
    // The view reports a column's width (by caption) and its new column order.
    void SetColumnWidth(std::string_view caption, int width);
    void MoveColumns(const std::vector<std::string>& captionsInOrder);
    // Sorts by a column: ascending on a new column, the other way round on the same one. Rows
    // without a value in a column come last either way.
    void SortBy(std::string_view caption);
    bool SortAscending() const { return sortAscending_; }
    const std::string& SortCaption() const { return sortCaption_; }

    // The column files: widths ("caption=width" lines) and the initially ticked ship properties.
    void ReadWidthFile(std::string_view text);
    void ReadDefinitionFile(std::string_view text);
    std::string WidthFileText();
    std::string DefinitionFileText() const;
    int RememberedWidth(std::string_view caption, int fallback) const;

private:
    void ResetColumns();
    void StoreColumnWidths();
    void Rebuild();
    std::vector<TCompareValue> ValuesOf(const TItem& item) const;
    bool Ticked(std::string_view property) const;

    TCompareKind kind_;
    const TDogmaData* rules_ = nullptr;
    std::vector<TItem> items_;
    std::vector<std::pair<std::string, std::string>> columnWidths_; // caption, width as written
    std::vector<std::string> defaultColumns_;
    std::vector<std::string> textColumns_;
    std::vector<std::pair<std::string, int>> columnCounts_;
    std::vector<std::pair<std::string, bool>> checkList_;
    std::vector<TColumn> columns_; // none until the first refresh
    std::vector<TRow> rows_;
    std::string sortCaption_;
    bool sortAscending_ = true;
};

} // namespace kh
