// The fits open in tabs over the fitting view. The fit shown is the window's one fit, which every
// view follows; the others wait as they were left (what they hold, what was last saved, their file
// and their own undo steps) and come back when their tab is chosen.

#include "shell/main_window.h"

#include "formats/setup_file.h"
#include "shell/commands.h"
#include "ui/fit_bridge.h"
#include "ui/fit_form.h"
#include "ui/qt_text.h"

#include <QHBoxLayout>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>

namespace kh {

namespace fs = std::filesystem;

namespace {

// Where the session keeps the fit of a tab between runs: the first tab's where a single fit always
// went.
fs::path AutosaveOf(const AppPaths& paths, size_t tab)
{
    return paths.UserFile(tab == 0 ? std::string("autosave.xml") : "autosave-" + std::to_string(tab + 1) + ".xml");
}

constexpr size_t kMostOpenFits = 64;

} // namespace

TMainWindow::TParkedFit TMainWindow::EmptyParkedFit()
{
    TParkedFit parked;
    parked.history = std::make_unique<TFitHistory>(*fit_);
    return parked;
}

void TMainWindow::BuildFitTabs(QVBoxLayout& layout)
{
    auto* row = new QWidget;
    row->setObjectName("fitTabRow");
    auto* across = new QHBoxLayout(row);
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(2);
    fitTabs_ = new QTabBar(row);
    fitTabs_->setObjectName("fitTabs");
    fitTabs_->setDocumentMode(true);
    fitTabs_->setTabsClosable(true);
    fitTabs_->setMovable(true);
    fitTabs_->setExpanding(false);
    fitTabs_->setElideMode(Qt::ElideRight);
    fitTabs_->setUsesScrollButtons(true);
    across->addWidget(fitTabs_, 1);
    auto* add = new QToolButton(row);
    add->setObjectName("btnNewFitTab");
    add->setText("+");
    add->setAutoRaise(true);
    add->setToolTip("a new fit in a tab of its own (Ctrl+T)");
    across->addWidget(add);
    layout.addWidget(row);
    fitTabRow_ = row;

    parked_.push_back(EmptyParkedFit());
    fitTabs_->addTab(QString());
    UpdateFitTabText();
    connect(add, &QToolButton::clicked, this, [this] { NewFitTab(); });
    connect(fitTabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (!switchingFits_ && index >= 0 && index != shownFit_)
            SelectFitTab(index);
    });
    connect(fitTabs_, &QTabBar::tabCloseRequested, this, [this](int index) { CloseFitTab(index); });
    connect(fitTabs_, &QTabBar::tabMoved, this, [this](int from, int to) {
        TParkedFit moved = std::move(parked_[static_cast<size_t>(from)]);
        parked_.erase(parked_.begin() + from);
        parked_.insert(parked_.begin() + to, std::move(moved));
        shownFit_ = fitTabs_->currentIndex();
    });
    // The shown tab's caption follows its fit: its name, and a star while it is not saved.
    for (auto signal : {&TFitBridge::recalculated, &TFitBridge::nameChanged, &TFitBridge::shipChanged})
        connect(bridge_.get(), signal, this, [this] { UpdateFitTabText(); });
    // One fit needs no tabs: the bar shows once a second is open.
    row->setVisible(false);
}

int TMainWindow::FitTabCount() const
{
    return fitTabs_->count();
}

int TMainWindow::CurrentFitTab() const
{
    return shownFit_;
}

void TMainWindow::UpdateFitTabText()
{
    if (!fitTabs_ || shownFit_ < 0 || shownFit_ >= fitTabs_->count())
        return;
    const QString name = fit_->ActiveShip() ? ToQ(fit_->ShownName()) : QStringLiteral("empty shipyard");
    fitTabs_->setTabText(shownFit_, fit_->Modified() ? name + " *" : name);
    fitTabs_->setTabToolTip(shownFit_,
                            fitFile_.empty() ? name + " (saved in no file yet)" : name + "\n" + ToQ(fitFile_.string()));
}

void TMainWindow::ParkShownFit()
{
    TParkedFit& parked = parked_[static_cast<size_t>(shownFit_)];
    parked.state = fit_->State();
    parked.saved = fit_->SavedState();
    parked.file = fitFile_;
    history_->SwapSteps(*parked.history);
}

void TMainWindow::ShowParkedFit(int index)
{
    shownFit_ = index;
    TParkedFit& parked = parked_[static_cast<size_t>(index)];
    fit_->Restore(parked.state);
    fit_->SetSavedState(parked.saved);
    // After the fit: another ship clears the file of the fit shown.
    fitFile_ = parked.file;
    history_->SwapSteps(*parked.history);
    switchingFits_ = true;
    fitTabs_->setCurrentIndex(index);
    switchingFits_ = false;
    UpdateFitTabText();
    fitTabRow_->setVisible(fitTabs_->count() > 1);
    commands_->Update();
}

void TMainWindow::SelectFitTab(int index)
{
    if (index < 0 || index >= fitTabs_->count() || index == shownFit_)
        return;
    LeaveSimulation();
    ParkShownFit();
    ShowParkedFit(index);
}

void TMainWindow::NewFitTab()
{
    if (parked_.size() >= kMostOpenFits) {
        dialogs_->ShowMessage("at most " + std::to_string(kMostOpenFits) + " fits are open at once");
        return;
    }
    LeaveSimulation();
    ParkShownFit();
    parked_.insert(parked_.begin() + shownFit_ + 1, EmptyParkedFit());
    switchingFits_ = true;
    fitTabs_->insertTab(shownFit_ + 1, QString());
    switchingFits_ = false;
    ShowParkedFit(shownFit_ + 1);
}

bool TMainWindow::CloseFitTab(int index)
{
    if (index < 0 || index >= fitTabs_->count())
        return false;
    LeaveSimulation();
    SelectFitTab(index);
    if (fit_->Modified() && AskSaveSetup() == TSaveAnswer::Cancel)
        return false;
    if (fitTabs_->count() == 1) {
        // The last tab stays, empty: the shipyard cleared without asking again.
        fit_->Restore(TFitState{});
        fit_->MarkSaved();
        history_->Clear();
        fitFile_.clear();
        UpdateFitTabText();
        commands_->Update();
        return true;
    }
    // The closed fit's steps go with it; the neighbour's come into the fit's history.
    parked_.erase(parked_.begin() + index);
    history_->Clear();
    switchingFits_ = true;
    fitTabs_->removeTab(index);
    switchingFits_ = false;
    ShowParkedFit(std::min(index, fitTabs_->count() - 1));
    return true;
}

bool TMainWindow::OpenSetupInNewTab(const fs::path& file, bool own)
{
    // A fit open already is shown where it is.
    std::error_code ec;
    for (int i = 0; own && i < fitTabs_->count(); ++i) {
        const fs::path& held = i == shownFit_ ? fitFile_ : parked_[static_cast<size_t>(i)].file;
        if (!held.empty() && fs::equivalent(held, file, ec)) {
            SelectFitTab(i);
            return true;
        }
    }
    const int before = shownFit_;
    NewFitTab();
    if (shownFit_ == before)
        return false; // no room for another
    if (OpenSetupFile(file, own))
        return true;
    CloseFitTab(shownFit_);
    return false;
}

std::unique_ptr<TFit> TMainWindow::NewFitBeside() const
{
    auto other = std::make_unique<TFit>(&session_->Data().effects, session_->Data().gameRules.get(), clock_);
    other->SetCharacter(fit_->SelectedCharacter());
    return other;
}

std::vector<std::shared_ptr<const TFit>> TMainWindow::OpenFits() const
{
    std::vector<std::shared_ptr<const TFit>> fits;
    for (int i = 0; i < fitTabs_->count(); ++i) {
        if (i == shownFit_) {
            fits.emplace_back(std::shared_ptr<const TFit>(), fit_.get()); // the window's own, not owned
            continue;
        }
        const TParkedFit& parked = parked_[static_cast<size_t>(i)];
        if (!parked.state.ship)
            continue;
        std::shared_ptr<TFit> other = NewFitBeside();
        other->Restore(parked.state);
        fits.push_back(std::move(other));
    }
    return fits;
}

bool TMainWindow::AskSaveOpenFits()
{
    const int shown = shownFit_;
    for (int i = 0; i < fitTabs_->count(); ++i) {
        const bool modified = i == shownFit_
                                  ? fit_->Modified()
                                  : parked_[static_cast<size_t>(i)].state.ship &&
                                        parked_[static_cast<size_t>(i)].state != parked_[static_cast<size_t>(i)].saved;
        if (!modified)
            continue;
        SelectFitTab(i); // the player sees the fit they are asked about
        if (AskSaveSetup() == TSaveAnswer::Cancel)
            return false;
    }
    SelectFitTab(shown);
    return true;
}

void TMainWindow::CloseOtherFitTabs()
{
    TParkedFit shown = std::move(parked_[static_cast<size_t>(shownFit_)]);
    parked_.clear();
    parked_.push_back(std::move(shown));
    switchingFits_ = true;
    for (int i = fitTabs_->count() - 1; i >= 0; --i)
        if (i != shownFit_)
            fitTabs_->removeTab(i);
    switchingFits_ = false;
    shownFit_ = 0;
    fitTabRow_->setVisible(false);
    UpdateFitTabText();
}

void TMainWindow::RestoreOpenFits()
{
    const auto& more = Config().moreFits;
    for (size_t i = 0; i < more.size() && parked_.size() < kMostOpenFits; ++i) {
        const fs::path autosave = AutosaveOf(paths_, i + 1);
        std::error_code ec;
        if (!fs::exists(autosave, ec))
            continue;
        std::unique_ptr<TFit> other = NewFitBeside();
        session_->LoadSetup(*other, autosave);
        if (!other->ActiveShip())
            continue;
        TParkedFit parked = EmptyParkedFit();
        parked.state = other->State();
        parked.saved = more[i].saved ? parked.state : TFitState{};
        parked.file = more[i].file.empty() ? fs::path() : AppPaths::FromStoredPath(more[i].file);
        parked_.push_back(std::move(parked));
        switchingFits_ = true;
        fitTabs_->addTab(ToQ(other->ShownName()) + (more[i].saved ? "" : " *"));
        switchingFits_ = false;
    }
    fitTabRow_->setVisible(fitTabs_->count() > 1);
    UpdateFitTabText();
    // The tab that was shown comes to the front.
    if (Config().shownFit > 0 && Config().shownFit < fitTabs_->count())
        SelectFitTab(Config().shownFit);
}

bool TMainWindow::RememberOpenFits()
{
    // The first tab's fit goes where a single fit always went; the others after it, in order.
    std::vector<TAppConfig::TOpenFitMemo> more;
    bool written = true;
    std::string why;
    for (int i = 0; i < fitTabs_->count(); ++i) {
        const bool shown = i == shownFit_;
        const TParkedFit& parked = parked_[static_cast<size_t>(i)];
        std::unique_ptr<TFit> held;
        const TFit* fit = fit_.get();
        if (!shown) {
            held = NewFitBeside();
            held->Restore(parked.state);
            held->SetSavedState(parked.saved);
            fit = held.get();
        }
        const fs::path& file = shown ? fitFile_ : parked.file;
        if (i == 0) {
            Config().fitFile = file.string();
            Config().fitSaved = !fit->Modified();
        } else {
            if (!fit->ActiveShip())
                continue; // an empty tab does not come back
            more.push_back({file.string(), !fit->Modified()});
        }
        if (!Config().loadKitOnStartup)
            continue;
        const fs::path autosave = AutosaveOf(paths_, i == 0 ? 0 : more.size());
        std::error_code ec;
        if (!fit->ActiveShip())
            fs::remove(autosave, ec); // an empty shipyard leaves none behind, so it stays empty
        else if (written && !WriteSetupFile(*fit, autosave, &why))
            written = false;
    }
    Config().shownFit = 0;
    for (int i = 0, kept = 0; i < fitTabs_->count(); ++i) {
        const bool keeps = i == 0 || (i == shownFit_ ? fit_->ActiveShip() : parked_[static_cast<size_t>(i)].state.ship);
        if (i == shownFit_ && keeps)
            Config().shownFit = kept;
        kept += keeps ? 1 : 0;
    }
    Config().moreFits = Config().loadKitOnStartup ? std::move(more) : std::vector<TAppConfig::TOpenFitMemo>{};
    // The fits of tabs closed since are not brought back.
    std::error_code ec;
    for (size_t i = Config().moreFits.size() + 1; i < kMostOpenFits; ++i)
        fs::remove(AutosaveOf(paths_, i), ec);
    if (!written)
        dialogs_->ShowMessage(why);
    return written;
}

} // namespace kh
