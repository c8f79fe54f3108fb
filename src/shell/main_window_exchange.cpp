// The main window's fits in the forms the game and the web exchange them: a file of many fits
// imported (into My fits, or opened in tabs), the open fits or My fits exported into one file the
// game's fitting manager imports, a fit copied as the DNA chat links carry.

#include "shell/main_window.h"

#include "browsers/library/my_fits_form.h"
#include "catalogue/my_fits.h"
#include "common/file_io.h"
#include "common/format.h"
#include "formats/fit_exchange.h"
#include "formats/setup_file.h"
#include "ui/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTabBar>

namespace kh {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFitsFilter =
    "fits (*.xml *.json *.txt *.eft *.dna);;the game's fitting files (*.xml);;all files (*)";

} // namespace

bool TMainWindow::ImportFits(const std::string& chosen)
{
    const std::string file =
        !chosen.empty() ? chosen : dialogs_->OpenFileName("Import Fits", FitsFolder().string(), kFitsFilter);
    if (file.empty())
        return false;
    std::string why;
    const std::optional<std::string> bytes = ReadFileBytes(file, why, kMostExchangeBytes);
    if (!bytes) {
        dialogs_->ShowMessage(file + ": " + why);
        return false;
    }
    // A set-up file of the program's own opens as Load Ship Template opens it, in a tab of its own.
    if (DetectFitFormat(*bytes) == TFitFormat::SetupFile)
        return OpenSetupInNewTab(file, true);
    TFitsRead read = ReadFits(*bytes, Data().ships, Data().modules, Data().gameRules.get());
    if (!read.error.empty()) {
        dialogs_->ShowMessage(file + ": " + read.error);
        return false;
    }
    std::vector<const TFitText*> fits;
    std::string report;
    for (const TFitText& f : read.fits) {
        if (f.ok)
            fits.push_back(&f);
        else
            report += Format("fit %d: %s\n", static_cast<int>(&f - read.fits.data()) + 1, f.error);
    }
    if (fits.empty()) {
        dialogs_->ShowMessage(file + ":\n" + report);
        return false;
    }
    // Several: into My fits (each a file of its own beside those there, none replaced), or opened.
    bool intoMyFits = false;
    if (fits.size() > 1) {
        const TAnswer answer = dialogs_->AskYesNoCancel(
            Format("%d fits in %s: save them into My fits?\n(No: open each in a tab of its own)",
                   static_cast<int>(fits.size()), fs::path(file).filename().string()));
        if (answer == TAnswer::Cancel)
            return false;
        intoMyFits = answer == TAnswer::Yes;
    }
    int taken = 0;
    for (const TFitText* f : fits) {
        if (intoMyFits) {
            std::unique_ptr<TFit> fit = NewFitBeside();
            std::string left;
            ApplyFitText(*fit, *f, Data().ships, Data().modules, left);
            const std::string name = fit->ShownName();
            if (fit->Name().empty())
                fit->SetName(name);
            const fs::path into = FreeFitFile(FitsFolder(), name);
            if (!SaveSetupFile(*fit, into, &why)) {
                report += name + ": " + why + "\n";
                continue;
            }
            ++taken;
            if (!left.empty())
                report += name + ":\n" + left + "\n";
            continue;
        }
        // The first into the shipyard when it is empty, the others each into a tab of its own.
        if (fit_->ActiveShip() || taken > 0) {
            const int before = CurrentFitTab();
            NewFitTab();
            if (CurrentFitTab() == before) {
                report += Format("%d fits not opened: no room for more tabs\n", static_cast<int>(fits.size()) - taken);
                break;
            }
        }
        LeaveSimulation();
        if (ApplyFitRead(*f, &report))
            ++taken;
    }
    if (intoMyFits && myFits_)
        myFits_->Rebuild();
    if (intoMyFits || !report.empty())
        dialogs_->ShowMessage(
            (intoMyFits ? Format("%d fits saved into My fits (%s)", taken, FitsFolder().string()) : std::string()) +
            (report.empty() ? "" : (intoMyFits ? "\n" : "") + report));
    return taken > 0;
}

bool TMainWindow::ExportFitsForGame(bool myFits)
{
    // The fits held while they are written.
    std::vector<std::shared_ptr<const TFit>> held;
    std::string report;
    if (myFits) {
        for (const TMyFit& f : myFits_->Fits().fits) {
            if (f.starter)
                continue;
            std::string why;
            if (std::unique_ptr<TFit> fit = LoadFitBeside(f.file.string(), &why))
                held.push_back(std::move(fit));
            else
                report += why + "\n";
        }
    } else {
        for (std::shared_ptr<const TFit>& f : OpenFits())
            if (f->ActiveShip())
                held.push_back(std::move(f));
    }
    if (held.empty()) {
        dialogs_->ShowMessage(myFits ? "My fits holds no fit to export" : std::string(kNoActiveShip));
        return false;
    }
    const std::string file = dialogs_->SaveFileName("Export Fits for the Game",
                                                    (FitsFolder() / (myFits ? "my fits.xml" : "fittings.xml")).string(),
                                                    "the game's fitting files (*.xml);;all files (*)");
    if (file.empty())
        return false;
    std::vector<const TFit*> fits;
    for (const auto& f : held)
        fits.push_back(f.get());
    std::string why;
    if (!WriteFileAtomic(file, WriteGameXml(fits), &why)) {
        dialogs_->ShowMessage(file + ": " + why);
        return false;
    }
    if (!report.empty())
        dialogs_->ShowMessage(
            Format("%d fits written into %s; not read:\n%s", static_cast<int>(fits.size()), file, report));
    return true;
}

bool TMainWindow::CopyFitDna()
{
    if (!fit_->ActiveShip()) {
        dialogs_->ShowMessage(kNoActiveShip);
        return false;
    }
    QGuiApplication::clipboard()->setText(ToQ(WriteShipDna(*fit_)));
    return true;
}

} // namespace kh
