// Finding a module by the game's type ID.
#include "data/module.h"

namespace kh {

TModule* TModuleList::FindByTypeID(int32_t id) const
{
    TTypeIndex& index = *typeIndex_;
    const std::lock_guard lock(index.guard);
    if (index.indexed != Count()) { // the first of a type ID, as a walk through the list finds it
        index.byId.clear();
        for (const auto& e : *this)
            index.byId.try_emplace(e.object->typeID, e.object);
        index.indexed = Count();
    }
    const auto it = index.byId.find(id);
    return it == index.byId.end() ? nullptr : it->second;
}

} // namespace kh
