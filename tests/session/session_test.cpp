#include "session/session.h"
#include "support/bundled_data.h"
#include "support/demo_roster.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

// The character list: "no skills", the six all-skills characters, then the roster's visible
// pilots; every message of the run reaches the one sink.
TEST(Session, CharacterListAndMessages)
{
    test::BundledProgramFolder folder;
    const auto roster = test::CopyDemoRoster(folder);
    TMessageList messages;
    TSession session{AppPaths(folder.Path()), messages};
    session.LoadData();
    EXPECT_EQ(messages.messages, std::vector<std::string>{});
    EXPECT_EQ(session.CharacterList().size(), 7u);
    EXPECT_EQ(session.RosterEntryCount(), 1);

    session.OpenRoster(roster.string() + "/");
    session.LoadRoster();
    const auto list = session.CharacterList();
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[0].caption, "no skills");
    EXPECT_EQ(list[0].character, nullptr);
    EXPECT_EQ(list[1].caption, "all skills 0");
    EXPECT_EQ(list[6].caption, "all skills 5");
    EXPECT_EQ(list[6].character, session.AllSkillsCharacter(5));
    EXPECT_EQ(list[6].character->SkillLevel("Gunnery"), 5);
    EXPECT_EQ(list[7].caption, "Tomas Rhee");
    EXPECT_TRUE(list[7].fromRoster);
    EXPECT_EQ(list[8].character, session.FindPilot("ilsa dorne"));
    EXPECT_EQ(session.RosterEntryCount(), 3); // the hidden pilot is not listed

    // A damaged sheet reports through the same sink.
    std::filesystem::remove(roster / "xml" / "90000002.xml");
    test::TempDir plain;
    plain.Write("xml/90000002.xml", "<characters><character name=\"Tomas Rhee\" characterID=\"90000002\">"
                                    "<skills><skillGroup><skill typeName=\"Mystery\" typeID=\"1\"/></skillGroup>"
                                    "</skills></character></characters>");
    std::filesystem::copy_file(plain / "xml" / "90000002.xml", roster / "xml" / "90000002.xml");
    session.ReloadRoster();
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_NE(messages.messages.back().find("mystery"), std::string::npos) << messages.messages.back();

    // config.dat that cannot be written is reported, once per try.
    std::filesystem::create_directories(folder / "config.dat" / "in the way");
    EXPECT_FALSE(session.WriteConfig(false, {0, 0, 800, 600}));
    EXPECT_EQ(messages.messages.back().rfind("cannot write config.dat", 0), 0u);
}

} // namespace
} // namespace kh
