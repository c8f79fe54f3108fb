#include "session/favourites.h"

#include "common/file_io.h"
#include "common/numbers.h"
#include "common/text.h"

#include <algorithm>

namespace kh {

namespace {

template <class T, class Find>
void LoadList(const std::filesystem::path& file, std::vector<TFavourite<T>>& list, Find find)
{
    list.clear();
    auto text = ReadFileBytes(file);
    if (!text)
        return;
    for (std::string& line : SplitLines(*text)) {
        const T* item = find(StrToIntDef(line, -1));
        list.push_back({std::move(line), item});
    }
}

template <class T>
bool Save(const std::filesystem::path& file, const std::vector<TFavourite<T>>& list, std::string* error)
{
    std::string text;
    for (const auto& f : list) {
        text += f.line;
        text += '\n';
    }
    return WriteFileAtomic(file, text, error);
}

template <class T>
bool Add(const std::filesystem::path& file, std::vector<TFavourite<T>>& list, const T* item, std::string* error)
{
    if (!item)
        return true;
    if (std::any_of(list.begin(), list.end(), [&](const auto& f) { return f.item == item; }))
        return true;
    list.push_back({IntToText(item->typeID), item});
    return Save(file, list, error);
}

template <class T>
bool Remove(const std::filesystem::path& file, std::vector<TFavourite<T>>& list, const T* item, std::string* error)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& f) { return item && f.item == item; });
    if (it == list.end())
        return true;
    list.erase(it);
    return Save(file, list, error);
}

} // namespace

void TFavourites::LoadFavourites(const TModuleList& modules, const TShipList& ships)
{
    LoadList(moduleFile_, favouriteModules, [&](int id) { return modules.FindByTypeID(id); });
    LoadList(shipFile_, favouriteShips, [&](int id) { return ships.FindByTypeID(id); });
}

bool TFavourites::AddFavourite(const TModule* module, std::string* error)
{
    return Add(moduleFile_, favouriteModules, module, error);
}

bool TFavourites::AddFavourite(const TShip* ship, std::string* error)
{
    return Add(shipFile_, favouriteShips, ship, error);
}

bool TFavourites::RemoveFavourite(const TModule* module, std::string* error)
{
    return Remove(moduleFile_, favouriteModules, module, error);
}

bool TFavourites::RemoveFavourite(const TShip* ship, std::string* error)
{
    return Remove(shipFile_, favouriteShips, ship, error);
}

} // namespace kh
