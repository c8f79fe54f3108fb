#include "catalogue/setup_library.h"

#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"

#include <algorithm>

namespace kh {

namespace {

// Categories are kept in the order of their ids written with 19 digits, so that text order is
// numeric order.
std::string CategoryKey(int32_t id)
{
    return FormatFloat("0000000000000000000", id);
}

} // namespace

TLibrary BuildLibrary(const std::filesystem::path& folder)
{
    TLibrary lib;
    lib.folder = folder;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code fileEc;
        if (e.is_regular_file(fileEc) && SameText(e.path().extension().string(), ".xml"))
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return AsciiLowerCase(a.filename().string()) < AsciiLowerCase(b.filename().string());
    });

    std::vector<std::string> keys;
    for (const auto& file : files) {
        std::vector<std::unique_ptr<TCategory>> categories;
        std::vector<std::unique_ptr<TURL>> web;
        std::vector<std::unique_ptr<TExternalLink>> external;
        TSTProcessor reader;
        reader.OnCategory = [&](std::unique_ptr<TCategory> c) { categories.push_back(std::move(c)); };
        reader.OnWebLink = [&](std::unique_ptr<TURL> u) { web.push_back(std::move(u)); };
        reader.OnExternalLink = [&](std::unique_ptr<TExternalLink> l) { external.push_back(std::move(l)); };
        reader.ReadSetup(file);
        if (!reader.LastError().empty()) {
            lib.problems.push_back(Format(kDamagedLibraryFile, file.filename().string(), reader.LastError()));
            continue;
        }
        for (auto& c : categories) {
            const std::string key = CategoryKey(c->ID);
            if (std::find(keys.begin(), keys.end(), key) != keys.end())
                continue;
            const auto at = std::lower_bound(keys.begin(), keys.end(), key);
            lib.categories.insert(lib.categories.begin() + (at - keys.begin()), std::move(c));
            keys.insert(at, key);
        }
        for (auto& u : web)
            lib.webLinks.push_back(std::move(u));
        for (auto& l : external)
            lib.externalLinks.push_back(std::move(l));
        if (reader.setup->ShipID > kNoNumber) {
            auto setup = std::make_unique<TShipSetup>();
            *setup = *reader.setup;
            lib.setups.push_back(std::move(setup));
        }
    }

    auto add = [&lib](int parent, std::string caption, TLibrary::TKind kind, int index) {
        lib.nodes.push_back({std::move(caption), kind, index, parent, {}});
        const int node = static_cast<int>(lib.nodes.size()) - 1;
        (parent < 0 ? lib.topLevel : lib.nodes[static_cast<size_t>(parent)].children).push_back(node);
        return node;
    };
    // The first category node, in tree order, with the id.
    auto findCategory = [&lib](int32_t id) {
        std::vector<int> stack(lib.topLevel.rbegin(), lib.topLevel.rend());
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            const TLibrary::TNode& node = lib.nodes[static_cast<size_t>(n)];
            if (node.kind == TLibrary::TKind::Category && lib.categories[static_cast<size_t>(node.index)]->ID == id)
                return n;
            for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
                stack.push_back(*it);
        }
        return -1;
    };
    for (size_t i = 0; i < lib.categories.size(); ++i) {
        const TCategory& c = *lib.categories[i];
        if (c.ParentID == -1) {
            add(-1, c.Name, TLibrary::TKind::Category, static_cast<int>(i));
        } else if (const int parent = findCategory(c.ParentID); parent >= 0) {
            add(parent, c.Name, TLibrary::TKind::Category, static_cast<int>(i));
        }
    }
    for (size_t i = 0; i < lib.setups.size(); ++i)
        if (const int parent = findCategory(lib.setups[i]->Parent); parent >= 0)
            add(parent, lib.setups[i]->Name, TLibrary::TKind::Setup, static_cast<int>(i));
    for (size_t i = 0; i < lib.webLinks.size(); ++i)
        if (const int parent = findCategory(lib.webLinks[i]->Parent); parent >= 0)
            add(parent, lib.webLinks[i]->Name, TLibrary::TKind::WebLink, static_cast<int>(i));
    for (size_t i = 0; i < lib.externalLinks.size(); ++i)
        if (const int parent = findCategory(40); parent >= 0)
            add(parent, lib.externalLinks[i]->Name, TLibrary::TKind::ExternalLink, static_cast<int>(i));
    return lib;
}

TLibraryDetails ShowLibraryItem(const TLibrary& library, int node, const TShipList& ships, const TModuleList& modules)
{
    TLibraryDetails d;
    if (node < 0 || static_cast<size_t>(node) >= library.nodes.size())
        return d;
    const TLibrary::TNode& n = library.nodes[static_cast<size_t>(node)];
    const size_t i = static_cast<size_t>(n.index);
    switch (n.kind) {
    case TLibrary::TKind::Category:
        d.name = library.categories[i]->Name;
        d.description = library.categories[i]->Description;
        break;
    case TLibrary::TKind::Setup: {
        const TShipSetup& s = *library.setups[i];
        d.setup = &s;
        d.useSetup = true;
        d.name = s.Name;
        d.linkTarget = s.Url;
        d.linkEnabled = !s.Url.empty();
        d.linkCaption = std::string(kLinkMoreInformation);
        const TShip* ship = ships.FindByTypeID(s.ShipID);
        d.ship = ship ? ship->typeName : std::string(kUnknownShip);
        d.description = s.Description;
        d.author = s.Author;
        for (const TTempSlot& slot : s.Slots) {
            std::string caption;
            if (slot.SlotType == kSlotHigh)
                caption = Format("Hi  %d", slot.SlotNr);
            else if (slot.SlotType == kSlotMedium)
                caption = Format("Med %d", slot.SlotNr);
            else if (slot.SlotType == kSlotLow)
                caption = Format("Low %d", slot.SlotNr);
            const TModule* m = modules.FindByTypeID(slot.ModuleID);
            d.modules.emplace_back(caption, m ? m->typeName : std::string("-"));
        }
        break;
    }
    case TLibrary::TKind::WebLink:
    case TLibrary::TKind::ExternalLink: {
        const TURL& u = n.kind == TLibrary::TKind::WebLink ? *library.webLinks[i] : *library.externalLinks[i];
        d.showModules = false;
        d.shipLabel = "URL";
        d.name = u.Name;
        d.description = u.Description;
        d.author = u.Author;
        d.ship = u.Url;
        d.linkTarget = u.Url;
        d.linkCaption = std::string(kLinkOpenUrl);
        d.linkEnabled = true;
        break;
    }
    }
    return d;
}

bool IsOpenableLink(std::string_view url)
{
    const std::string u = AsciiLowerCase(TrimView(url));
    return u.rfind("http://", 0) == 0 || u.rfind("https://", 0) == 0 || u.rfind("mailto:", 0) == 0;
}

} // namespace kh
