/*
 * Links a family of three programs through registry entries and a shared menu. BuildMenu loads
 * path overrides, optionally registers the running program and adds an item for each of the
 * others. Choosing an item runs Launch, which gets the path from AppPath and opens it or reports
 * that nothing was found. AddAction extends the same menu and has an effect only after BuildMenu
 * was given one.
 */
#include "characters/sibling.h"

#include "common/format.h"
#include "common/ini_file.h"
#include "common/text.h"
#include "common/version.h"

#include <filesystem>

namespace kh {

namespace {

// The position here is also the index into overrides_, and the loops below count to 3, so a new
// product needs changes in all these places.
constexpr std::string_view kProducts[] = {"Rosterkeep", "Skychart", "Keelhaven"};

int ProductIndex(std::string_view name)
{
    for (int i = 0; i < 3; ++i)
        if (kProducts[i] == name)
            return i;
    return -1;
}

std::string KeyOf(std::string_view product)
{
    return "Software\\Tarnwick\\" + std::string(product);
}

} // namespace

void TQorintegrator::BuildMenu(TMenuBuilder* menu, std::string_view beforeItem, const std::string& configFile,
                               bool registerSelf, const std::string& executablePath)
{
    TIniFile ini(configFile);
    for (int i = 0; i < 3; ++i)
        overrides_[i] = ini.ReadString("Qor Integration", kProducts[i], "");
    menu_ = menu;
    // Must come before the menu loop, because it sets ownProduct, by which the loop leaves out the
    // running program. It also works without a menu.
    if (registerSelf)
        Register(executablePath);
    if (!menu_)
        return;
    menu_->CreateMakerMenu("Tarnwick", beforeItem);
    makerMenu_ = true;
    for (std::string_view product : {kProducts[0], kProducts[1], kProducts[2]}) {
        if (product == ownProduct)
            continue;
        // The item keeps its own copy of the name but only a pointer to this object, which must
        // outlive the menu.
        std::string p(product);
        menu_->AddItem(product, [this, p] { Launch(p); });
    }
}

// Identifies the program by its file name alone: "C:\Apps\Keelhaven.exe" is reduced to
// "keelhaven". An unknown name writes nothing and leaves ownProduct unchanged.
void TQorintegrator::Register(const std::string& executablePath)
{
    const size_t cut = executablePath.find_last_of("\\/");
    std::string file = AsciiLowerCase(cut == std::string::npos ? executablePath : executablePath.substr(cut + 1));
    // Recognised by name: "keelhaven" on Linux counts as "keelhaven.exe".
    std::string bare = file;
    if (bare.size() > 4 && bare.substr(bare.size() - 4) == ".exe")
        bare.resize(bare.size() - 4);
    std::string product = bare == "rostkeep"    ? "Rosterkeep"
                          : bare == "keelhaven" ? "Keelhaven"
                          : bare == "skychart"  ? "Skychart"
                                                : "";
    if (product.empty()) {
        if (messages_)
            messages_->Message(std::string(kUnknownQorApplication) + file, TMessageKind::Warning);
        return;
    }
    std::string why;
    if (!WriteRegistryString(registry_, KeyOf(product), "Application", executablePath, &why) ||
        !WriteRegistryString(registry_, KeyOf(product), "Version", GetVersionString("FileVersion"), &why)) {
        // The sibling applications will not find this one; the program itself works on.
        if (messages_)
            messages_->Message(Format(kCannotRegister, product, why), TMessageKind::Warning);
    }
    // Set even when the registry could not be written, so the program still does not list itself.
    ownProduct = product;
}

// A path from the configuration file takes precedence over the registry. An unknown product gives
// an empty path.
std::string TQorintegrator::AppPath(std::string_view product)
{
    const int i = ProductIndex(product);
    if (i < 0)
        return {};
    if (!overrides_[i].empty())
        return overrides_[i];
    return ReadRegistryString(registry_, KeyOf(product), "Application");
}

std::string TQorintegrator::RosterkeepFolder()
{
    const std::string path = AppPath("Rosterkeep");
    const size_t cut = path.find_last_of("\\/");
    // The folder keeps its trailing separator; a path without any gives an empty result.
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

void TQorintegrator::Launch(std::string_view caption)
{
    std::string product;
    // Removes menu accelerator marks, so "&Skychart" is looked up as "Skychart".
    for (char c : caption)
        if (c != '&')
            product.push_back(c);
    const std::string path = AppPath(product);
    if (!path.empty()) {
        if (opener_)
            opener_->Open(path);
        return;
    }
    if (messages_)
        messages_->Message(std::string(kNoInstalledVersion) + product + std::string(kCouldNotBeFound) + "\n" +
                               std::string(kForumSentence),
                           TMessageKind::Error);
}

void TQorintegrator::AddAction(std::string_view caption, std::function<void()> command)
{
    if (!menu_ || !makerMenu_)
        return;
    // One separator, added with the first action, divides the actions from the products.
    if (!separatorAdded_) {
        menu_->AddSeparator();
        separatorAdded_ = true;
    }
    menu_->AddItem(caption, std::move(command));
}

} // namespace kh
