#pragma once

#include "browsers/browser_context.h"
#include "catalogue/my_fits.h"

#include <QWidget>

#include <filesystem>
#include <functional>

class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kh {

// The "My fits" tab: the player's fits and the starter set-ups by ship group and ship, narrowed as
// the search is typed; a double-click (or Open) opens one into the shipyard, through the save
// question; the player's own are renamed, duplicated and deleted (after asking) here.
class TMyFitsForm final : public QWidget
{
    Q_OBJECT

public:
    // `open` puts a fit's file into the shipyard (its own file when `own`): the window's load.
    TMyFitsForm(TBrowserContext& context, std::filesystem::path mine, std::filesystem::path starters,
                std::function<bool(const std::filesystem::path&, bool own)> open, QWidget* parent = nullptr);

    // Told when a fit's file is renamed (the new file and name) or deleted (an empty new file).
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& name)>
        fileChanged;

    // "Open in New Tab": a fit's file into a shipyard of its own (the window's tabs; none: not
    // offered).
    std::function<bool(const std::filesystem::path&, bool own)> openInNewTab;

    // Reads both folders again and shows them, keeping the search.
    void Rebuild();
    const TMyFits& Fits() const { return fits_; }
    QTreeWidget* Tree() const { return tree_; }
    QLineEdit* Search() const { return search_; }
    // The fit of the selected row (none: a group's or a ship's, or nothing selected).
    const TMyFit* Selected() const;
    // What the buttons and the menu do, on the selected fit.
    bool OpenSelected();
    bool OpenSelectedInNewTab();
    bool RenameSelected();
    bool DuplicateSelected();
    bool DeleteSelected();

private:
    void ShowTree();
    void UpdateButtons();

    TBrowserContext& context_;
    std::filesystem::path mine_, starters_;
    std::function<bool(const std::filesystem::path&, bool)> open_;
    TMyFits fits_;
    QLineEdit* search_;
    QTreeWidget* tree_;
    QToolButton* open_button_;
    QToolButton* rename_;
    QToolButton* duplicate_;
    QToolButton* delete_;
    QAction* openInNewTab_;
};

} // namespace kh
