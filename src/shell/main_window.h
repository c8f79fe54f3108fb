#pragma once

#include "characters/accounts.h"
#include "characters/sibling.h"
#include "common/app_paths.h"
#include "common/clock.h"
#include "common/registry.h"
#include "fit/fit.h"
#include "fit/fit_history.h"
#include "session/session.h"
#include "ui/dialogs.h"

#include <QMainWindow>

#include <memory>
#include <thread>

class QAction;
class QIcon;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;
class QSplitter;
class QTabBar;
class QTabWidget;
class QVBoxLayout;

namespace kh {

// Gives a tab bar's tabs less room beside their names (a narrow column keeps them in view).
void UseCompactTabs(QTabBar& bar);
// The fitting view's scroll area: it asks the window for little (a screen smaller than the page
// scrolls it, and a longer number shown never changes the window's least size); the panes give it
// what its page needs where the window has the room.
QScrollArea* NewShipyardScroll(QWidget* parent);
int ShipyardWidthNeeded(const QScrollArea& scroll);

class TAmmoForm;
class TBrowserPage;
class TCompareForm;
class TDamageGraphForm;
class TFitComparisonForm;
class TTargetList;
class TCommandSet;
struct TCommand;
struct TMenuLayout;
class TShipLibraryForm;
class TMyFitsForm;
class TFitBridge;
class TModuleTreeForm;
class TShipTreeForm;
struct TBrowserContext;
class TEffectTree;
class TFitForm;
struct TFitText;
struct TGameDataUpdate;
class TNoticeBar;
class TPictureBook;
class TQtMenuBuilder;
class TQtOpener;
class TSimulation;
class TSkillQueueForm;
class TSplashForm;

struct TMainWindowOptions
{
    // Only the real program records itself in the registry for its sibling applications.
    bool registerSelf = false;
    std::string executablePath;
    // The registry to use; nullptr: the system's.
    Registry* registry = nullptr;
    // What opens the pages and documents the program writes; nullptr: the system's handlers.
    TOpener* opener = nullptr;
};

inline constexpr std::string_view kMainCaption = "Keelhaven - v%s";
inline constexpr std::string_view kPortraitDeleted = "error loading portrait, portrait deleted";
inline constexpr std::string_view kPortraitNotDeleted =
    "error loading portrait: %s: cannot delete the damaged file: %s";

// The program's main window. It owns the program-wide objects for the whole run.
class TMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // `dialogs` answers the window's questions (nullptr: Qt's message boxes).
    explicit TMainWindow(AppPaths paths, std::unique_ptr<Dialogs> dialogs = nullptr,
                         const Clock& clock = SystemClock::Instance(), TMainWindowOptions options = {},
                         QWidget* parent = nullptr);
    ~TMainWindow() override;

    Dialogs& GetDialogs() { return *dialogs_; }
    const AppPaths& Paths() const { return paths_; }
    TSession& Session() { return *session_; }
    TGameData& Data() { return session_->Data(); }
    TFavourites& Favourites() { return session_->Favourites(); }
    const TRunLog& Log() const { return session_->RunLog(); }
    TAppConfig& Config() { return session_->Config(); }
    TFit& Fit() { return *fit_; }
    TFitHistory& History() { return *history_; }
    TFitForm& FitForm() { return *fitForm_; }
    TSkillQueueForm& SkillQueueForm() { return *queueForm_; }
    TShipTreeForm& ShipBrowser() { return *shipForm_; }
    TModuleTreeForm& ModuleBrowser() { return *moduleForm_; }
    TModuleTreeForm& ImplantBrowser() { return *implantForm_; }
    TAmmoForm& AmmoBrowser() { return *ammoForm_; }
    TAmmoForm& DroneBrowser() { return *droneForm_; }
    QTabWidget* BrowserTabs() const { return tabs_; }
    TCompareForm& ShipComparer() { return *shipComparer_; }
    TCompareForm& ModuleComparer() { return *moduleComparer_; }
    TShipLibraryForm& Library() { return *library_; }
    // Tools > "Ship Library" (not modal for tests).
    void ShowLibrary(bool modal);
    // Compare > "Ships" / "Modules": shows the comparer when hidden, hides it when shown.
    void ToggleComparer(TCompareForm& comparer);
    // Opens the damage graphs (or brings them to the front).
    void ShowDamageGraphs();
    TDamageGraphForm* DamageGraphs() const { return damageGraph_; }
    // A set-up file or fit text beside the fit (graphs, comparison, training plans), computed for the
    // pilot selected; none, with why, when it names no ship the data knows.
    std::unique_ptr<TFit> LoadFitBeside(const std::string& file, std::string* why);
    // Compare > "Fits Side by Side": the fit beside set-ups added.
    void ShowFitComparison();
    TFitComparisonForm* FitComparison() const { return fitComparison_; }
    TEffectTree* EffectLog() const { return effectLog_; }
    // The bar of notices and warnings over the window's content (errors come as dialogs).
    TNoticeBar& Notices() { return *notices_; }
    TPictureBook& Pictures() { return *pictures_; }
    TAccounts& Accounts() { return session_->Accounts(); }
    TTextStyle& Styles() { return session_->Styles(); }
    TQorintegrator& Qor() { return *qor_; }
    const TCFG& Cfg() const { return session_->SiblingConfig(); }
    // "Reload Character Data": reads the roster (first time) or re-reads the visible characters,
    // then rebuilds the character list.
    void ReloadCharacterData();
    // Selects the character of the list entry (0: "no skills").
    void SelectCharacter(int index);
    // Fills the character list from the session, keeping the selected character.
    void FillCharacterList();
    // Refills the list with a character of one's own selected, and computes the fit again.
    void ShowOwnCharacter(const TCharacter* character);
    // A file dropped onto the character list: true when the event was taken.
    bool CharacterListDrop(QEvent* e);
    const std::vector<TCharacterChoice>& CharacterList() const { return characterList_; }
    // The selected character, as the list holds it (the fit keeps it read-only).
    TCharacter* SelectedPilot() const;
    // The selected character when it is one of the player's own.
    TCharacter* SelectedOwnCharacter() const;
    // Characters of one's own (the Characters menu): made empty or as a copy of the selected one
    // (an "all skills N" entry gives every skill at N), skills imported (pasted, a file's or a
    // dropped file's) into a character of a name (made when there is none), edited, renamed,
    // deleted (asking first); the fit's implants given to the pilot.
    void NewCharacter(bool copySelected);
    void ImportSkillsDialog(const std::string& file = {});
    bool ImportSkills(const std::string& name, std::string_view text);
    void EditSkills();
    // What the skills editor's OK does: the levels set and saved, the fit computed again.
    bool ApplySkillLevels(TCharacter& character, const std::vector<TSkillLevel>& levels);
    void RenameCharacter();
    void DeleteCharacter();
    void GiveFitImplantsToPilot();
    // The training plan as the game imports it: what the selected pilot still needs for the fit,
    // copied to the clipboard; for several set-ups chosen, saved to a file.
    std::string TrainingPlan();
    void CopyTrainingPlan();
    void PlanForSetups();
    // The save question of the shipyard: Yes saves as "Save" does (a save abandoned counts as
    // Cancel).
    TSaveAnswer AskSaveSetup();
    // "Save" (Ctrl+S): the fit into its own file, or a new one into My fits under its name (asked
    // for when it has none); false when nothing was saved.
    bool SaveSetup();
    // "Save As": a file chosen, in My fits by default, named after the fit (".xml" added).
    bool SaveSetupWithDialog();
    // "Load Ship Template": the chosen file into the fit, one step of the history.
    void LoadSetupWithDialog();
    // A set-up file into the fit through the save question, one step of the history; `own`: the
    // fit's own file from now on (a starter set-up is not: saved, it goes to My fits).
    bool OpenSetupFile(const std::filesystem::path& file, bool own);
    // The player's own folder of fits (made when missing).
    std::filesystem::path FitsFolder() const;
    // The file the open fit is saved to (empty: none yet).
    const std::filesystem::path& FitFile() const { return fitFile_; }
    // Fits open in tabs over the fitting view (the bar shows once there are two): the one shown is
    // the fit every view follows; the others wait as they were left, each with its own undo steps,
    // file and save state.
    int FitTabCount() const;
    int CurrentFitTab() const;
    QTabBar* FitTabs() const { return fitTabs_; }
    // File > "New Fit Tab" (Ctrl+T): an empty shipyard in a tab of its own, after the one shown.
    void NewFitTab();
    // Shows a tab's fit, the one shown waiting as it is.
    void SelectFitTab(int index);
    // File > "Close Fit Tab" (Ctrl+W): through the save question (Cancel keeps it; false); the last
    // tab closed leaves an empty shipyard.
    bool CloseFitTab(int index);
    // My fits' "Open in New Tab": a set-up file in a tab of its own (where it is open already, that
    // tab is shown).
    bool OpenSetupInNewTab(const std::filesystem::path& file, bool own);
    // Every open fit in the tabs' order: the one shown as it is, the others each computed for the
    // pilot selected (the comparison's columns); an empty tab other than the shown one is left out.
    std::vector<std::shared_ptr<const TFit>> OpenFits() const;
    TMyFitsForm& MyFits() { return *myFits_; }
    // "Clear Shipyard".
    void ClearShipyard();
    // Help > "About" (not modal for tests).
    void ShowAbout(bool modal);
    TSplashForm* AboutBox() const { return about_; }
    // "Save simulation data": the simulation log as a tab-separated file.
    bool SaveSimulationData();
    // File > Export and the pages of the Tools menu: each is written whole (or not at all) and
    // opened; false when nothing was written.
    bool ExportShipHtml();
    bool ExportSlotImageMap();
    bool WriteTestSheet();
    enum class TFxList
    {
        Verbose,
        Short,
        ShipTypes
    };
    bool WriteFxList(TFxList which);
    // Edit > "Copy fit" / "Paste fit": the fit as text on the clipboard and back. Pasting applies
    // what the text holds as one undoable change and tells what it left out; a text that is not a
    // fit says so and changes nothing.
    bool CopyFit();
    // Fit text, a ship DNA, the web interface's fit JSON or the game's fitting file alike: the
    // first fit into the shipyard, any others into tabs of their own.
    bool PasteFit(const std::string& text);
    // A fit a reader made, into the shipyard as one undoable change, what it left out told (or,
    // given `report`, added to it).
    bool ApplyFitRead(const TFitText& read, std::string* report = nullptr);
    // File > "Import Fits...": a file of fits in any form the program reads (the chosen one, or one
    // asked for); several go into My fits (each a new file, none replaced) or each into a tab of its
    // own, as the player answers; what each left out is told.
    bool ImportFits(const std::string& file = {});
    // File > Export > "Open Fits for the Game" / "My Fits for the Game": one file of them all the
    // game's fitting manager imports.
    bool ExportFitsForGame(bool myFits);
    // Edit > "Copy fit as DNA": the compact form chat and killboard links carry.
    bool CopyFitDna();
    // Tools > "Update Game Data...": the converters on the export chosen (or asked for), on a
    // thread; what they made and checked is told when they end. The window waits for an update
    // under way before it goes.
    void UpdateGameDataWithDialog(const std::string& file = {});
    bool UpdatingGameData() const { return dataUpdate_.joinable(); }
    // Ends a running simulation, saying so, before something changes the fit.
    void LeaveSimulation();
    TSimulation& Simulation() { return *simulation_; }
    // The "Effects" page, rewritten only while it is the shown page (and when it becomes shown).
    void ShowEffectLogPage();
    // The browser coming to the front is rebuilt when it was built for another character.
    void BrowserTabChanged();
    // The browser tab in front.
    TBrowserPage* FrontBrowser() const;
    // "Show Portraits" / "Show Names".
    void ShowPortraits(bool on);
    // A pilot's portrait from the roster's portrait folder, or the default picture.
    QIcon PortraitOf(const TCharacter* character);

    // Puts the text into the status bar's second panel and repaints it at once.
    void ShowStatus(const QString& text);
    // The text alone, or the text and the percentage done ("loading modules 42%").
    void ShowProgress(std::string_view text, int done, int total);
    void WriteLog(std::string_view text);

    // Places the window from config.dat (before it is shown) and applies the window state
    // (after). Returns whether the window is to be maximised.
    bool PlaceFromConfig();
    // Reads every reference-data file in order, with status texts and timed log lines.
    void RunLoadSequence();
    void ReadConfig();
    void WriteConfig();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Brings back the session of the last run: the open fit (as saved as it was) and the
    // character; and keeps them (with the autosave of the fit) for the next.
    void RestoreSession();
    bool RememberSession();
    bool SaveSetupTo(const std::filesystem::path& file);
    // The fits of the tabs after the first, kept between runs as the first one is.
    void RestoreOpenFits();
    bool RememberOpenFits();
    // Asks for every modified open fit, each shown first; false when one was cancelled.
    bool AskSaveOpenFits();
    // Every tab but the one shown closed without asking (the window is closing).
    void CloseOtherFitTabs();
    bool NameFitIfUnnamed();
    void MyFitFileChanged(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& name);
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The panes: fitted to the window (the shipyard as wide and tall as it needs, the pilot list as
    // wide as its names, the browsers the rest) until the player moves a splitter; from then on as
    // the player left them, kept for the next run.
    void ArrangePanes();
    void ArrangeRows();
    void RestorePanes();
    void KeepPanes();
    QSplitter* columns_ = nullptr;
    QSplitter* rows_ = nullptr;
    bool panesByPlayer_ = false;

    AppPaths paths_;
    std::unique_ptr<Dialogs> dialogs_;
    const Clock& clock_;
    // Every message for the user, from any part of the program, reaches the dialogs through it.
    std::unique_ptr<TMessageSink> messages_;
    std::unique_ptr<TSession> session_;
    std::unique_ptr<TFit> fit_;
    std::filesystem::path fitFile_;
    std::unique_ptr<TFitHistory> history_;
    // A fit waiting in its tab; the shown tab's entry is filled when another is chosen.
    struct TParkedFit
    {
        TFitState state;
        TFitState saved;
        std::filesystem::path file;
        std::unique_ptr<TFitHistory> history; // its steps, lent to the fit's history while shown
    };
    TParkedFit EmptyParkedFit();
    void BuildFitTabs(QVBoxLayout& layout);
    void ParkShownFit();
    void ShowParkedFit(int index);
    void UpdateFitTabText();
    // A fit apart from the shown one, with the game's rules and the pilot selected.
    std::unique_ptr<TFit> NewFitBeside() const;
    void DataUpdateEnded(const TGameDataUpdate& update);
    std::thread dataUpdate_;
    QTabBar* fitTabs_ = nullptr;
    QWidget* fitTabRow_ = nullptr;
    std::vector<TParkedFit> parked_;
    int shownFit_ = 0;
    bool switchingFits_ = false;
    // Destroyed in reverse: the bridge leaves the simulation and the fit before they go.
    std::unique_ptr<TSimulation> simulation_;
    std::unique_ptr<TFitBridge> bridge_;
    std::unique_ptr<TPictureBook> pictures_;
    TFitForm* fitForm_ = nullptr;
    TNoticeBar* notices_ = nullptr;
    TSkillQueueForm* queueForm_ = nullptr;
    TEffectTree* effectLog_ = nullptr;
    QTabWidget* pages_ = nullptr;
    TTargetList* targets_ = nullptr; // the targets the applied damage is for, built-in and the player's
    TDamageGraphForm* damageGraph_ = nullptr;
    TFitComparisonForm* fitComparison_ = nullptr;
    TSplashForm* about_ = nullptr;
    // The commands of the menus and the tool bar (made from CommandTable and MenuLayout).
    std::unique_ptr<TCommandSet> commands_;
    std::vector<TCommand> CommandTable();
    std::vector<TMenuLayout> MenuLayout();
    QAction* showPortraits_ = nullptr;
    QAction* showNames_ = nullptr;
    std::unique_ptr<Registry> ownRegistry_;
    Registry* registry_ = nullptr;
    std::unique_ptr<TQtMenuBuilder> menuBuilder_;
    std::unique_ptr<TQtOpener> opener_;
    TOpener* documents_ = nullptr; // opens what the program writes
    // Writes a page and opens it; a file that cannot be written is reported.
    bool WriteAndOpen(const std::filesystem::path& file, const std::string& content);
    std::unique_ptr<TQorintegrator> qor_;
    std::vector<TCharacterChoice> characterList_;
    // "no skills" and the roster's pilots, counted when the list is filled (the effect log's hint).
    int rosterEntries_ = 1;
    QListWidget* charList_ = nullptr;
    QObject* charListViewport_ = nullptr; // where files are dropped to import their skills
    bool loadingCharacters_ = false;
    bool loadDone_ = false;
    QTabWidget* tabs_ = nullptr;
    std::unique_ptr<TBrowserContext> browserContext_;
    TModuleTreeForm* moduleForm_ = nullptr;
    TModuleTreeForm* implantForm_ = nullptr;
    TAmmoForm* ammoForm_ = nullptr;
    TAmmoForm* droneForm_ = nullptr;
    TShipTreeForm* shipForm_ = nullptr;
    TCompareForm* shipComparer_ = nullptr;
    TCompareForm* moduleComparer_ = nullptr;
    TShipLibraryForm* library_ = nullptr;
    TMyFitsForm* myFits_ = nullptr;
    QLabel* statusPanels_[3] = {nullptr, nullptr, nullptr};
    QString lastProgress_;
};

} // namespace kh
