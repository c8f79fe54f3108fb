#include "shell/main_window.h"

#include "common/format.h"
#include "common/ini_file.h"
#include "common/numbers.h"
#include "common/version.h"
#include "engine/setup_file.h"
#include "ui/dialogs.h"
#include "ui/qt_services.h"
#include "ui/qt_text.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolBar>

namespace kh {

namespace {

// Hands the load steps' reports to the window.
class TWindowReporter final : public TLoadReporter
{
public:
    explicit TWindowReporter(TMainWindow& w) : w_(w) {}
    void ShowStatus(std::string_view text) override { w_.ShowStatus(ToQ(text)); }
    void ShowProgress(std::string_view text, int done, int total) override { w_.ShowProgress(text, done, total); }
    void Critical(std::string_view text) override { w_.GetDialogs().ShowMessage(text); }
    void WriteLog(std::string_view text) override { w_.WriteLog(text); }

private:
    TMainWindow& w_;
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
    // 1. Caption.
    setWindowTitle(ToQ(Format(kMainCaption, GetVersionString("FileVersion"))));
    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    QAction* exitAction = fileMenu->addAction(tr("E&xit"));
    exitAction->setObjectName("acExit");
    exitAction->setShortcut(QKeySequence::Quit);
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName("Help");

    // 2. Text styles, with defaults from the window's font for those the file leaves out.
    styles_.LoadStyles(paths_.UserFile("styles.dat"));
    TFontDesc windowFont;
    windowFont.name = FromQ(font().family());
    windowFont.size = font().pointSize() > 0 ? font().pointSize() : 8;
    styles_.EnsureDefaultStyles(windowFont);
    // 3. The two comparers join here with their views.
    // 4. Settings file and the sibling integration's menu in front of "Help".
    configFile_ = paths_.UserFile("config.dat");
    if (options.registry) {
        registry_ = options.registry;
    } else {
        ownRegistry_ = CreateSystemRegistry();
        registry_ = ownRegistry_.get();
    }
    menuBuilder_ = std::make_unique<TQtMenuBuilder>(menuBar());
    opener_ = std::make_unique<TQtOpener>();
    qor_ = std::make_unique<TQorintegrator>(*registry_, opener_.get(),
                                            [this](std::string_view t) { dialogs_->ShowMessage(t); });
    qor_->BuildMenu(menuBuilder_.get(), "Help", configFile_.string(), options.registerSelf, options.executablePath);
    // 5. The sibling application's settings.
    siblingFolder_ = qor_->RosterkeepFolder();
    if (!siblingFolder_.empty())
        ReadSiblingSettings(cfg_, siblingFolder_);
    else
        cfg_.siblingSettingsFile = "settings.dat";
    qor_->AddAction("Reload Character Data", [this] { ReloadCharacterData(); });
    // 6. The program-wide objects.
    data_ = std::make_unique<TGameData>();
    runLog_ = std::make_unique<TRunLog>(paths_.UserFile("keelhaven.log"), clock_);
    favourites_ = std::make_unique<TFavourites>(paths_.UserFile("favModules.dat"), paths_.UserFile("favShips.dat"));
    accounts_ = std::make_unique<TAccounts>(data_->skills, cfg_.ResolvePath(cfg_.characterXmlDir),
                                            siblingFolder_.empty() ? std::string() : cfg_.siblingSettingsFile, clock_);
    accounts_->onMessage = [this](std::string_view t) { dialogs_->ShowMessage(t); };
    fit_ = std::make_unique<TFit>(&data_->effects, clock_);
    fit_->AskSave = [this] { return AskSaveSetup(); };

    // The character list: "no skills" and the roster's visible characters.
    QToolBar* bar = addToolBar(tr("Characters"));
    bar->setObjectName("characterBar");
    charList_ = new QComboBox(bar);
    charList_->setObjectName("charList");
    charList_->setMinimumContentsLength(24);
    bar->addWidget(charList_);
    connect(charList_, &QComboBox::currentIndexChanged, this, [this](int i) { SelectCharacter(i); });

    // 7. The views: the tabs on the left, the shipyard (the fitting view's host) on the right.
    auto* split = new QSplitter(this);
    tabs_ = new QTabWidget(split);
    tabs_->setObjectName("PageControl");
    for (const char* name : {"Skill Requirements", "Ships", "Modules", "Ammo"}) {
        auto* page = new QWidget(tabs_);
        page->setObjectName(QString("tab") + QString(name).remove(' '));
        tabs_->addTab(page, name);
    }
    auto* shipyard = new QWidget(split);
    shipyard->setObjectName("shipyard");
    split->addWidget(tabs_);
    split->addWidget(shipyard);
    split->setStretchFactor(1, 1);
    split->setSizes({420, 600});
    setCentralWidget(split);

    for (int i = 0; i < 2; ++i) {
        statusPanels_[i] = new QLabel(this);
        statusPanels_[i]->setObjectName(QString("statusPanel%1").arg(i));
        statusBar()->addWidget(statusPanels_[i], i == 1 ? 1 : 0);
    }
    statusPanels_[1]->setObjectName("statusText");
}

TMainWindow::~TMainWindow() = default;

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
    if (!runLog_->WriteLog(text) && runLog_->Lines().size() == 1)
        dialogs_->ShowMessage(Format(kCannotWriteFile, "keelhaven.log", paths_.WritableDir().string()));
}

bool TMainWindow::PlaceFromConfig()
{
    TIniFile ini(configFile_);
    TWindowPlacement p = ReadWindowPlacement(ini);
    if (p.centred) {
        QSize screen = ScreenSize();
        resize(p.rect.width, p.rect.height);
        move((screen.width() - p.rect.width) / 2, (screen.height() - p.rect.height) / 2);
    } else {
        move(p.rect.left, p.rect.top);
        resize(p.rect.width, p.rect.height);
    }
    return p.maximized;
}

void TMainWindow::RunLoadSequence()
{
    // 1.
    tabs_->setCurrentIndex(1);
    loadingCharacters_ = false;
    repaint();
    // 2-8. The data steps (skill effects and their linking join them with the effects file).
    TWindowReporter reporter(*this);
    data_->modules.progress = [this](std::string_view text, int done, int total) { ShowProgress(text, done, total); };
    RunDataLoadSteps(*data_, paths_, reporter, clock_);
    // 9.
    ReadConfig();
    // 10.
    ShowStatus("loading favorites");
    favourites_->LoadFavourites(data_->modules, data_->ships);
    // 11. The character list ("no skills" and the sibling application's characters), 12. the
    // ship tree of the active tab and 13. the set-up library are filled here by their views.
    ShowStatus("initializing");
    characterList_ = CharacterListEntries(nullptr);
    charList_->blockSignals(true);
    charList_->clear();
    charList_->addItem("no skills");
    charList_->blockSignals(false);
    if (!qor_->RosterkeepFolder().empty())
        ReloadCharacterData();
    // 14.
    ShowStatus("done");
    // 15.
    const auto autosave = paths_.UserFile("autosave.xml");
    std::error_code ec;
    if (config_.loadKitOnStartup && std::filesystem::exists(autosave, ec)) {
        TLoadSetupResult r = LoadSetupFile(*fit_, autosave, data_->ships, data_->modules);
        if (!r.complete)
            dialogs_->ShowMessage(Format(kSetupIncomplete, "autosave.xml"));
    }
    // 16.
    loadDone_ = true;
}

void TMainWindow::ReadConfig()
{
    QSize screen = ScreenSize();
    config_.Read(TIniFile(configFile_), screen.width(), screen.height());
}

void TMainWindow::WriteConfig()
{
    TIniFile ini(configFile_);
    TWindowRect rect{x(), y(), width(), height()};
    config_.Write(ini, isMaximized(), rect);
    std::string why;
    if (!ini.UpdateFile(&why))
        dialogs_->ShowMessage(Format(kCannotWriteFile, "config.dat", why));
}

void TMainWindow::ReloadCharacterData()
{
    loadingCharacters_ = true;
    if (accounts_->Empty())
        accounts_->LoadIfPresent();
    else
        accounts_->ReloadCharacters();
    const TCharacter* selected = fit_->SelectedCharacter();
    characterList_ = CharacterListEntries(accounts_.get());
    charList_->blockSignals(true);
    charList_->clear();
    int index = 0;
    for (size_t i = 0; i < characterList_.size(); ++i) {
        charList_->addItem(ToQ(characterList_[i].caption));
        if (characterList_[i].character && characterList_[i].character == selected)
            index = static_cast<int>(i);
    }
    charList_->setCurrentIndex(index);
    charList_->blockSignals(false);
    loadingCharacters_ = false;
    SelectCharacter(index);
}

void TMainWindow::SelectCharacter(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= characterList_.size())
        return;
    fit_->SetCharacter(characterList_[static_cast<size_t>(index)].character);
}

TSaveAnswer TMainWindow::AskSaveSetup()
{
    switch (dialogs_->AskYesNoCancel(kSaveQuestion)) {
    case TAnswer::Yes:
        return SaveSetupWithDialog() ? TSaveAnswer::Yes : TSaveAnswer::Cancel;
    case TAnswer::No:
        return TSaveAnswer::No;
    default:
        return TSaveAnswer::Cancel;
    }
}

bool TMainWindow::SaveSetupWithDialog()
{
    if (!fit_->ActiveShip()) {
        dialogs_->ShowMessage(kNoActiveShip);
        return false;
    }
    const std::string file = dialogs_->SaveFileName("Save Ship Template", paths_.WritableDir().string(),
                                                    "ship templates (*.xml);;all files (*.*)");
    if (file.empty())
        return false;
    std::string why;
    if (!SaveSetupFile(*fit_, file, &why)) {
        dialogs_->ShowMessage(why);
        return false;
    }
    return true;
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    // 1. The autosave; an empty shipyard leaves none behind, so it stays empty next time.
    if (config_.loadKitOnStartup) {
        const auto autosave = paths_.UserFile("autosave.xml");
        std::string why;
        if (fit_->ActiveShip()) {
            if (!SaveSetupFile(*fit_, autosave, &why))
                dialogs_->ShowMessage(why);
        } else {
            std::error_code ec;
            std::filesystem::remove(autosave, ec);
        }
    }
    // 2. Clear the shipyard; Cancel in its save question keeps the window open.
    if (!fit_->SetShip(nullptr)) {
        event->ignore();
        return;
    }
    // 3.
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
