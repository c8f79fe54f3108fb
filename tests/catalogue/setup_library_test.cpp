#include "catalogue/setup_library.h"
#include "session/session.h"
#include "support/bundled_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

using Strings = std::vector<std::string>;

Strings Captions(const TLibrary& lib, const std::vector<int>& nodes)
{
    Strings out;
    for (int n : nodes)
        out.push_back(lib.nodes[static_cast<size_t>(n)].caption);
    return out;
}

int Node(const TLibrary& lib, std::string_view caption)
{
    for (size_t i = 0; i < lib.nodes.size(); ++i)
        if (lib.nodes[i].caption == caption)
            return static_cast<int>(i);
    return -1;
}

class Library : public ::testing::Test
{
protected:
    Library()
    {
        dir.Write("library/cats.xml", R"(<library><libraryCategories>
            <name>Set-ups</name><id>10</id><parent>-1</parent><description>ships fitted</description>
            <name>Frigates</name><id>11</id><parent>10</parent>
            <name>Web</name><id>20</id><parent>-1</parent>
            <name>Elsewhere</name><id>40</id><parent>-1</parent>
            <name>Orphan</name><id>50</id><parent>60</parent>
            <name>Later parent</name><id>60</id><parent>-1</parent>
          </libraryCategories></library>)");
        dir.Write("library/z_again.xml", R"(<library><libraryCategories>
            <name>Frigates again</name><id>11</id><parent>10</parent></libraryCategories></library>)");
        dir.Write("library/Rifter.xml", R"(<shipTemplate><shipID>100</shipID><parent>11</parent>
            <name>Tackle Rifter</name><author>Ann</author><description>holds them down</description>
            <url>https://example.org/rifter</url>
            <slot><slotType>0</slotType><slotNr>1</slotNr><slotModule>1</slotModule></slot>
            <slot><slotType>1</slotType><slotNr>2</slotNr><slotModule>77</slotModule></slot>
            <slot><slotType>2</slotType><slotNr>3</slotNr><slotModule>1</slotModule></slot>
          </shipTemplate>)");
        dir.Write("library/b_unknown.xml", R"(<shipTemplate><shipID>999</shipID><name>Mystery</name></shipTemplate>)");
        dir.Write("library/in_orphan.xml",
                  R"(<shipTemplate><shipID>100</shipID><parent>50</parent><name>Lost</name></shipTemplate>)");
        dir.Write("library/links.xml", R"(<library><webLinks>
            <name>Guide</name><url>https://example.org/guide</url><author>Bo</author>
            <name>Script</name><url>javascript:alert(1)</url>
          </webLinks><externalLinks><name>Local</name><url>../../bin/tool</url></externalLinks></library>)");
        dir.Write("library/damaged.xml", "<shipTemplate><shipID>100</shipID><name>Broken");
        dir.Write("library/notes.txt", "not a library file");
        modules.Load("<m><type><typeName>Gun</typeName><typeID>1</typeID><typeSlot>H</typeSlot></type></m>");
        ships.Load("<s><type><typeName>Rifter</typeName><typeID>100</typeID></type></s>", "");
    }
    test::TempDir dir;
    TModuleList modules;
    TShipList ships;
};

TEST_F(Library, TreeFromTheFolder)
{
    const TLibrary lib = BuildLibrary(dir / "library");
    EXPECT_EQ(Captions(lib, lib.topLevel), (Strings{"Set-ups", "Web", "Elsewhere", "Later parent"}));
    const int setups = Node(lib, "Set-ups");
    // Set-ups without a parent element are filed under 10; the first definition of an id wins.
    EXPECT_EQ(Captions(lib, lib.nodes[static_cast<size_t>(setups)].children), (Strings{"Frigates", "Mystery"}));
    EXPECT_EQ(Captions(lib, lib.nodes[static_cast<size_t>(Node(lib, "Frigates"))].children), Strings{"Tackle Rifter"});
    EXPECT_EQ(Node(lib, "Frigates again"), -1);
    // A category whose parent has a larger id is missing, with what is filed under it.
    EXPECT_EQ(Node(lib, "Orphan"), -1);
    EXPECT_EQ(Node(lib, "Lost"), -1);
    EXPECT_EQ(Captions(lib, lib.nodes[static_cast<size_t>(Node(lib, "Web"))].children), (Strings{"Guide", "Script"}));
    EXPECT_EQ(Captions(lib, lib.nodes[static_cast<size_t>(Node(lib, "Elsewhere"))].children), Strings{"Local"});
    ASSERT_EQ(lib.problems.size(), 1u);
    EXPECT_EQ(lib.problems[0].rfind("damaged library file: damaged.xml (", 0), 0u);
    EXPECT_TRUE(BuildLibrary(dir / "no such folder").nodes.empty());
}

TEST_F(Library, Details)
{
    const TLibrary lib = BuildLibrary(dir / "library");
    TLibraryDetails d = ShowLibraryItem(lib, Node(lib, "Tackle Rifter"), ships, modules);
    EXPECT_TRUE(d.useSetup);
    EXPECT_EQ(d.ship, "Rifter");
    EXPECT_EQ(d.author, "Ann");
    EXPECT_EQ(d.linkCaption, "click here for additional information");
    EXPECT_TRUE(d.linkEnabled);
    EXPECT_EQ(d.modules,
              (std::vector<std::pair<std::string, std::string>>{{"Hi  1", "Gun"}, {"Med 2", "-"}, {"Low 3", "Gun"}}));

    d = ShowLibraryItem(lib, Node(lib, "Mystery"), ships, modules);
    EXPECT_EQ(d.ship, "<unknown>");
    EXPECT_FALSE(d.linkEnabled); // no URL

    d = ShowLibraryItem(lib, Node(lib, "Guide"), ships, modules);
    EXPECT_FALSE(d.useSetup);
    EXPECT_FALSE(d.showModules);
    EXPECT_EQ(d.shipLabel, "URL");
    EXPECT_EQ(d.ship, "https://example.org/guide");
    EXPECT_EQ(d.linkCaption, "click here to open this URL");

    d = ShowLibraryItem(lib, Node(lib, "Set-ups"), ships, modules);
    EXPECT_EQ(d.description, "ships fitted");
    EXPECT_FALSE(d.useSetup);
    EXPECT_FALSE(d.linkEnabled);
    EXPECT_EQ(ShowLibraryItem(lib, -1, ships, modules).name, "");
}

// Only web and mail addresses are ever opened from a library file.
TEST(LibraryLinks, OnlyWebAndMailAddressesOpen)
{
    const struct
    {
        const char* url;
        bool opens;
    } cases[] = {{"https://example.org", true}, {"HTTP://example.org/x", true},
                 {"mailto:a@b.c", true},        {"javascript:alert(1)", false},
                 {"file:///etc/passwd", false}, {"../../bin/tool", false},
                 {"/usr/bin/xterm", false},     {"", false},
                 {"ftp://example.org", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsOpenableLink(c.url), c.opens) << c.url;
}

// The library the program ships: every set-up names known types only, sits in the tree, tells
// who made it and why, and fits within CPU and power grid (and the hardpoints) for a pilot with
// every skill at 5.
TEST(ShippedLibrary, EverySetupLoadsAndFits)
{
    test::BundledProgramFolder folder;
    TMessageList messages;
    TSession session(AppPaths(folder.Path()), messages);
    session.LoadData();
    const TGameData& data = session.Data();
    const TLibrary lib = BuildLibrary(std::filesystem::path(KH_SOURCE_DIR) / "data-src" / "library");
    EXPECT_TRUE(lib.problems.empty());
    ASSERT_GE(lib.setups.size(), 12u);
    int shown = 0;
    for (const TLibrary::TNode& n : lib.nodes)
        shown += n.kind == TLibrary::TKind::Setup;
    EXPECT_EQ(shown, static_cast<int>(lib.setups.size()));
    EXPECT_TRUE(
        std::filesystem::exists(std::filesystem::path(KH_SOURCE_DIR) / "data-src" / "library" / "contribute.html"));

    TCharacter* pilot = session.AllSkillsCharacter(5);
    for (const auto& setup : lib.setups) {
        SCOPED_TRACE(setup->Name);
        EXPECT_FALSE(setup->Author.empty());
        EXPECT_FALSE(setup->Description.empty());
        EXPECT_TRUE(IsOpenableLink(setup->Url));
        ASSERT_NE(data.ships.FindByTypeID(setup->ShipID), nullptr);
        for (const TTempSlot& slot : setup->Slots)
            EXPECT_NE(data.modules.FindByTypeID(slot.ModuleID), nullptr) << slot.ModuleID;
        TFit fit(&data.effects);
        fit.SetCharacter(pilot);
        ASSERT_TRUE(ApplySetup(fit, *setup, data.ships, data.modules));
        int installed = 0;
        for (const auto& row : fit.Slots())
            for (const TSlot& s : row)
                installed += s.Module != nullptr;
        EXPECT_EQ(installed, static_cast<int>(setup->Slots.size()));
        const TFittedShip& ship = fit.DisplayShip();
        EXPECT_LE(ship.cpuUsed, ship.cpuOutput);
        EXPECT_LE(ship.powerUsed, ship.powerOutput);
        EXPECT_GE(ship.turretSlotsLeft, 0);
        EXPECT_GE(ship.launcherSlotsLeft, 0);
    }
    for (const auto& link : lib.webLinks)
        EXPECT_TRUE(IsOpenableLink(link->Url)) << link->Name;
}

} // namespace
} // namespace kh
