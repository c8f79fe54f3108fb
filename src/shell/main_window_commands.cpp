// The main window's commands: the table the menus and the tool bar are made of, and what the
// commands do with files, pages and the clipboard.

#include "shell/main_window.h"

#include "browsers/comparer/compare_form.h"
#include "common/file_io.h"
#include "common/format.h"
#include "common/numbers.h"
#include "common/version.h"
#include "formats/exports.h"
#include "formats/fit_exchange.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "shell/about_box.h"
#include "shell/commands.h"
#include "simulation/simulation.h"
#include "ui/fit_form.h"
#include "ui/pictures.h"
#include "ui/qt_text.h"
#include "ui/slot_image_map.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>

namespace kh {

std::vector<TCommand> TMainWindow::CommandTable()
{
    // What changes the fit, asked for while its simulation runs, ends the simulation first (and
    // says so): the fit stands still only while it is simulated.
    auto changing = [this](std::function<void()> run) {
        return [this, run = std::move(run)] {
            LeaveSimulation();
            run();
        };
    };
    return {
        {"acLoadTemplate",
         "Load Ship Template",
         "load a ship set-up from a file",
         {QKeySequence::Open},
         changing([this] { LoadSetupWithDialog(); }),
         {}},
        {"acSaveTemplate",
         "Save Ship Template",
         "save the fit into its file, or into My fits under its name",
         {QKeySequence::Save},
         [this] { SaveSetup(); },
         {}},
        {"acSaveTemplateAs",
         "Save Ship Template As...",
         "save the fit into a file of your choice",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
         [this] { SaveSetupWithDialog(); },
         {}},
        {"acNewFitTab",
         "New Fit Tab",
         "an empty shipyard in a tab of its own, the open fit kept in its tab",
         {QKeySequence::AddTab},
         [this] { NewFitTab(); },
         {}},
        {"acCloseFitTab",
         "Close Fit Tab",
         "close the fit shown (asking to save it when it is not)",
         {QKeySequence::Close},
         [this] { CloseFitTab(CurrentFitTab()); },
         {}},
        {"acClearShipyard", "Clear Shipyard", "clear shipyard", {}, changing([this] { ClearShipyard(); }), {}},
        {"acExit", "E&xit", "close the program", {QKeySequence::Quit}, [this] { close(); }, {}},
        {"acUndo",
         "&Undo",
         "undo the last change of the fit",
         {QKeySequence::Undo},
         changing([this] { history_->Undo(); }),
         [this] { return history_->CanUndo(); }},
        {"acRedo",
         "&Redo",
         "redo the change undone last",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo},
         changing([this] { history_->Redo(); }),
         [this] { return history_->CanRedo(); }},
        {"acCopyFit",
         "Copy fit",
         "copy the fit as text for the game and other tools",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
         [this] { CopyFit(); },
         {}},
        {"acCopyDna",
         "Copy fit as DNA",
         "copy the fit as the ship DNA chat and killboard links carry",
         {},
         [this] { CopyFitDna(); },
         {}},
        {"acImportFits",
         "Import Fits...",
         "fits from a file: the game's fitting file, the web interface's fit JSON, ship DNA or fit text",
         {QKeySequence(Qt::CTRL | Qt::Key_I)},
         changing([this] { ImportFits(); }),
         {}},
        {"acExportOpenFitsXml",
         "Open Fits for the Game (XML)...",
         "the open fits into one file the game's fitting manager imports",
         {},
         [this] { ExportFitsForGame(false); },
         {}},
        {"acExportMyFitsXml",
         "My Fits for the Game (XML)...",
         "every fit of My fits into one file the game's fitting manager imports",
         {},
         [this] { ExportFitsForGame(true); },
         {}},
        {"acPasteFit",
         "Paste fit",
         "take a fit copied as text",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
         changing([this] { PasteFit(FromQ(QGuiApplication::clipboard()->text())); }),
         {}},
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
        {"acDamageGraphs",
         "Damage Graphs",
         "what the fit's weapons and drones land on targets over distance and over their speed, with the best "
         "charge at each distance",
         {QKeySequence(Qt::CTRL | Qt::Key_G)},
         [this] { ShowDamageGraphs(); },
         {}},
        {"acCompareFits",
         "Fits Side by Side...",
         "the open fits side by side (and set-ups or fit texts added): every number players compare and what "
         "they hold differently",
         {},
         [this] { ShowFitComparison(); },
         {}},
        {"acShipLibrary",
         "Ship Library",
         "set-ups and links to use and to learn from",
         {},
         [this] { ShowLibrary(true); },
         {}},
        {"acUpdateGameData",
         "Update Game Data...",
         "convert a static data export of the game you downloaded (zip) and use it from the next start",
         {},
         [this] { UpdateGameDataWithDialog(); },
         [this] { return !UpdatingGameData(); }},
        {"acNewCharacter",
         "New Character...",
         "a character of your own, with no skills",
         {},
         [this] { NewCharacter(false); },
         {}},
        {"acCopyCharacter",
         "Copy Character...",
         "a character of your own with the selected one's skills (an \"all skills N\" entry: every skill at N)",
         {},
         [this] { NewCharacter(true); },
         {}},
        {"acImportSkills",
         "Import Skills...",
         "skills pasted or from a file (the game's skill list, its JSON of a character's skills, a character sheet) "
         "into a character of your own",
         {},
         [this] { ImportSkillsDialog(); },
         {}},
        {"acEditSkills",
         "Edit Skills...",
         "the skills of the selected character of your own",
         {QKeySequence(Qt::CTRL | Qt::Key_K)},
         [this] { EditSkills(); },
         [this] { return SelectedOwnCharacter() != nullptr; }},
        {"acRenameCharacter",
         "Rename Character...",
         "gives the selected character of your own another name",
         {},
         [this] { RenameCharacter(); },
         [this] { return SelectedOwnCharacter() != nullptr; }},
        {"acDeleteCharacter",
         "Delete Character",
         "deletes the selected character of your own and its file",
         {},
         [this] { DeleteCharacter(); },
         [this] { return SelectedOwnCharacter() != nullptr; }},
        {"acPilotImplants",
         "Give the Fit's Implants to the Pilot",
         "the fit's implants become the selected character's own, shown on every fit without implants of its own",
         {},
         [this] { GiveFitImplantsToPilot(); },
         [this] { return SelectedOwnCharacter() != nullptr; }},
        {"acCopyPlan",
         "Copy Training Plan",
         "what the pilot still needs for the fit, as the game's skill plan text (a line a level), to paste into the "
         "game",
         {},
         [this] { CopyTrainingPlan(); },
         {}},
        {"acPlanSetups",
         "Training Plan for Set-ups...",
         "what the pilot needs for several set-ups together (a doctrine), saved as the game's skill plan text",
         {},
         [this] { PlanForSetups(); },
         {}},
        {"acAbout", "About", "the program's and the data's versions", {}, [this] { ShowAbout(true); }, {}},
    };
}

std::vector<TMenuLayout> TMainWindow::MenuLayout()
{
    return {
        {"File",
         tr("&File"),
         {"acNewFitTab", "acLoadTemplate", "acImportFits", "acSaveTemplate", "acSaveTemplateAs", "acCloseFitTab",
          ">Export", "-", "acSaveSimData", "acClearSimLog", "-", "acExit"}},
        {"Export", tr("Export"), {"acShipHtml", "acSlotImageMap", "-", "acExportOpenFitsXml", "acExportMyFitsXml"}},
        {"Edit",
         tr("&Edit"),
         {"acUndo", "acRedo", "-", "acCopyFit", "acCopyDna", "acPasteFit", "-", "acClearShipyard"}},
        {"Compare", tr("&Compare"), {"acCompareShips", "acCompareModules", "-", "acCompareFits"}},
        {"Characters",
         tr("Cha&racters"),
         {"acNewCharacter", "acCopyCharacter", "acImportSkills", "acEditSkills", "acRenameCharacter",
          "acDeleteCharacter", "-", "acPilotImplants", "-", "acCopyPlan", "acPlanSetups"}},
        {"Tools",
         tr("&Tools"),
         {"acShipLibrary", "acDamageGraphs", "acRefresh", "-", "acUpdateGameData", "-", "acFxVerbose", "acFxShort",
          "acFxShipTypes", "acTestSheet"}},
        {"Help", tr("&Help"), {"acAbout"}},
    };
}

void TMainWindow::ShowAbout(bool modal)
{
    if (!about_)
        about_ = new TSplashForm(this);
    const TGameData& d = Data();
    about_->ShowAbout(
        {d.modules.version, d.skills.version, d.effects.version, d.ships.shipsVersion, d.ships.shipEffectsVersion},
        modal);
}

bool TMainWindow::SaveSimulationData()
{
    const std::string file = dialogs_->SaveFileName("Save simulation data", paths_.WritableDir().string(),
                                                    "tab separated (*.tab);;all files (*.*)");
    if (file.empty())
        return false;
    std::string why;
    if (!WriteFileAtomic(file, simulation_->LogText(), &why)) {
        dialogs_->ShowMessage(why);
        return false;
    }
    if (const size_t dropped = simulation_->DroppedLogRows(); dropped > 0)
        messages_->Message(Format("the simulation log holds its newest %d rows: the %s before them are not in %s",
                                  static_cast<int>(TSimulation::kMostLogRows), IntToText(static_cast<int64_t>(dropped)),
                                  file),
                           TMessageKind::Information);
    return true;
}

bool TMainWindow::WriteAndOpen(const std::filesystem::path& file, const std::string& content)
{
    std::string why;
    if (!WriteFileAtomic(file, content, &why)) {
        dialogs_->ShowMessage(why);
        return false;
    }
    documents_->Open(file.string());
    return true;
}

bool TMainWindow::ExportShipHtml()
{
    if (!fit_->ActiveShip()) {
        dialogs_->ShowMessage(kSelectShipFirst);
        return false;
    }
    const std::string file = dialogs_->SaveFileName(kExportShipCaption, paths_.WritableDir().string(),
                                                    "html files (*.html);;all files (*.*)");
    if (file.empty())
        return false;
    return WriteAndOpen(file, JoinPageLines(ShipHtmlLines(*fit_, fit_->SelectedCharacter(), clock_)));
}

bool TMainWindow::WriteTestSheet()
{
    const TCharacter* character = fit_->SelectedCharacter();
    if (!character) {
        dialogs_->ShowMessage(kNoCharacterSelected);
        return false;
    }
    return WriteAndOpen(paths_.UserFile(kTestSheetFile),
                        JoinPageLines(TestSheetLines(*fit_, *character, clock_, GetVersionString("FileVersion"))));
}

bool TMainWindow::ExportSlotImageMap()
{
    const TShip* ship = fit_->ActiveShip();
    if (!ship) {
        dialogs_->ShowMessage(kSelectShipFirst);
        return false;
    }
    const std::filesystem::path folder = paths_.UserFile("export");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const TSlotImageMap map = GrabSlotImageMap(*fitForm_, *fit_);
    std::string why;
    if (!WritePicture(map.slotsPicture, "JPG", folder / "slots.jpg", &why) ||
        !WritePicture(map.statsPicture, "JPG", folder / "stats.jpg", &why)) {
        dialogs_->ShowMessage(why);
        return false;
    }
    return WriteAndOpen(folder / "slots.html",
                        JoinPageLines(SlotImageMapLines(ship->typeName, map.statsAreas, map.slotAreas)));
}

bool TMainWindow::WriteFxList(TFxList which)
{
    const std::string dataDir = (paths_.DataDir() / "").string();
    if (which == TFxList::ShipTypes)
        return WriteAndOpen(paths_.UserFile(kShipTypeFxFile),
                            JoinPageLines(ShipTypeFxLines(session_->Data().ships, dataDir)));
    // Both lists are written to the one page, as the long and the short view of it.
    return WriteAndOpen(paths_.UserFile(kVerboseFxFile),
                        JoinPageLines(FxListLines(session_->Data().effects, which == TFxList::Short, dataDir)));
}

bool TMainWindow::CopyFit()
{
    if (!fit_->ActiveShip()) {
        dialogs_->ShowMessage(kNoActiveShip);
        return false;
    }
    QGuiApplication::clipboard()->setText(ToQ(WriteFitText(*fit_, fit_->ShownName())));
    return true;
}

void TMainWindow::LeaveSimulation()
{
    if (!fit_->Simulating())
        return;
    fitForm_->ShowFitTab(); // which ends the simulation
    messages_->Message("the simulation was stopped: the fit is changed", TMessageKind::Information);
}

bool TMainWindow::PasteFit(const std::string& text)
{
    LeaveSimulation();
    // Fit text, or a ship DNA, the web interface's fit or the game's fitting file: the first fit
    // into the shipyard, any others into tabs of their own.
    std::vector<TFitText> fits;
    const TFitFormat form = DetectFitFormat(text);
    if (form == TFitFormat::Dna || form == TFitFormat::EsiJson || form == TFitFormat::GameXml) {
        TFitsRead read = ReadFits(text, Data().ships, Data().modules, Data().gameRules.get());
        if (!read.error.empty()) {
            dialogs_->ShowMessage(read.error);
            return false;
        }
        fits = std::move(read.fits);
    } else {
        fits.push_back(ReadFitText(text, Data().ships, Data().modules, Data().gameRules.get()));
    }
    bool first = true, any = false;
    for (const TFitText& read : fits) {
        if (!read.ok) {
            dialogs_->ShowMessage(read.error);
            continue;
        }
        if (!first)
            NewFitTab();
        first = false;
        any = ApplyFitRead(read) || any;
    }
    return any;
}

bool TMainWindow::ApplyFitRead(const TFitText& read, std::string* collected)
{
    bool applied = false;
    std::string report;
    history_->Run([&] { applied = ApplyFitText(*fit_, read, Data().ships, Data().modules, report); });
    if (applied)
        fitFile_.clear(); // a pasted fit is saved nowhere yet
    if (applied && !report.empty()) {
        if (collected)
            *collected += read.fitName + ":\n" + report + "\n";
        else
            dialogs_->ShowMessage(read.fitName + ":\n" + report);
    }
    return applied;
}

void TMainWindow::ClearShipyard()
{
    history_->Do([&] { return fit_->SetShip(nullptr); });
}

} // namespace kh
