#include "characters/sibling.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

class RecordingMenu final : public TMenuBuilder
{
public:
    std::vector<std::string> items;
    std::vector<std::function<void()>> actions;
    std::string before;
    void CreateMakerMenu(std::string_view caption, std::string_view b) override
    {
        items.push_back("[" + std::string(caption) + "]");
        before = std::string(b);
    }
    void AddItem(std::string_view caption, std::function<void()> onClick) override
    {
        items.emplace_back(caption);
        actions.push_back(std::move(onClick));
    }
    void AddSeparator() override { items.push_back("-"); }
};

class RecordingOpener final : public TOpener
{
public:
    std::vector<std::string> opened;
    bool Open(std::string_view t) override
    {
        opened.emplace_back(t);
        return true;
    }
};

TEST(Sibling, RegistersMenusAndPaths)
{
    test::TempDir dir;
    TIniRegistry registry(dir / "registry.ini");
    RecordingOpener opener;
    TMessageList sink;
    const std::vector<std::string>& messages = sink.messages;
    auto config = dir.Write("config.dat", "[Qor Integration]\nSkychart=C:\\sky\\skychart.exe\n");
    TQorintegrator qor(registry, &opener, &sink);
    RecordingMenu menu;
    qor.BuildMenu(&menu, "Help", config.string(), true, "/opt/kh/keelhaven");
    EXPECT_EQ(qor.ownProduct, "Keelhaven");
    EXPECT_EQ(ReadRegistryString(registry, "Software\\Tarnwick\\Keelhaven", "Application"), "/opt/kh/keelhaven");
    EXPECT_EQ(menu.items, (std::vector<std::string>{"[Tarnwick]", "Rosterkeep", "Skychart"}));
    EXPECT_EQ(menu.before, "Help");
    qor.AddAction("Reload Character Data", [] {});
    qor.AddAction("Another", [] {});
    EXPECT_EQ(menu.items.size(), 6u); // one separator before the first action only
    EXPECT_EQ(menu.items[3], "-");

    // The override wins for its application only; Rosterkeep comes from the registry.
    EXPECT_EQ(qor.AppPath("Skychart"), "C:\\sky\\skychart.exe");
    EXPECT_EQ(qor.RosterkeepFolder(), "");
    WriteRegistryString(registry, "Software\\Tarnwick\\Rosterkeep", "Application", "C:\\Games\\RK\\rostkeep.exe");
    EXPECT_EQ(qor.RosterkeepFolder(), "C:\\Games\\RK\\");
    EXPECT_EQ(qor.AppPath("Other"), "");
    menu.actions[1](); // Skychart
    EXPECT_EQ(opener.opened, std::vector<std::string>{"C:\\sky\\skychart.exe"});

    // Without an installed Rosterkeep the click explains.
    TQorintegrator bare(registry, &opener, &sink);
    test::TempDir other;
    TIniRegistry empty(other / "registry.ini");
    TQorintegrator none(empty, &opener, &sink);
    none.Launch("&Rosterkeep");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Sorry, no installed version of Rosterkeep could be found.\n", 0), 0u);
}

TEST(Sibling, UnknownProgramNamesAreReported)
{
    test::TempDir dir;
    TIniRegistry registry(dir / "registry.ini");
    TMessageList sink;
    const std::vector<std::string>& messages = sink.messages;
    TQorintegrator qor(registry, nullptr, &sink);
    RecordingMenu menu;
    qor.BuildMenu(&menu, "", (dir / "none.dat").string(), true, "/opt/kh/Fitting-Tool");
    EXPECT_EQ(messages, std::vector<std::string>{"unknown Qor application: fitting-tool"});
    EXPECT_EQ(menu.items, (std::vector<std::string>{"[Tarnwick]", "Rosterkeep", "Skychart", "Keelhaven"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "registry.ini"));
    // "keelhaven.exe" counts as the program too.
    TQorintegrator win(registry, nullptr, nullptr);
    win.Register("C:\\Program Files\\Keelhaven.EXE");
    EXPECT_EQ(win.ownProduct, "Keelhaven");

    // A registry that cannot be written is reported with its file and the reason.
    TIniRegistry blocked(dir.Write("file", "") / "registry.ini");
    TQorintegrator unregistered(blocked, nullptr, &sink);
    unregistered.Register("/opt/kh/keelhaven");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].rfind("Keelhaven could not register itself for its sibling applications: " +
                                    (dir / "file" / "registry.ini").string() + ": cannot",
                                0),
              0u)
        << messages[1];
}

} // namespace
} // namespace kh
