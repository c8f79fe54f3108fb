// The main window's fits: where they are saved and opened ("My fits", the player's own folder),
// the save question, and the session a start brings back (the open fit, saved or not, and the
// character chosen).

#include "shell/main_window.h"

#include "browsers/library/my_fits_form.h"
#include "catalogue/my_fits.h"
#include "common/file_io.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "ui/damage_graph_form.h"
#include "ui/dialogs.h"
#include "ui/fit_comparison_form.h"
#include "ui/fit_form.h"
#include "ui/qt_text.h"

#include <QTabBar>

#include <memory>
#include <system_error>

namespace kh {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSetupFilter = "ship templates (*.xml);;all files (*.*)";

// A file name with ".xml" at its end, as the Load dialog's filter shows it.
fs::path WithXml(fs::path file)
{
    std::string ext = file.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".xml")
        file += ".xml";
    return file;
}

} // namespace

fs::path TMainWindow::FitsFolder() const
{
    const fs::path dir = paths_.FitsDir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

TSaveAnswer TMainWindow::AskSaveSetup()
{
    switch (dialogs_->AskYesNoCancel(kSaveQuestion)) {
    case TAnswer::Yes:
        if (!SaveSetup())
            return TSaveAnswer::Cancel;
        return TSaveAnswer::Yes;
    case TAnswer::No:
        return TSaveAnswer::No;
    default:
        return TSaveAnswer::Cancel;
    }
}

bool TMainWindow::NameFitIfUnnamed()
{
    if (!fit_->Name().empty())
        return true;
    std::string name = fit_->ShownName();
    if (!dialogs_->InputBox("Save fit", "the fit's name", name))
        return false;
    history_->Run([&] { fit_->SetName(name); });
    return true;
}

bool TMainWindow::SaveSetup()
{
    if (!fit_->ActiveShip()) {
        dialogs_->ShowMessage(kNoActiveShip);
        return false;
    }
    // A fit opened from the player's own file goes back there; a new one into My fits under its
    // name, beside any other of that name.
    fs::path file = fitFile_;
    if (file.empty()) {
        if (!NameFitIfUnnamed())
            return false;
        file = FreeFitFile(FitsFolder(), fit_->Name());
    }
    return SaveSetupTo(file);
}

bool TMainWindow::SaveSetupWithDialog()
{
    if (!fit_->ActiveShip()) {
        dialogs_->ShowMessage(kNoActiveShip);
        return false;
    }
    if (!NameFitIfUnnamed())
        return false;
    const fs::path suggested = fitFile_.empty() ? FitsFolder() / (FitFileName(fit_->Name()) + ".xml") : fitFile_;
    const std::string chosen = dialogs_->SaveFileName("Save Ship Template", suggested.string(), kSetupFilter);
    if (chosen.empty())
        return false;
    return SaveSetupTo(WithXml(chosen));
}

bool TMainWindow::SaveSetupTo(const fs::path& file)
{
    std::string why;
    if (!SaveSetupFile(*fit_, file, &why)) {
        dialogs_->ShowMessage(why);
        return false;
    }
    fitFile_ = file;
    UpdateFitTabText(); // saved: the star goes
    if (myFits_)
        myFits_->Rebuild();
    return true;
}

void TMainWindow::LoadSetupWithDialog()
{
    const std::string file = dialogs_->OpenFileName(
        "Load Ship Template", (fitFile_.empty() ? FitsFolder() : fitFile_).string(), kSetupFilter);
    if (file.empty())
        return;
    OpenSetupFile(file, true);
}

bool TMainWindow::OpenSetupFile(const fs::path& file, bool own)
{
    LeaveSimulation();
    bool applied = false;
    history_->Do([&] {
        const TLoadSetupResult r = session_->LoadSetup(*fit_, file);
        // A file read only in part is reported by the session.
        if (r.code == kResultFileMissing)
            dialogs_->ShowMessage(file.string() + ": " + r.why);
        applied = r.applied;
        return r.applied;
    });
    // The fit's own file, to save it back to; a starter set-up is read only: saved, it goes to My fits.
    if (applied)
        fitFile_ = own ? file : fs::path();
    return applied;
}

void TMainWindow::MyFitFileChanged(const fs::path& from, const fs::path& to, const std::string& name)
{
    // A fit waiting in another tab follows its file as the shown one does.
    for (size_t i = 0; i < parked_.size(); ++i) {
        TParkedFit& parked = parked_[i];
        if (static_cast<int>(i) == shownFit_ || parked.file.empty() || parked.file != from)
            continue;
        parked.file = to;
        const bool saved = parked.state.ship && parked.state == parked.saved;
        if (to.empty()) {
            parked.saved = {};
            if (const QString text = fitTabs_->tabText(static_cast<int>(i)); !text.endsWith(" *"))
                fitTabs_->setTabText(static_cast<int>(i), text + " *");
            continue;
        }
        parked.state.name = name;
        if (saved)
            parked.saved = parked.state;
        fitTabs_->setTabText(static_cast<int>(i), ToQ(name) + (saved ? "" : " *"));
    }
    if (fitFile_.empty() || from != fitFile_)
        return;
    fitFile_ = to;
    const bool saved = !fit_->Modified();
    if (to.empty()) {
        fit_->MarkUnsaved(); // its file is gone: the fit is saved nowhere now
        return;
    }
    fit_->SetName(name);
    if (saved)
        fit_->MarkSaved();
}

void TMainWindow::RestoreSession()
{
    const auto autosave = paths_.UserFile("autosave.xml");
    std::error_code ec;
    if (Config().loadKitOnStartup && fs::exists(autosave, ec)) {
        session_->LoadSetup(*fit_, autosave);
        // The autosave is the window's, not the player's save: the fit is as saved as it was.
        if (!Config().fitSaved)
            fit_->MarkUnsaved();
        fitFile_ = Config().fitFile.empty() ? fs::path() : AppPaths::FromStoredPath(Config().fitFile);
    }
    if (Config().loadKitOnStartup)
        RestoreOpenFits();
    for (size_t i = 0; i < characterList_.size(); ++i)
        if (!Config().character.empty() && characterList_[i].caption == Config().character)
            SelectCharacter(static_cast<int>(i));
}

bool TMainWindow::RememberSession()
{
    Config().character.clear();
    for (const TCharacterChoice& c : characterList_)
        if (c.character == fit_->SelectedCharacter())
            Config().character = c.caption;
    // The autosaves (an empty shipyard leaves none behind, so it stays empty next time).
    return RememberOpenFits();
}

} // namespace kh

namespace kh {

void TMainWindow::ShowDamageGraphs()
{
    if (!damageGraph_) {
        damageGraph_ = new TDamageGraphForm(*fit_, *bridge_, *targets_, *dialogs_, this);
        // A set-up beside the fit, its fit kept with its result.
        damageGraph_->loadSetup = [this](const std::string& file, std::string& name,
                                         std::string* why) -> std::shared_ptr<const TFitResult> {
            struct THeld
            {
                std::unique_ptr<TFit> fit;
                std::shared_ptr<const TFitResult> result;
            };
            auto held = std::make_shared<THeld>();
            if (!(held->fit = LoadFitBeside(file, why)))
                return nullptr;
            name = held->fit->ShownName();
            held->result = held->fit->SharedResult();
            return std::shared_ptr<const TFitResult>(held, held->result.get());
        };
    }
    damageGraph_->show();
    damageGraph_->raise();
    damageGraph_->activateWindow();
}

} // namespace kh

namespace kh {

std::unique_ptr<TFit> TMainWindow::LoadFitBeside(const std::string& file, std::string* why)
{
    std::unique_ptr<TFit> other = NewFitBeside();
    std::string reason;
    const std::optional<std::string> bytes = ReadFileBytes(file, reason, kMostFitBytes);
    if (bytes && LooksLikeFitText(*bytes)) {
        const TFitText text = ReadFitText(*bytes, Data().ships, Data().modules, Data().gameRules.get());
        if (text.ok)
            ApplySetup(*other, text.setup, Data().ships, Data().modules);
        else
            reason = text.error;
    } else if (bytes) {
        session_->LoadSetup(*other, file);
    }
    if (!other->ActiveShip()) {
        *why = file + ": " + (reason.empty() ? std::string("no ship the data knows") : reason);
        return nullptr;
    }
    return other;
}

void TMainWindow::ShowFitComparison()
{
    if (!fitComparison_) {
        fitComparison_ = new TFitComparisonForm(*fit_, *bridge_, *dialogs_, this);
        fitComparison_->loadSetup = [this](const std::string& file, std::string* why) {
            return LoadFitBeside(file, why);
        };
        fitComparison_->openFits = [this] { return OpenFits(); };
    }
    fitComparison_->show();
    fitComparison_->raise();
    fitComparison_->activateWindow();
}

} // namespace kh
