#include "shell/main_window.h"

#include "browsers/ammo/ammo_form.h"
#include "browsers/comparer/compare_form.h"
#include "browsers/library/library_form.h"
#include "browsers/library/my_fits_form.h"
#include "browsers/modules/module_tree_form.h"
#include "browsers/ships/ship_tree_form.h"
#include "common/format.h"
#include "common/ini_file.h"
#include "common/numbers.h"
#include "common/version.h"
#include "fit/requirements.h"
#include "rules/calc.h"
#include "shell/commands.h"
#include "simulation/simulation.h"
#include "ui/dialogs.h"
#include "ui/effect_tree.h"
#include "ui/fit_bridge.h"
#include "ui/fit_form.h"
#include "ui/notice_bar.h"
#include "ui/pictures.h"
#include "ui/qt_services.h"
#include "ui/qt_text.h"
#include "ui/skill_queue_form.h"
#include "ui/target_list.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kh {

namespace {

// Hands the load steps' status, progress and log lines to the window.
class TWindowReporter final : public TLoadReporter
{
public:
    TWindowReporter(TMainWindow& w, TMessageSink& messages) : TLoadReporter(&messages), w_(w) {}
    void ShowStatus(std::string_view text) override { w_.ShowStatus(ToQ(text)); }
    void ShowProgress(std::string_view text, int done, int total) override { w_.ShowProgress(text, done, total); }
    void WriteLog(std::string_view text) override { w_.WriteLog(text); }

private:
    TMainWindow& w_;
};

// Shows the messages of the run: errors in a dialog, notices and warnings in the window's bar
// (kept until the bar is made, for those of the first steps).
class TWindowMessages final : public TMessageSink
{
public:
    explicit TWindowMessages(Dialogs& dialogs) : dialogs_(dialogs) {}
    void Message(std::string_view text, TMessageKind kind) override
    {
        if (kind == TMessageKind::Error)
            dialogs_.ShowMessage(text);
        else if (bar_)
            bar_->Add(text, kind);
        else
            waiting_.push_back({std::string(text), kind});
    }
    void ShowIn(TNoticeBar& bar)
    {
        bar_ = &bar;
        for (const auto& [text, kind] : waiting_)
            bar.Add(text, kind);
        waiting_.clear();
    }

private:
    Dialogs& dialogs_;
    TNoticeBar* bar_ = nullptr;
    std::vector<std::pair<std::string, TMessageKind>> waiting_;
};

QSize ScreenSize()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().size() : QSize(1024, 768);
}

} // namespace

TMainWindow::TMainWindow(AppPaths paths, std::unique_ptr<Dialogs> dialogs, const Clock& clock,
                         TMainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), paths_(std::move(paths)), dialogs_(std::move(dialogs)), clock_(clock)
{
    if (!dialogs_)
        dialogs_ = std::make_unique<TQtDialogs>(this);
    setObjectName("MainForm");
    auto messages = std::make_unique<TWindowMessages>(*dialogs_);
    TWindowMessages& windowMessages = *messages;
    messages_ = std::move(messages);
    session_ = std::make_unique<TSession>(paths_, *messages_, clock_);
    // The caption.
    setWindowTitle(ToQ(Format(kMainCaption, GetVersionString("FileVersion"))));

    // Text styles, with defaults from the window's font for those the file leaves out.
    TFontDesc windowFont;
    windowFont.name = FromQ(font().family());
    windowFont.size = font().pointSize() > 0 ? font().pointSize() : 8;
    session_->LoadStyles(windowFont);

    // The fit, its undo history and the bridge every view listens to.
    fit_ = std::make_unique<TFit>(&session_->Data().effects, clock_);
    fit_->AskSave = [this] { return AskSaveSetup(); };
    history_ = std::make_unique<TFitHistory>(*fit_);
    simulation_ = std::make_unique<TSimulation>(*fit_, messages_.get());
    bridge_ = std::make_unique<TFitBridge>(*fit_);
    pictures_ = std::make_unique<TPictureBook>();
    pictures_->raceOfShip = [this](int typeID) {
        const TShip* ship = session_->Data().ships.FindByTypeID(typeID);
        return ship ? ship->race & kRaceCodeBits : -1;
    };

    // The commands, their menus and tool bar; undo and redo follow the history.
    commands_ = std::make_unique<TCommandSet>(
        *this, CommandTable(), MenuLayout(),
        std::vector<const char*>{"acLoadTemplate", "acSaveTemplate", "-", "acClearShipyard"});
    history_->onChanged = [this] { commands_->Update(); };

    // The sibling integration's menu in front of "Help", and the roster it finds.
    if (options.registry) {
        registry_ = options.registry;
    } else {
        ownRegistry_ = CreateSystemRegistry();
        registry_ = ownRegistry_.get();
    }
    menuBuilder_ = std::make_unique<TQtMenuBuilder>(menuBar());
    opener_ = std::make_unique<TQtOpener>();
    documents_ = options.opener ? options.opener : opener_.get();
    qor_ = std::make_unique<TQorintegrator>(*registry_, opener_.get(), messages_.get());
    qor_->BuildMenu(menuBuilder_.get(), "Help", session_->ConfigFile().string(), options.registerSelf,
                    options.executablePath);
    session_->OpenRoster(qor_->RosterkeepFolder());
    qor_->AddAction("Reload Character Data", [this] { ReloadCharacterData(); });

    // The character list at the left, with the portraits of the roster's pilots.
    auto* split = new QSplitter(this);
    split->setObjectName("mainSplitter");
    columns_ = split;
    charList_ = new QListWidget(split);
    charList_->setObjectName("charList");
    charList_->setToolTip("all active characters");
    charList_->setIconSize(QSize(32, 32));
    charList_->setMovement(QListView::Static);
    charList_->setResizeMode(QListView::Adjust);
    charList_->setTextElideMode(Qt::ElideRight);
    charList_->setMinimumWidth(96);
    charList_->setContextMenuPolicy(Qt::ActionsContextMenu);
    showPortraits_ = new QAction("Show Portraits", charList_);
    showPortraits_->setObjectName("acShowPortraits");
    showNames_ = new QAction("Show Names", charList_);
    showNames_->setObjectName("acShowNames");
    auto* viewGroup = new QActionGroup(charList_);
    for (QAction* a : {showPortraits_, showNames_}) {
        a->setCheckable(true);
        viewGroup->addAction(a);
        charList_->addAction(a);
    }
    // The characters of one's own are made and changed from the list too; a file dropped onto it
    // brings its skills.
    auto* separator = new QAction(charList_);
    separator->setSeparator(true);
    charList_->addAction(separator);
    for (const char* id : {"acNewCharacter", "acCopyCharacter", "acImportSkills", "acEditSkills", "acRenameCharacter",
                           "acDeleteCharacter"})
        charList_->addAction(commands_->Action(id));
    charList_->setAcceptDrops(true);
    charListViewport_ = charList_->viewport();
    charListViewport_->installEventFilter(this);
    connect(showPortraits_, &QAction::triggered, this, [this] { ShowPortraits(true); });
    connect(showNames_, &QAction::triggered, this, [this] { ShowPortraits(false); });
    connect(charList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!loadingCharacters_)
            SelectCharacter(row);
    });
    ShowPortraits(true);

    // The shipyard in the middle above the effect log and the skill requirements.
    auto* middle = new QSplitter(Qt::Vertical, split);
    middle->setObjectName("shipyardSplitter");
    rows_ = middle;
    // The fitting view keeps every slot whole; on a screen too small for it, it scrolls rather than
    // making the window larger than the screen.
    QScrollArea* shipyardScroll = NewShipyardScroll(middle);
    shipyardScroll->setObjectName("shipyardScroll");
    shipyardScroll->setWidgetResizable(true);
    shipyardScroll->setFrameShape(QFrame::NoFrame);
    auto* shipyard = new QWidget;
    shipyard->setObjectName("shipyard");
    shipyardScroll->setWidget(shipyard);
    shipyard->installEventFilter(this);
    auto* shipyardLayout = new QVBoxLayout(shipyard);
    shipyardLayout->setContentsMargins(0, 0, 0, 0);
    fitForm_ = new TFitForm(*fit_, session_->Data(), *bridge_, *history_, *pictures_, shipyard);
    fitForm_->AttachSimulation(*simulation_, *bridge_, *dialogs_);
    fitForm_->SetProfilesFile(paths_.PlayerFile("damage_profiles.txt"));
    targets_ = new TTargetList(this);
    targets_->Load(paths_.PlayerFile(std::string(kTargetProfilesFile)));
    fitForm_->SetTargets(*targets_);
    // Another ship is another fit, saved nowhere yet (a load names its file after).
    connect(bridge_.get(), &TFitBridge::shipChanged, this, [this] { fitFile_.clear(); });
    // While simulating the fit stands still: what would change it is not offered.
    connect(bridge_.get(), &TFitBridge::simulationEvent, this, [this](TSimulationEvent kind, int) {
        if (kind == TSimulationEvent::Started || kind == TSimulationEvent::Stopped)
            commands_->Update();
    });
    BuildFitTabs(*shipyardLayout);
    shipyardLayout->addWidget(fitForm_);
    pages_ = new QTabWidget(middle);
    pages_->setObjectName("pages");
    effectLog_ = new TEffectTree(pages_);
    pages_->addTab(effectLog_, "Effects");
    queueForm_ = new TSkillQueueForm(session_->Styles(), pages_);
    pages_->addTab(queueForm_, "Skill Requirements");
    connect(pages_, &QTabWidget::currentChanged, this, [this] { ShowEffectLogPage(); });
    middle->setStretchFactor(0, 3);
    middle->setStretchFactor(1, 1);
    // The pages shrink to their tabs (or, dragged on, away); the shipyard never goes.
    pages_->setMinimumHeight(pages_->tabBar()->sizeHint().height() + 4);
    middle->setCollapsible(0, false);

    // The browsers at the right.
    tabs_ = new QTabWidget(split);
    tabs_->setObjectName("PageControl");
    tabs_->setMinimumWidth(200);
    browserContext_ = std::make_unique<TBrowserContext>(
        TBrowserContext{*session_, *fit_, *history_, *pictures_, *dialogs_, clock, {}, {}});
    shipComparer_ = new TCompareForm(TCompareKind::Ships, *browserContext_, this);
    moduleComparer_ = new TCompareForm(TCompareKind::Modules, *browserContext_, this);
    library_ = new TShipLibraryForm(*browserContext_, *documents_, this);
    browserContext_->compareShip = [this](const TShip* ship) {
        shipComparer_->AddShip(ship);
        shipComparer_->show();
        shipComparer_->raise();
    };
    browserContext_->compareModule = [this](const TModule* module) {
        moduleComparer_->AddModule(module);
        moduleComparer_->show();
        moduleComparer_->raise();
    };
    moduleForm_ = new TModuleTreeForm(*browserContext_, tabs_);
    ammoForm_ = new TAmmoForm(*browserContext_, tabs_);
    shipForm_ = new TShipTreeForm(*browserContext_, tabs_);
    droneForm_ = new TAmmoForm(*browserContext_, tabs_, TItemTreeKind::Drones);
    implantForm_ = new TModuleTreeForm(*browserContext_, tabs_, true);
    tabs_->addTab(moduleForm_, "Modules");
    tabs_->addTab(ammoForm_, "Ammo");
    tabs_->addTab(shipForm_, "Ships");
    tabs_->addTab(droneForm_, "Drones");
    tabs_->addTab(implantForm_, "Implants");
    myFits_ = new TMyFitsForm(
        *browserContext_, FitsFolder(), paths_.ProgramDir() / "library",
        [this](const std::filesystem::path& file, bool own) { return OpenSetupFile(file, own); }, tabs_);
    myFits_->openInNewTab = [this](const std::filesystem::path& file, bool own) {
        return OpenSetupInNewTab(file, own);
    };
    myFits_->fileChanged = [this](const std::filesystem::path& from, const std::filesystem::path& to,
                                  const std::string& name) { MyFitFileChanged(from, to, name); };
    tabs_->addTab(myFits_, "My fits");
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { BrowserTabChanged(); });
    // The ammunition browser narrows to the weapon selected in the shipyard, and follows the fit.
    connect(fitForm_, &TFitForm::slotSelected, this, [this](int slot) {
        ammoForm_->SetWeapon(slot);
        moduleForm_->SetSlot(slot);
    });
    connect(bridge_.get(), &TFitBridge::recalculated, this, [this] {
        ammoForm_->FitChanged();
        moduleForm_->FitChanged(); // the preview columns follow the fit
    });
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        if (tabs_->currentWidget() == ammoForm_ || tabs_->currentWidget() == droneForm_) {
            static_cast<TAmmoForm*>(tabs_->currentWidget())->FocusSearch();
            return;
        }
        auto* modules = tabs_->currentWidget() == implantForm_ ? implantForm_ : moduleForm_;
        tabs_->setCurrentWidget(modules);
        modules->FocusSearch();
    });
    split->setStretchFactor(1, 1);
    split->setCollapsible(1, false);
    // The browsers' five tabs in view in a narrow column.
    UseCompactTabs(*tabs_->tabBar());
    for (QSplitter* s : {split, middle})
        connect(s, &QSplitter::splitterMoved, this, [this] { panesByPlayer_ = true; });
    // The notice bar over the content.
    auto* central = new QWidget(this);
    central->setObjectName("central");
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    notices_ = new TNoticeBar(central);
    centralLayout->addWidget(notices_);
    centralLayout->addWidget(split, 1);
    setCentralWidget(central);
    windowMessages.ShowIn(*notices_);

    // The requirements and the effect log follow every calculation and ship change.
    auto showRequirements = [this] {
        if (fit_->ActiveShip())
            queueForm_->Show(BuildRequirementQueue(SelectedPilot(), *fit_));
        else
            queueForm_->Show(ShowRequirementQueue(nullptr));
    };
    connect(bridge_.get(), &TFitBridge::recalculated, this, showRequirements);
    connect(bridge_.get(), &TFitBridge::shipChanged, this, showRequirements);
    connect(bridge_.get(), &TFitBridge::recalculated, this, [this] { ShowEffectLogPage(); });
    connect(bridge_.get(), &TFitBridge::shipChanged, this, [this] { ShowEffectLogPage(); });

    // The status bar: three panels; the second carries status texts and hints.
    const int widths[] = {50, 300, 50};
    for (int i = 0; i < 3; ++i) {
        statusPanels_[i] = new QLabel(this);
        statusPanels_[i]->setTextFormat(Qt::PlainText);
        statusPanels_[i]->setObjectName(QString("statusPanel%1").arg(i));
        statusPanels_[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(statusPanels_[i], i == 1 ? 1 : 0);
    }
    statusPanels_[1]->setObjectName("statusText");
}

TCharacter* TMainWindow::SelectedPilot() const
{
    for (const TCharacterChoice& c : characterList_)
        if (c.character && c.character == fit_->SelectedCharacter())
            return c.character;
    return nullptr;
}

TMainWindow::~TMainWindow()
{
    if (dataUpdate_.joinable())
        dataUpdate_.join(); // it posts to the window: it ends first
    // The views refer to the fit, its simulation and the bridge: they go first. The comparers
    // write their column files as they go, through the session.
    delete library_;
    delete shipComparer_;
    delete moduleComparer_;
    delete takeCentralWidget();
}

void TMainWindow::ShowLibrary(bool modal)
{
    if (modal) {
        library_->exec();
        return;
    }
    library_->show();
}

void TMainWindow::ToggleComparer(TCompareForm& comparer)
{
    if (comparer.isVisible()) {
        comparer.close();
        return;
    }
    comparer.show();
    comparer.raise();
}

void TMainWindow::ShowStatus(const QString& text)
{
    statusPanels_[1]->setText(text);
    statusBar()->repaint();
}

void TMainWindow::ShowProgress(std::string_view text, int done, int total)
{
    QString shown = total < 1 ? ToQ(text) : ToQ(Format("%s %s", text, FormatFloat("0", done * 100.0 / total) + "%"));
    // Progress comes once per record: repaint only when the text changes.
    if (shown == lastProgress_)
        return;
    lastProgress_ = shown;
    ShowStatus(shown);
}

void TMainWindow::WriteLog(std::string_view text)
{
    session_->WriteLog(text);
}

bool TMainWindow::PlaceFromConfig()
{
    TIniFile ini(session_->ConfigFile());
    TWindowPlacement p = ReadWindowPlacement(ini);
    // The window is on the screen whole: as large as it must be and the screen allows, at the
    // first start nine tenths of the screen, centred; a place kept from a larger screen is moved in.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), ScreenSize());
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    QRect r(p.rect.left, p.rect.top, p.rect.width, p.rect.height);
    if (p.centred)
        r.setSize({avail.width() * 9 / 10, avail.height() * 9 / 10});
    r.setSize(r.size().expandedTo(least).boundedTo(avail.size()));
    if (p.centred)
        r.moveCenter(avail.center());
    r.moveLeft(std::clamp(r.left(), avail.left(), avail.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), avail.top(), avail.bottom() + 1 - r.height()));
    resize(r.size());
    move(r.topLeft());
    return p.maximized;
}

void TMainWindow::RunLoadSequence()
{
    // The ships tab is in front while loading.
    tabs_->setCurrentWidget(shipForm_);
    loadingCharacters_ = false;
    repaint();
    // The data steps (skill effects and their linking join them with the effects file).
    TWindowReporter reporter(*this, *messages_);
    Data().modules.progress = [this](std::string_view text, int done, int total) { ShowProgress(text, done, total); };
    session_->LoadData(reporter);
    // A folder with the game's rules computes fits by them.
    fit_->SetGameRules(Data().gameRules.get());
    // Settings, favourites.
    ReadConfig();
    ShowPortraits(Config().showPortraits);
    simulation_->logSwitch = Config().simulationLog;
    ShowStatus("loading favorites");
    session_->LoadFavourites();
    // The character list, with the roster's pilots when the sibling application is installed;
    // the ship tree of the active tab and the set-up library are filled here by their views.
    ShowStatus("initializing");
    if (!qor_->RosterkeepFolder().empty())
        ReloadCharacterData();
    else
        FillCharacterList();
    // The browsers: the ship tree in front for no character, the module list behind it.
    moduleForm_->FillTemplates();
    implantForm_->FillTemplates();
    shipForm_->BuildShipTree(nullptr);
    moduleForm_->RefreshModuleList();
    ShowStatus("done");
    // The set-up library beside the program, and My fits read with the data loaded.
    library_->BuildLibrary(paths_.ProgramDir() / "library");
    myFits_->Rebuild();
    // The fit and the character of the last run, in the panes as the player left them (or fitted
    // to what is shown now).
    RestoreSession();
    RestorePanes();
    if (!panesByPlayer_)
        ArrangePanes();
    loadDone_ = true;
}

void TMainWindow::ReadConfig()
{
    QSize screen = ScreenSize();
    session_->ReadConfig(screen.width(), screen.height());
}

void TMainWindow::WriteConfig()
{
    session_->WriteConfig(isMaximized(), TWindowRect{x(), y(), width(), height()});
}

TBrowserPage* TMainWindow::FrontBrowser() const
{
    return dynamic_cast<TBrowserPage*>(tabs_->currentWidget());
}

void TMainWindow::BrowserTabChanged()
{
    if (!loadDone_)
        return;
    const TCharacter* selected = fit_->SelectedCharacter();
    if (TBrowserPage* page = FrontBrowser(); page && !page->ShowsFor(selected))
        page->ShowFor(selected);
}

void TMainWindow::ShowEffectLogPage()
{
    if (pages_->currentWidget() != effectLog_)
        return;
    // Shown again only when it changed, the reader keeping their place in a long page.
    effectLog_->Show(fit_->ActiveShip() ? EffectLogSections(fit_->Result(), rosterEntries_)
                                        : std::vector<TEffectLogSection>{});
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    // A running simulation ends first: no timer outlives the window.
    fitForm_->ShowFitTab();
    // Every fit not saved is asked about, shown first; Cancel keeps the window open.
    if (!AskSaveOpenFits()) {
        event->ignore();
        return;
    }
    // The open fits as they are, for the next start (a fit saved at the question comes back saved,
    // in its file; one not saved comes back as not saved).
    RememberSession();
    // The shipyard cleared and the other tabs closed, every question answered.
    CloseOtherFitTabs();
    fit_->MarkSaved();
    fit_->SetShip(nullptr);
    // The comparers' column files, while a failure can still be shown.
    for (TCompareForm* comparer : {shipComparer_, moduleComparer_})
        if (comparer && comparer->isVisible())
            comparer->close();
    // The settings, from the live window.
    KeepPanes();
    WriteConfig();
    event->accept();
}

bool TMainWindow::event(QEvent* e)
{
    if (e->type() == QEvent::StatusTip && loadDone_) {
        ShowStatus(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

} // namespace kh
