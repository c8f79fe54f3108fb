#include "catalogue/market_tree.h"

#include "characters/character.h"
#include "common/numbers.h"
#include "common/text.h"

#include <algorithm>
#include <charconv>

namespace kh {

int TBrowserTree::AddNode(int parent, std::string caption, TNodeKind kind)
{
    TBrowserNode n;
    n.caption = std::move(caption);
    n.kind = kind;
    n.parent = parent;
    nodes.push_back(std::move(n));
    const int index = static_cast<int>(nodes.size()) - 1;
    if (parent >= 0)
        nodes[static_cast<size_t>(parent)].children.push_back(index);
    return index;
}

int TBrowserTree::FindCategory(int32_t groupID) const
{
    for (const auto& [group, node] : categoryIndex)
        if (group == groupID)
            return node;
    return -1;
}

void TBrowserTree::Remove(int node)
{
    TBrowserNode& n = nodes[static_cast<size_t>(node)];
    if (n.parent >= 0) {
        auto& siblings = nodes[static_cast<size_t>(n.parent)].children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    }
    n.parent = -1;
    // What was below it goes with it: a category of the index that is no longer in the tree
    // must not receive items.
    std::vector<int> gone{node};
    for (size_t i = 0; i < gone.size(); ++i)
        for (int c : nodes[static_cast<size_t>(gone[i])].children)
            gone.push_back(c);
    categoryIndex.erase(
        std::remove_if(categoryIndex.begin(), categoryIndex.end(),
                       [&](const auto& e) { return std::find(gone.begin(), gone.end(), e.second) != gone.end(); }),
        categoryIndex.end());
}

std::vector<int> TBrowserTree::TreeOrder() const
{
    std::vector<int> order;
    if (nodes.empty())
        return order;
    order.reserve(nodes.size());
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        order.push_back(n);
        const auto& children = nodes[static_cast<size_t>(n)].children;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return order;
}

bool MarketMaskMatches(std::string_view mask, std::string_view code)
{
    if (mask.find("**") != std::string_view::npos && code.size() == 3)
        return !mask.empty() && code[0] == mask[0];
    return code == mask;
}

std::vector<std::string_view> MarketFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    return fields;
}

bool AddMarketCategory(TBrowserTree& tree, std::string_view line, const std::vector<std::string>& masks,
                       int categoryImage)
{
    const std::vector<std::string_view> f = MarketFields(line);
    if (f.size() < 5)
        return false;
    if (std::none_of(masks.begin(), masks.end(), [&](const std::string& m) { return MarketMaskMatches(m, f[4]); }))
        return true;
    const int parentGroup = StrToIntDef(f[2], -1);
    if (parentGroup == -1) {
        tree.AddNode(0, std::string(f[3]), TNodeKind::Plain);
        return true;
    }
    const int parent = tree.FindCategory(parentGroup);
    const int node = tree.AddNode(parent >= 0 ? parent : 0, std::string(f[3]), TNodeKind::Category);
    TBrowserNode& n = tree.nodes[static_cast<size_t>(node)];
    n.hasCategory = true;
    n.groupID = StrToIntDef(f[1], -1);
    n.bold = true;
    n.image = categoryImage;
    tree.categoryIndex.emplace_back(n.groupID, node);
    return true;
}

std::vector<int> NodesToExpand(const TBrowserTree& tree, const std::vector<int32_t>& expandedGroups)
{
    std::vector<int> out;
    if (tree.Empty())
        return out;
    for (int n : tree.TreeOrder()) {
        const TBrowserNode& node = tree.nodes[static_cast<size_t>(n)];
        if (node.hasCategory &&
            std::find(expandedGroups.begin(), expandedGroups.end(), node.groupID) != expandedGroups.end())
            out.push_back(n);
    }
    if (std::find(out.begin(), out.end(), 0) == out.end())
        out.push_back(0);
    return out;
}

std::string ElapsedText(TDateTime start, TDateTime end)
{
    return FormatDateTime("hh:nn:ss.zzz", std::max(0.0, end - start));
}

void AddPropertyRow(std::vector<TBrowserRow>& rows, std::string_view caption, double value, double skip)
{
    if (value > kUnset && value != skip)
        rows.push_back({std::string(caption), FormatFloat("0.###", value)});
}

std::vector<TSkillRow> RequiredSkillRows(const TRequiredSkills& skills, const TCharacter* character)
{
    std::vector<TSkillRow> rows;
    rows.reserve(skills.size());
    for (const TRequiredSkill& r : skills) {
        TSkillRow row{std::string(r.Name()), std::string(r.Level()), TSkillRowColour::Default};
        if (character) {
            const TSkill* have = character->skills.FindSkill(row.skill);
            row.colour =
                !have || have->Level() < StrToIntDef(row.level, 0) ? TSkillRowColour::Red : TSkillRowColour::Green;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

int CompareNames(std::string_view a, std::string_view b)
{
    if (a.empty() != b.empty())
        return a.empty() ? 1 : -1;
    const std::string x = AsciiLowerCase(a);
    const std::string y = AsciiLowerCase(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

double CellNumber(std::string_view text)
{
    if (!text.empty() && (text.back() < '0' || text.back() > '9'))
        text.remove_suffix(1);
    if (text.empty() || (text.find('.') != std::string_view::npos && text.find(',') != std::string_view::npos))
        return kUnset;
    std::string s(TrimView(text));
    std::replace(s.begin(), s.end(), ',', '.');
    double v = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    return s.empty() || error != std::errc() || end != s.data() + s.size() ? kUnset : v;
}

int CompareNumbers(std::string_view a, std::string_view b)
{
    const double d = CellNumber(a) - CellNumber(b);
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

bool NameMatchesFilter(std::string_view name, std::string_view filterText)
{
    return !filterText.empty() && AsciiLowerCase(name).find(AsciiLowerCase(filterText)) != std::string::npos;
}

} // namespace kh
