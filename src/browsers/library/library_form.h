#pragma once

#include "browsers/browser_context.h"
#include "catalogue/setup_library.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace kh {

class TOpener;

// The "Ship Set-Up and Information Library" window: the library's tree, the selected item's
// fields and fitted modules, "Use Setup" and the links.
class TShipLibraryForm final : public QDialog
{
    Q_OBJECT

public:
    TShipLibraryForm(TBrowserContext& context, TOpener& opener, QWidget* parent = nullptr);

    // Reads the library folder and builds the tree (once, at the end of the start-up load).
    void BuildLibrary(const std::filesystem::path& folder);
    const TLibrary& Library() const { return library_; }
    void ShowLibraryItem(int node);
    // "Use Setup": the selected set-up into the fit, through the save question; undoable.
    bool UseSetup();
    // The link label: opens its target only when it is a web or mail address.
    bool OpenLink();
    void OpenContribute();

    QTreeWidget* Tree() const { return tree_; }
    QPushButton* UseSetupButton() const { return useSetup_; }
    QLabel* LinkLabel() const { return link_; }
    QLineEdit* NameField() const { return name_; }
    QLineEdit* ShipField() const { return ship_; }
    QLabel* ShipLabel() const { return shipLabel_; }
    QTreeWidget* Slots() const { return slots_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TBrowserContext& context_;
    TOpener& opener_;
    TLibrary library_;
    const TShipSetup* selected_ = nullptr;
    std::string linkTarget_;
    QTreeWidget* tree_;
    QLineEdit* name_;
    QLabel* shipLabel_;
    QLineEdit* ship_;
    QLineEdit* author_;
    QPlainTextEdit* description_;
    QLabel* modulesLabel_;
    QTreeWidget* slots_;
    QLabel* link_;
    QLabel* contribute_;
    QPushButton* useSetup_;
};

} // namespace kh
