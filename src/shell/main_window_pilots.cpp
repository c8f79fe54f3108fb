// The main window's characters of the player's own: made, imported, edited, renamed and deleted;
// their implants; the training plan of the fit (or of several set-ups) as the game takes it.

#include "shell/main_window.h"

#include "browsers/ammo/ammo_form.h"
#include "browsers/modules/module_tree_form.h"
#include "characters/own_characters.h"
#include "common/file_io.h"
#include "fit/requirements.h"
#include "ui/dialogs.h"
#include "ui/qt_text.h"
#include "ui/skill_queue_form.h"
#include "ui/skills_editor.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>

#include <filesystem>

namespace kh {

// Keeps the player's own characters and the training plans made from them. Creating, importing,
// editing, renaming and giving implants each change a character through the session's store of own
// characters, then pass it to ShowOwnCharacter, which refills the list, selects it and recomputes
// the fit. Previews in the module and ammo forms read the pilot, so they are stopped before skills
// or implants change and before a character is deleted. Training plans work the other way: they
// read the selected pilot and one or more fits, and change neither.
TCharacter* TMainWindow::SelectedOwnCharacter() const
{
    // The selected pilot counts as own only if the store's entry of that name is this same object;
    // a pilot that merely shares a name with an own character gives null.
    TCharacter* c = SelectedPilot();
    return c && session_->OwnCharacters().Find(c->name) == c ? c : nullptr;
}

void TMainWindow::ShowOwnCharacter(const TCharacter* character)
{
    // The list is refilled first, so the search below runs over current entries. It matches by
    // pointer, not caption, which still works just after a rename.
    FillCharacterList();
    for (size_t i = 0; i < characterList_.size(); ++i)
        if (characterList_[i].character == character)
            SelectCharacter(static_cast<int>(i));
    // Its skills or implants may be new: the fit is computed again.
    fit_->Recalculate();
}

// One path for both commands: without copySelected, from stays null, the name box starts empty and
// Create gets no character to copy.
void TMainWindow::NewCharacter(bool copySelected)
{
    const TCharacter* from = copySelected ? SelectedPilot() : nullptr;
    if (copySelected && !from) {
        dialogs_->ShowMessage("Select the character to copy first (\"all skills 4\" gives every skill at 4).");
        return;
    }
    std::string name = from ? from->name + " (copy)" : std::string();
    if (!dialogs_->InputBox(from ? "Copy character" : "New character", "the character's name", name))
        return;
    std::string why;
    const TCharacter* made = session_->OwnCharacters().Create(name, 0, from, &why);
    if (!made) {
        dialogs_->ShowMessage(why);
        return;
    }
    ShowOwnCharacter(made);
}

bool TMainWindow::ImportSkills(const std::string& name, std::string_view text)
{
    // The text is parsed before any character is looked up or made, so unreadable input changes
    // nothing.
    const TSkillImport read = ReadSkills(text, Data().skills);
    if (!read.Ok()) {
        dialogs_->ShowMessage("The skills were not imported: " + read.error);
        return false;
    }
    TOwnCharacters& own = session_->OwnCharacters();
    std::string why;
    // An own character of this name is updated in place; a new one is made only when none is
    // found.
    TCharacter* c = own.Find(name);
    if (!c && !(c = own.Create(name, 0, nullptr, &why))) {
        dialogs_->ShowMessage(why);
        return false;
    }
    moduleForm_->StopPreview(); // it reads the pilot's skills
    ammoForm_->StopPreview();
    SetSkillLevels(*c, read.skills);
    if (!own.Save(*c, &why)) {
        dialogs_->ShowMessage(why);
        return false;
    }
    ShowOwnCharacter(c);
    if (!read.unknown.empty()) {
        std::string list;
        // At most ten unknown lines are shown: with 13 of them, ten are listed, followed by "and 3
        // more". They don't make the import fail.
        for (size_t i = 0; i < read.unknown.size() && i < 10; ++i)
            list += "\n" + read.unknown[i];
        if (read.unknown.size() > 10)
            list += "\nand " + std::to_string(read.unknown.size() - 10) + " more";
        messages_->Message(std::to_string(read.skills.size()) + " skills imported into " + c->name +
                               "; these lines named no skill the data knows:" + list,
                           TMessageKind::Information);
    }
    return true;
}

// With an empty file the dialog opens without text read in; a dropped file arrives here with its
// path and is read before the dialog shows.
void TMainWindow::ImportSkillsDialog(const std::string& file)
{
    const TCharacter* own = SelectedOwnCharacter();
    TSkillImportDialog dialog(own ? ToQ(own->name) : QString(), *dialogs_, this);
    if (!file.empty()) {
        if (!dialog.ReadFile(file))
            return;
        // The file's name serves as the character's name only when no own character is selected:
        // "Pilot.txt" suggests "Pilot".
        if (!own)
            dialog.NameEdit()->setText(ToQ(std::filesystem::path(file).stem().string()));
    }
    if (dialog.exec() == QDialog::Accepted)
        ImportSkills(FromQ(dialog.NameEdit()->text()), FromQ(dialog.TextEdit()->toPlainText()));
}

void TMainWindow::EditSkills()
{
    TCharacter* c = SelectedOwnCharacter();
    if (!c) {
        dialogs_->ShowMessage("Only characters of your own are edited: make one (Characters > New or Copy) first.");
        return;
    }
    TSkillsEditor editor(*c, *dialogs_, this);
    // The levels are taken from the editor only when it is accepted; cancelling applies none.
    if (editor.exec() == QDialog::Accepted)
        ApplySkillLevels(*c, editor.Levels().Levels());
}

bool TMainWindow::ApplySkillLevels(TCharacter& c, const std::vector<TSkillLevel>& levels)
{
    moduleForm_->StopPreview(); // it reads the pilot's skills
    ammoForm_->StopPreview();
    SetSkillLevels(c, levels);
    std::string why;
    if (!session_->OwnCharacters().Save(c, &why)) {
        dialogs_->ShowMessage(why);
        return false;
    }
    ShowOwnCharacter(&c);
    return true;
}

void TMainWindow::RenameCharacter()
{
    TCharacter* c = SelectedOwnCharacter();
    if (!c)
        return;
    std::string name = c->name;
    std::string why;
    // Cancelling the box skips Rename, so a message appears only when a rename was tried and
    // refused.
    if (dialogs_->InputBox("Rename character", "the character's new name", name) &&
        !session_->OwnCharacters().Rename(*c, name, &why))
        dialogs_->ShowMessage(why);
    ShowOwnCharacter(c);
}

void TMainWindow::DeleteCharacter()
{
    TCharacter* c = SelectedOwnCharacter();
    if (!c || !dialogs_->AskYesNo("Delete the character \"" + c->name + "\" and its file?"))
        return;
    // The fit (and a preview) let go of it before it goes.
    moduleForm_->StopPreview();
    ammoForm_->StopPreview();
    // The fit must drop its pointer before Remove. After that c is not used again, so the list is
    // refilled directly, not through ShowOwnCharacter.
    fit_->SetCharacter(nullptr);
    std::string why;
    if (!session_->OwnCharacters().Remove(*c, &why))
        dialogs_->ShowMessage(why);
    FillCharacterList();
}

void TMainWindow::GiveFitImplantsToPilot()
{
    TCharacter* c = SelectedOwnCharacter();
    if (!c) {
        dialogs_->ShowMessage("Implants are kept on characters of your own: select one first.");
        return;
    }
    // The fit's implants go into the pilot's head (none: the pilot's are taken out), and the fit
    // is left without its own, so that it shows the pilot's.
    moduleForm_->StopPreview(); // it reads the pilot's implants
    ammoForm_->StopPreview();
    c->implantItems.clear();
    // A copy of the list, since the loop further down removes these same implants from the fit's
    // body while walking it.
    const std::vector<const TModule*> implants = fit_->Body().implants;
    for (const TModule* m : implants)
        PutImplant(*c, m);
    std::string why;
    // The fit's implants are removed only after the save succeeded; on failure the fit keeps them.
    if (!session_->OwnCharacters().Save(*c, &why)) {
        dialogs_->ShowMessage(why);
        return;
    }
    history_->Run([&] {
        for (const TModule* m : implants)
            fit_->RemoveFromBody(m);
    });
    ShowOwnCharacter(c);
}

std::string TMainWindow::TrainingPlan()
{
    return SkillPlanText(BuildRequirementQueue(SelectedPilot(), *fit_));
}

void TMainWindow::CopyTrainingPlan()
{
    // An empty plan has two causes, told apart by whether a pilot is selected.
    const std::string plan = TrainingPlan();
    if (plan.empty()) {
        dialogs_->ShowMessage(SelectedPilot() ? "The pilot has every skill the fit needs."
                                              : "Select a character to plan the training of.");
        return;
    }
    QGuiApplication::clipboard()->setText(ToQ(plan));
}

void TMainWindow::PlanForSetups()
{
    TCharacter* pilot = SelectedPilot();
    if (!pilot) {
        dialogs_->ShowMessage("Select a character to plan the training of.");
        return;
    }
    const std::vector<std::string> files =
        dialogs_->OpenFileNames("Set-ups to plan the training for", paths_.WritableDir().string(), "set-ups (*.xml)");
    if (files.empty())
        return;
    // fits owns the loaded set-ups while all holds plain pointers for the queue builder. Moving a
    // unique_ptr doesn't move the fit it owns, so those pointers stay valid.
    std::vector<std::unique_ptr<TFit>> fits;
    std::vector<const TFit*> all;
    for (const std::string& file : files) {
        std::string why;
        std::unique_ptr<TFit> f = LoadFitBeside(file, &why);
        // One set-up that can't be loaded ends the whole plan, so none is written that silently
        // leaves a fit out.
        if (!f) {
            dialogs_->ShowMessage(why + "; the plan is not made");
            return;
        }
        all.push_back(f.get());
        fits.push_back(std::move(f));
    }
    // A single queue covers all the chosen set-ups together.
    const std::string plan = SkillPlanText(BuildRequirementQueue(pilot, all));
    const std::string out =
        dialogs_->SaveFileName("Save the training plan", paths_.WritableDir().string(), "skill plans (*.txt)");
    std::string why;
    // Cancelling the save dialog gives an empty name: nothing is written, and the page is still
    // refreshed below.
    if (!out.empty() && !WriteFileAtomic(out, plan, &why))
        dialogs_->ShowMessage(why);
    // The requirements page shows the fit's queue again.
    queueForm_->Show(BuildRequirementQueue(pilot, *fit_));
}

// Returning true makes the window's event filter stop the event there; false lets it go on to
// normal handling.
bool TMainWindow::CharacterListDrop(QEvent* e)
{
    // A file dropped onto the character list: its skills imported.
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
        // Qt's drag enter and drag move events both derive from QDropEvent, so one cast serves
        // them.
        auto* d = static_cast<QDropEvent*>(e);
        if (d->mimeData()->hasUrls()) {
            d->acceptProposedAction();
            return true;
        }
    } else if (e->type() == QEvent::Drop) {
        auto* d = static_cast<QDropEvent*>(e);
        const QList<QUrl> urls = d->mimeData()->urls();
        // Only the first URL counts, and it must be a local file: dropping three files imports
        // from the first alone.
        if (!urls.isEmpty() && urls.front().isLocalFile()) {
            d->acceptProposedAction();
            ImportSkillsDialog(FromQ(urls.front().toLocalFile()));
            return true;
        }
    }
    return false;
}

} // namespace kh
