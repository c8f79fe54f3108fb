#pragma once

#include "support/temp_dir.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace kh::test {

// One QApplication for a suite of window tests, with the registry stand-in (which lives under
// XDG_CONFIG_HOME) kept off the user's.
class WindowSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static TempDir config;
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        // My fits live under XDG_DATA_HOME: the tests keep theirs off the user's too.
        static TempDir data;
        setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
        static int argc = 1;
        static char name[] = "test_shell";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        delete app_;
        app_ = nullptr;
    }
    static inline QApplication* app_ = nullptr;
};

} // namespace kh::test
