#pragma once

#include "ui/dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace kh::test {

// Answers the program's questions from a script; any message or question the test did not
// expect fails it.
class ScriptedDialogs final : public Dialogs
{
public:
    std::deque<std::string> expectedMessages;
    std::deque<TAnswer> answers;
    // The files the open and save dialogs choose, in order.
    std::deque<std::string> fileNames;
    // The answers typed into input boxes, in order.
    std::deque<std::string> inputs;
    std::vector<std::string> shown;

    ~ScriptedDialogs() override
    {
        EXPECT_TRUE(expectedMessages.empty()) << "message not shown: " << expectedMessages.front();
    }

    void ShowMessage(std::string_view text) override
    {
        shown.emplace_back(text);
        if (expectedMessages.empty()) {
            ADD_FAILURE() << "unexpected message: " << text;
            return;
        }
        EXPECT_EQ(text, expectedMessages.front());
        expectedMessages.pop_front();
    }
    TAnswer AskYesNoCancel(std::string_view text) override
    {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text;
            return TAnswer::Cancel;
        }
        TAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    bool AskYesNo(std::string_view text) override { return AskYesNoCancel(text) == TAnswer::Yes; }
    bool InputBox(std::string_view caption, std::string_view, std::string& value) override
    {
        if (inputs.empty()) {
            ADD_FAILURE() << "unexpected input box: " << caption;
            return false;
        }
        value = inputs.front();
        inputs.pop_front();
        return true;
    }
    std::string OpenFileName(std::string_view caption, std::string_view, std::string_view) override
    {
        return ChooseFile("open", caption);
    }
    std::string SaveFileName(std::string_view caption, std::string_view, std::string_view) override
    {
        return ChooseFile("save", caption);
    }

private:
    std::string ChooseFile(const char* kind, std::string_view caption)
    {
        if (fileNames.empty()) {
            ADD_FAILURE() << "unexpected " << kind << " dialog: " << caption;
            return {};
        }
        std::string file = fileNames.front();
        fileNames.pop_front();
        return file;
    }
};

} // namespace kh::test
