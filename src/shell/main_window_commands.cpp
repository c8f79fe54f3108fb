// The main window's commands as a table: what the menus and the tool bar offer.

#include "shell/main_window.h"

#include "browsers/comparer/compare_form.h"
#include "engine/simulation.h"
#include "shell/commands.h"
#include "ui/qt_text.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>

namespace kh {

std::vector<TCommand> TMainWindow::CommandTable()
{
    // What changes the fit is not offered while its simulation runs.
    auto still = [this] { return !fit_->Simulating(); };
    return {
        {"acLoadTemplate",
         "Load Ship Template",
         "load a ship set-up from a file",
         {QKeySequence::Open},
         [this] { LoadSetupWithDialog(); },
         {}},
        {"acSaveTemplate",
         "Save Ship Template",
         "save the ship set-up to a file",
         {QKeySequence::Save},
         [this] { SaveSetupWithDialog(); },
         {}},
        {"acClearShipyard", "Clear Shipyard", "clear shipyard", {}, [this] { ClearShipyard(); }, {}},
        {"acExit", "E&xit", "close the program", {QKeySequence::Quit}, [this] { close(); }, {}},
        {"acUndo",
         "&Undo",
         "undo the last change of the fit",
         {QKeySequence::Undo},
         [this] { history_->Undo(); },
         [this, still] { return history_->CanUndo() && still(); }},
        {"acRedo",
         "&Redo",
         "redo the change undone last",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence::Redo},
         [this] { history_->Redo(); },
         [this, still] { return history_->CanRedo() && still(); }},
        {"acCopyFit",
         "Copy fit",
         "copy the fit as text for the game and other tools",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
         [this] { CopyFit(); },
         {}},
        {"acPasteFit",
         "Paste fit",
         "take a fit copied as text",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
         [this] { PasteFit(FromQ(QGuiApplication::clipboard()->text())); },
         still},
        {"acSaveSimData",
         "Save simulation data",
         "save the simulation log as a tab separated file",
         {},
         [this] { SaveSimulationData(); },
         {}},
        {"acClearSimLog",
         "Clear simulation log",
         "empty the simulation log",
         {},
         [this] { simulation_->ClearLog(); },
         {}},
        {"acRefresh",
         "Refresh",
         "compute the fit again for the selected character",
         {},
         [this] { fit_->Recalculate(); },
         {}},
        {"acShipHtml", "Ship HTML", "write the ship set-up as an HTML page", {}, [this] { ExportShipHtml(); }, {}},
        {"acSlotImageMap",
         "Ship Slot ImageMap",
         "pictures of the slots and gauges with an image map",
         {},
         [this] { ExportSlotImageMap(); },
         {}},
        {"acFxVerbose",
         "Display FX list (verbose)",
         "every skill effect with its modules",
         {},
         [this] { WriteFxList(TFxList::Verbose); },
         {}},
        {"acFxShort",
         "Display FX list (short)",
         "every skill effect, in short",
         {},
         [this] { WriteFxList(TFxList::Short); },
         {}},
        {"acFxShipTypes",
         "Ship type module FX",
         "the effects of every ship type",
         {},
         [this] { WriteFxList(TFxList::ShipTypes); },
         {}},
        {"acTestSheet",
         "Test Sheet",
         "the program's values beside blanks for the game's, to compare",
         {},
         [this] { WriteTestSheet(); },
         {}},
        {"acCompareShips",
         "Ships",
         "show or hide the ship comparer",
         {},
         [this] { ToggleComparer(*shipComparer_); },
         {}},
        {"acCompareModules",
         "Modules",
         "show or hide the module comparer",
         {},
         [this] { ToggleComparer(*moduleComparer_); },
         {}},
        {"acShipLibrary",
         "Ship Library",
         "set-ups and links to use and to learn from",
         {},
         [this] { ShowLibrary(true); },
         {}},
        {"acAbout", "About", "the program's and the data's versions", {}, [this] { ShowAbout(true); }, {}},
    };
}

std::vector<TMenuLayout> TMainWindow::MenuLayout()
{
    return {
        {"File",
         tr("&File"),
         {"acLoadTemplate", "acSaveTemplate", ">Export", "-", "acSaveSimData", "acClearSimLog", "-", "acExit"}},
        {"Export", tr("Export"), {"acShipHtml", "acSlotImageMap"}},
        {"Edit", tr("&Edit"), {"acUndo", "acRedo", "-", "acCopyFit", "acPasteFit", "-", "acClearShipyard"}},
        {"Compare", tr("&Compare"), {"acCompareShips", "acCompareModules"}},
        {"Tools",
         tr("&Tools"),
         {"acShipLibrary", "acRefresh", "-", "acFxVerbose", "acFxShort", "acFxShipTypes", "acTestSheet"}},
        {"Help", tr("&Help"), {"acAbout"}},
    };
}

} // namespace kh
