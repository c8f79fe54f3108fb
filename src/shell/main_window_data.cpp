// Tools > "Update Game Data": the data converters on a static data export the player downloaded,
// on a thread of their own (a couple of minutes), their steps in the status bar; the data is used
// from the next start.

#include "shell/main_window.h"

#include "session/game_data_update.h"
#include "shell/commands.h"
#include "ui/qt_text.h"

namespace kh {

void TMainWindow::UpdateGameDataWithDialog(const std::string& chosen)
{
    if (dataUpdate_.joinable()) {
        dialogs_->ShowMessage("the game data is being updated already");
        return;
    }
    const std::string file = !chosen.empty() ? chosen
                                             : dialogs_->OpenFileName("Update Game Data: the game's static data export",
                                                                      "", "static data exports (*.zip);;all files (*)");
    if (file.empty())
        return;
    ShowStatus("game data: starting the converters");
    dataUpdate_ = std::thread([this, paths = paths_, file] {
        const TGameDataUpdate u = UpdateGameData(paths, file, {}, [this](const std::string& step) {
            QMetaObject::invokeMethod(
                this, [this, step] { ShowStatus(ToQ("game data: " + step)); }, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(
            this, [this, u] { DataUpdateEnded(u); }, Qt::QueuedConnection);
    });
    commands_->Update();
}

void TMainWindow::DataUpdateEnded(const TGameDataUpdate& update)
{
    if (dataUpdate_.joinable())
        dataUpdate_.join();
    commands_->Update();
    ShowStatus(update.ok ? ToQ("game data " + update.name + ": in use from the next start") : QString());
    std::string text =
        update.ok ? "The game data " + update.name + " is ready:\n" : "The game data was not updated: " + update.why;
    for (const std::string& line : update.report)
        text += line + "\n";
    dialogs_->ShowMessage(text);
}

} // namespace kh
