/*
 * Reads set-up files from the player's folder and the starter folder into one list, builds the
 * searchable tree over it, and renames, copies or deletes single files. ReadMyFits sorts each
 * folder's fits on their own and puts the player's first; MyFitsTree then refers to them by index,
 * so a tree is valid only for the list it was built from. Changes go to disk and not into the
 * list, which has to be read again afterwards. Starter set-ups are refused by each of the changing
 * functions.
 */
#include "catalogue/my_fits.h"

#include "common/file_io.h"
#include "common/text.h"
#include "formats/setup_file.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <tuple>

namespace kh {

namespace fs = std::filesystem;

namespace {

// Lists one folder without its sub-folders. The error_code overloads keep a missing or unreadable
// folder from throwing; it gives an empty list.
std::vector<fs::path> XmlFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        // The extension is compared in lower case, so "A.XML" counts too. A failed status check
        // skips just this entry, because the increment sets ec anew before the loop tests it.
        if (it->is_regular_file(ec) && AsciiLowerCase(ext) == ".xml")
            files.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the reading order, and that of the reported
    // problems, repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// Gives every fit a group name, never an empty one, so that sorting, searching and the tree agree
// on where it belongs.
std::string GroupOf(const TMyFit& f)
{
    if (!f.ship)
        return "ships the data does not know";
    return f.ship->groupName.empty() ? std::string("other ships") : f.ship->groupName;
}

// Only the text is lowered here; the caller must pass the search text already in lower case.
bool Holds(std::string_view text, std::string_view folded)
{
    return AsciiLowerCase(text).find(folded) != std::string::npos;
}

} // namespace

TMyFits ReadMyFits(const fs::path& mine, const fs::path& starters, const TShipList& ships)
{
    TMyFits out;
    for (const auto& [folder, starter] : {std::pair{mine, false}, std::pair{starters, true}}) {
        if (folder.empty())
            continue;
        std::vector<TMyFit> part;
        for (const fs::path& file : XmlFiles(folder)) {
            TSTProcessor reader;
            // Cleared before reading, so that a file naming no ship still shows 0 afterwards and
            // is caught by the test below.
            reader.setup->ShipID = 0;
            const bool read = reader.ReadSetup(file) == 0 && reader.LastError().empty();
            if (!read || reader.setup->ShipID <= 0) {
                // The library's own files (categories, links) hold no set-up.
                if (!starter)
                    out.problems.push_back(file.filename().string() + ": not a set-up file the program can read");
                continue;
            }
            TMyFit f;
            f.file = file;
            f.shipID = reader.setup->ShipID;
            // May be null for a type the ship data lacks. The fit is kept all the same, and shipID
            // then supplies its caption in the tree.
            f.ship = ships.FindByTypeID(f.shipID);
            f.name = reader.setup->Name.empty() ? file.stem().string() : reader.setup->Name;
            f.starter = starter;
            part.push_back(std::move(f));
        }
        std::sort(part.begin(), part.end(), [](const TMyFit& a, const TMyFit& b) {
            // Tuples compare from left to right: group, then ship, then name, all in lower case.
            // Fits of unknown ships have an empty ship name here and so sort by name within their
            // group.
            auto key = [](const TMyFit& f) {
                return std::tuple(AsciiLowerCase(GroupOf(f)), AsciiLowerCase(f.ship ? f.ship->typeName : ""),
                                  AsciiLowerCase(f.name));
            };
            return key(a) < key(b);
        });
        out.fits.insert(out.fits.end(), part.begin(), part.end());
    }
    return out;
}

// Collects the fits in nested maps keyed by lower-case names, then moves them into vectors. Names
// that differ only in case share one node, which shows the spelling met last. Since keys sort as
// text, "ship type 10" comes before "ship type 9".
std::vector<TMyFitsNode> MyFitsTree(const TMyFits& fits, std::string_view search)
{
    const std::string folded = AsciiLowerCase(Trim(search));
    // Groups and ships in the order of their names; the fits in list order (the player's first).
    std::map<std::string, std::map<std::string, TMyFitsNode>> groups;
    std::map<std::string, std::string> groupCaptions;
    for (size_t i = 0; i < fits.fits.size(); ++i) {
        const TMyFit& f = fits.fits[i];
        const std::string group = GroupOf(f);
        const std::string ship = f.ship ? f.ship->typeName : "ship type " + std::to_string(f.shipID);
        // Skipped before the maps are touched, so a group or ship without a matching fit gets no
        // node.
        if (!folded.empty() && !Holds(f.name, folded) && !Holds(ship, folded) && !Holds(group, folded))
            continue;
        groupCaptions[AsciiLowerCase(group)] = group;
        TMyFitsNode& shipNode = groups[AsciiLowerCase(group)][AsciiLowerCase(ship)];
        shipNode.caption = ship;
        shipNode.children.push_back({f.name, static_cast<int>(i), {}});
    }
    std::vector<TMyFitsNode> tree;
    for (auto& [key, shipsOfGroup] : groups) {
        TMyFitsNode group{groupCaptions[key], -1, {}};
        for (auto& [shipKey, node] : shipsOfGroup)
            group.children.push_back(std::move(node));
        tree.push_back(std::move(group));
    }
    return tree;
}

// Tries "Tank.xml", then "Tank (2).xml", "Tank (3).xml" and so on until a name is free. The file
// given as keep counts as free, so a fit may hold on to its own file: renaming "Tank (2).xml" to
// "Tank" while "Tank.xml" exists returns "Tank (2).xml" again.
fs::path FreeFitFile(const fs::path& folder, std::string_view name, const fs::path& keep)
{
    const std::string base = FitFileName(name);
    fs::path file = folder / (base + ".xml");
    std::error_code ec;
    for (int n = 2; fs::exists(file, ec) && !(keep == file); ++n)
        file = folder / (base + " (" + std::to_string(n) + ").xml");
    return file;
}

namespace {

// The fit's file written anew under a new name, at `target`.
bool WriteRenamed(const TMyFit& fit, std::string_view newName, const fs::path& target, std::string* why)
{
    if (fit.starter) {
        if (why)
            *why = fit.name + ": a starter set-up is not changed (save it to make it one of yours)";
        return false;
    }
    std::string reason;
    const std::optional<std::string> text = ReadFileBytes(fit.file, reason, kMostFitBytes);
    // Stays empty either because the file could not be read or because its text is no set-up; the
    // message below tells the two apart by whether text was obtained.
    std::optional<std::string> renamed = text ? RenamedSetupText(*text, newName) : std::nullopt;
    if (!renamed) {
        if (why)
            *why = fit.file.string() + ": " + (text ? std::string("not a set-up file the program can read") : reason);
        return false;
    }
    return WriteFileAtomic(target, *renamed, why);
}

} // namespace

// Writes the new file before removing the old one, so a failed write leaves the fit as it was. The
// fit passed in still names the old path; the new one is returned through renamed.
bool RenameMyFit(const TMyFit& fit, std::string_view newName, fs::path* renamed, std::string* why)
{
    const fs::path target = FreeFitFile(fit.file.parent_path(), newName, fit.file);
    if (!WriteRenamed(fit, newName, target, why))
        return false;
    std::error_code ec;
    // When the fit keeps its file, target is the file just written, and removing it would delete
    // the fit.
    if (target != fit.file)
        fs::remove(fit.file, ec);
    if (renamed)
        *renamed = target;
    return true;
}

bool DuplicateMyFit(const TMyFit& fit, fs::path* copy, std::string* why)
{
    const std::string name = fit.name + " (copy)";
    // No keep is passed, so the source is never chosen as the target. A second copy keeps the same
    // name inside but gets the next free number in its file name.
    const fs::path target = FreeFitFile(fit.file.parent_path(), name);
    if (!WriteRenamed(fit, name, target, why))
        return false;
    if (copy)
        *copy = target;
    return true;
}

bool DeleteMyFit(const TMyFit& fit, std::string* why)
{
    if (fit.starter) {
        if (why)
            *why = fit.name + ": a starter set-up is not deleted";
        return false;
    }
    std::error_code ec;
    // remove returns false both on an error and when the file is already gone; only the first sets
    // ec, which decides the message.
    if (!fs::remove(fit.file, ec)) {
        if (why)
            *why = fit.file.string() + ": cannot delete: " + (ec ? ec.message() : std::string("no such file"));
        return false;
    }
    return true;
}

} // namespace kh
