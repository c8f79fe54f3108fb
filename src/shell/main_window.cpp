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

// Shows the messages of the run in message boxes.
class TDialogMessages final : public TMessageSink
{
public:
    explicit TDialogMessages(Dialogs& dialogs) : dialogs_(dialogs) {}
    void Message(std::string_view text) override { dialogs_.ShowMessage(text); }

private:
    Dialogs& dialogs_;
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
    messages_ = std::make_unique<TDialogMessages>(*dialogs_);
    session_ = std::make_unique<TSession>(paths_, *messages_, clock_);
    // The caption.
    setWindowTitle(ToQ(Format(kMainCaption, GetVersionString("FileVersion"))));
    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    QAction* exitAction = fileMenu->addAction(tr("E&xit"));
    exitAction->setObjectName("acExit");
    exitAction->setShortcut(QKeySequence::Quit);
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName("Help");

    // Text styles, with defaults from the window's font for those the file leaves out.
    TFontDesc windowFont;
    windowFont.name = FromQ(font().family());
    windowFont.size = font().pointSize() > 0 ? font().pointSize() : 8;
    session_->LoadStyles(windowFont);
    // The two comparers join here with their views.
    // The sibling integration's menu in front of "Help", and the roster it finds.
    if (options.registry) {
        registry_ = options.registry;
    } else {
        ownRegistry_ = CreateSystemRegistry();
        registry_ = ownRegistry_.get();
    }
    menuBuilder_ = std::make_unique<TQtMenuBuilder>(menuBar());
    opener_ = std::make_unique<TQtOpener>();
    qor_ = std::make_unique<TQorintegrator>(*registry_, opener_.get(), messages_.get());
    qor_->BuildMenu(menuBuilder_.get(), "Help", session_->ConfigFile().string(), options.registerSelf,
                    options.executablePath);
    session_->OpenRoster(qor_->RosterkeepFolder());
    qor_->AddAction("Reload Character Data", [this] { ReloadCharacterData(); });
    fit_ = std::make_unique<TFit>(&session_->Data().effects, clock_);
    fit_->AskSave = [this] { return AskSaveSetup(); };

    // The character list: "no skills" and the roster's visible characters.
    QToolBar* bar = addToolBar(tr("Characters"));
    bar->setObjectName("characterBar");
    charList_ = new QComboBox(bar);
    charList_->setObjectName("charList");
    charList_->setMinimumContentsLength(24);
    bar->addWidget(charList_);
    connect(charList_, &QComboBox::currentIndexChanged, this, [this](int i) { SelectCharacter(i); });

    // The views: the tabs on the left, the shipyard (the fitting view's host) on the right.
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
    session_->WriteLog(text);
}

bool TMainWindow::PlaceFromConfig()
{
    TIniFile ini(session_->ConfigFile());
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
    // The ships tab is in front while loading.
    tabs_->setCurrentIndex(1);
    loadingCharacters_ = false;
    repaint();
    // The data steps (skill effects and their linking join them with the effects file).
    TWindowReporter reporter(*this, *messages_);
    Data().modules.progress = [this](std::string_view text, int done, int total) { ShowProgress(text, done, total); };
    session_->LoadData(reporter);
    // Settings, favourites.
    ReadConfig();
    ShowStatus("loading favorites");
    session_->LoadFavourites();
    // The character list, with the roster's pilots when the sibling application is installed;
    // the ship tree of the active tab and the set-up library are filled here by their views.
    ShowStatus("initializing");
    if (!qor_->RosterkeepFolder().empty())
        ReloadCharacterData();
    else
        FillCharacterList();
    ShowStatus("done");
    // The fit of the last run.
    const auto autosave = paths_.UserFile("autosave.xml");
    std::error_code ec;
    if (Config().loadKitOnStartup && std::filesystem::exists(autosave, ec)) {
        session_->LoadSetup(*fit_, autosave);
    }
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

void TMainWindow::ReloadCharacterData()
{
    loadingCharacters_ = true;
    session_->ReloadRoster();
    FillCharacterList();
    loadingCharacters_ = false;
}

void TMainWindow::FillCharacterList()
{
    const TCharacter* selected = fit_->SelectedCharacter();
    characterList_ = session_->CharacterList();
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
    // The autosave; an empty shipyard leaves none behind, so it stays empty next time.
    if (Config().loadKitOnStartup) {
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
    // Clear the shipyard; Cancel in its save question keeps the window open.
    if (!fit_->SetShip(nullptr)) {
        event->ignore();
        return;
    }
    // The settings, from the live window.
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
