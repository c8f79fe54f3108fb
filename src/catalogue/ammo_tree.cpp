/*
 * Builds the browser tree of charges or drones in two passes: market lines become category nodes,
 * then each item is hung below the category that has its groupID. The categories must come first,
 * because the item pass looks them up by number. An active filter leaves them out and puts the
 * matches straight under the root. The time taken by each pass goes to the log.
 */
#include "catalogue/ammo_tree.h"

#include "characters/character.h"
#include "common/format.h"

namespace kh {

TAmmoTreeResult BuildAmmoTree(const TModuleList& modules, bool showAll, const TModuleFilter& filter,
                              const TCharacter* character, const Clock& clock, const TBuildLog& log, TItemTreeKind kind)
{
    const bool drones = kind == TItemTreeKind::Drones;
    auto write = [&log](const std::string& line) {
        if (log)
            log(line);
    };
    write(std::string(kBuildAmmoTreeStart));
    TAmmoTreeResult out;
    TBrowserTree& tree = out.tree;
    // A search finds every item; what the character cannot use shows in red.
    const bool searching = filter.active && !filter.text.empty();
    const int root =
        tree.AddNode(-1,
                     showAll                  ? std::string(drones ? kAllDronesCaption : kAllAmmoCaption)
                     : character && searching ? Format(kSearchResultsCaption, character->name)
                     : character ? Format(drones ? kDronesCanUseCaption : kAmmoCanUseCaption, character->name)
                                 : std::string(kAmmoNoCharacterCaption),
                     TNodeKind::Root);
    TDateTime start = clock.Now();
    if (!filter.active) {
        const std::vector<std::string> masks =
            drones ? std::vector<std::string>{"6**"} : std::vector<std::string>{"4**", "5**"};
        for (const std::string& line : modules.marketLines)
            if (!AddMarketCategory(tree, line, masks, -1))
                out.badLines.push_back(line);
    }
    write(std::string(kCategoriesBuilt) + ElapsedText(start, clock.Now()));

    start = clock.Now();
    // Only the on/off mark and the text of the caller's filter count here; its other two fields
    // are left blank.
    const TModuleFilter textOnly{filter.active, filter.text, nullptr, {}};
    for (const auto& entry : modules) {
        // Charges fit no slot (their slot code is "none"), so the slot code keeps nothing out here
        // but the drones, which have their own tree (and only they are in it).
        const TModule* m = entry.object;
        // Both sides are booleans, so a drone is dropped from the charge tree and anything else
        // from the drone tree.
        if ((m->typeSlot == kSlotDrone) != drones)
            continue;
        const bool canUse = character && character->CanUse(m).allMet;
        if (!(showAll || searching || !character || canUse) || !PassesFilter(*m, textOnly))
            continue;
        int parent = root;
        if (!filter.active) {
            // An item whose group got no category under these masks is dropped, which limits an
            // unfiltered tree to its own market branches.
            parent = tree.FindCategory(m->groupID);
            if (parent < 0)
                continue;
        }
        const int node = tree.AddNode(parent, m->typeName, TNodeKind::Module);
        tree.nodes[static_cast<size_t>(node)].module = m;
        // canUse is also false without a character, so the character is tested again to keep red
        // off then.
        tree.nodes[static_cast<size_t>(node)].red = character && !canUse;
    }
    write(std::string(kAddAmmo) + ElapsedText(start, clock.Now()));
    return out;
}

} // namespace kh
