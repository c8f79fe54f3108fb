#pragma once

#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace kh {

enum class TAnswer
{
    Yes,
    No,
    Cancel
};

// Every message and question the program shows goes through this, so views can be tested with
// a scripted stand-in.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    virtual void ShowMessage(std::string_view text) = 0;
    virtual TAnswer AskYesNoCancel(std::string_view text) = 0;
    virtual bool AskYesNo(std::string_view text) = 0;
    // False when the user cancels; `value` holds the initial text and then the answer.
    virtual bool InputBox(std::string_view caption, std::string_view prompt, std::string& value) = 0;
    // Empty when the user cancels. `filter` uses Qt's "Name (*.ext)" form.
    virtual std::string OpenFileName(std::string_view caption, std::string_view dir, std::string_view filter) = 0;
    virtual std::string SaveFileName(std::string_view caption, std::string_view dir, std::string_view filter) = 0;
    // Several files (none when the user cancels); by default the one file of OpenFileName.
    virtual std::vector<std::string> OpenFileNames(std::string_view caption, std::string_view dir,
                                                   std::string_view filter)
    {
        std::string one = OpenFileName(caption, dir, filter);
        return one.empty() ? std::vector<std::string>{} : std::vector<std::string>{std::move(one)};
    }
};

// Message boxes and file dialogs of Qt, parented to a window.
class TQtDialogs final : public Dialogs
{
public:
    explicit TQtDialogs(QWidget* parent) : parent_(parent) {}
    void ShowMessage(std::string_view text) override;
    TAnswer AskYesNoCancel(std::string_view text) override;
    bool AskYesNo(std::string_view text) override;
    bool InputBox(std::string_view caption, std::string_view prompt, std::string& value) override;
    std::string OpenFileName(std::string_view caption, std::string_view dir, std::string_view filter) override;
    std::string SaveFileName(std::string_view caption, std::string_view dir, std::string_view filter) override;
    std::vector<std::string> OpenFileNames(std::string_view caption, std::string_view dir,
                                           std::string_view filter) override;

private:
    QWidget* parent_;
};

} // namespace kh
