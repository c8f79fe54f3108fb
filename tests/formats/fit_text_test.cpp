/*
 * Checks how a pasted fit becomes a setup and how a fit becomes text again. ReadFitText looks
 * names up in a small item list and a one-ship list, fills setup.Slots and sorts whatever it can't
 * place into separate lists, which Report() joins into one message. ApplySetup then puts such a
 * setup on a TFit, and WriteFitText turns a TFit back into text. Problems with single lines leave
 * ok true; a text without a usable ship header, or one that is too long, sets ok to false and
 * fills error.
 */
#include "data/master.h"
#include "formats/fit_text.h"

#include <gtest/gtest.h>

#include <array>

namespace kh {
namespace {

// Shares one tiny world between the tests. The fit holds a pointer to effects, and effects holds
// pointers to both lists, so all four live together as members.
class FitTextTest : public ::testing::Test
{
protected:
    // Members are built in the order of their declaration, so effects exists before fit takes its
    // address; keep fit declared after it.
    FitTextTest() : fit(&effects)
    {
        // Charge size is what separates EMP S from EMP M for the small cannon. Items 6 and 7 carry
        // the current names, because an old name in a paste can only be fitted if its replacement
        // is in this list.
        modules.Load(R"(<m>
          <type><typeName>200mm AutoCannon I</typeName><typeID>1</typeID><typeSlot>H</typeSlot>
            <bonus><chargeGroup>Ammo</chargeGroup><chargeSize>Small</chargeSize></bonus></type>
          <type><typeName>EMP S</typeName><typeID>2</typeID><typeSlot>none</typeSlot>
            <bonus><launcherGroup>Projectile Weapon</launcherGroup><chargeSize>Small</chargeSize></bonus></type>
          <type><typeName>EMP M</typeName><typeID>3</typeID><typeSlot>none</typeSlot>
            <bonus><launcherGroup>Projectile Weapon</launcherGroup><chargeSize>Medium</chargeSize></bonus></type>
          <type><typeName>Warp Disruptor I</typeName><typeID>4</typeID><typeSlot>M</typeSlot></type>
          <type><typeName>Damage Control I</typeName><typeID>5</typeID><typeSlot>L</typeSlot></type>
          <type><typeName>Multispectrum Shield Hardener II</typeName><typeID>6</typeID><typeSlot>M</typeSlot></type>
          <type><typeName>5MN Microwarpdrive I</typeName><typeID>7</typeID><typeSlot>M</typeSlot></type>
          <type><typeName>Hammerhead II</typeName><typeID>8</typeID><typeSlot>D</typeSlot>
            <bonus><volume>10</volume></bonus></type>
        </m>)");
        for (const auto& e : modules)
            TMasterProcessor::DeriveWeaponClass(*e.object);
        // The rack sizes decide the expected leftovers: with 3 high, 2 medium and 2 low slots, a
        // third medium or low module has no place.
        ships.Load("<s><type><typeName>Rifter</typeName><typeID>587</typeID><bonus><hiSlots>3</hiSlots>"
                   "<medSlots>2</medSlots><lowSlots>2</lowSlots></bonus></type></s>",
                   "");
        effects.modules = &modules;
        effects.ships = &ships;
    }
    TModuleList modules;
    TShipList ships;
    TEffects effects;
    TFit fit;
};

// Racks, empty slots, charges, "/offline", and what a fit cannot hold, each reported.
TEST_F(FitTextTest, ReadsAFit)
{
    // The text also mixes a leading blank line, CRLF and LF endings, both spellings of the empty
    // marker, a charge with and without a space after the comma, and a last line without a
    // newline.
    const TFitText t = ReadFitText("\n[Rifter, Fleet Tackle]\r\nDamage Control I /offline\n[Empty Low slot]\n\n"
                                   "Warp Disruptor I\nWarp Disruptor I\nWarp Disruptor I\n\n[empty high slot]\n"
                                   "200mm AutoCannon I, EMP S\n200mm AutoCannon I,EMP M\nSmall Rig I\n\nGarde I x5\n"
                                   "EMP S\nReplicant Sword",
                                   ships, modules);
    ASSERT_TRUE(t.ok) << t.error;
    EXPECT_EQ(t.shipName, "Rifter");
    EXPECT_EQ(t.fitName, "Fleet Tackle");
    EXPECT_EQ(t.setup.ShipID, 587);
    // One low module, two disruptors and two cannons make five; empty slots get no entry, so an
    // index here is not a slot number.
    ASSERT_EQ(t.setup.Slots.size(), 5u);
    EXPECT_EQ(t.setup.Slots[0].SlotType, kSlotLow);
    EXPECT_FALSE(t.setup.Slots[0].IsActive);
    EXPECT_EQ(t.setup.Slots[3].SlotNr, 2); // after the empty high slot
    EXPECT_EQ(t.setup.Slots[3].ChargeID, 2);
    // The cannon itself is still fitted; only its charge is dropped and listed in badCharges
    // below.
    EXPECT_EQ(t.setup.Slots[4].ChargeID, 0); // EMP M does not fit a small cannon
    EXPECT_EQ(t.unknown.Lines(), (std::vector<std::string>{"Small Rig I", "Replicant Sword"}));
    EXPECT_EQ(t.skipped.Lines(), (std::vector<std::string>{"Garde I x5", "EMP S"}));
    EXPECT_EQ(t.noSlot.Lines(), std::vector<std::string>{"Warp Disruptor I"});
    EXPECT_EQ(t.badCharges.Lines(), std::vector<std::string>{"EMP M (200mm AutoCannon I)"});
    EXPECT_NE(t.Report().find("no slot left for:\n  Warp Disruptor I"), std::string::npos);
}

// What is not a fit says so once and gives nothing to apply.
TEST_F(FitTextTest, RefusesWhatIsNoFit)
{
    // A first line without a comma in its brackets is no fit at all, while one with a comma names
    // a ship that must be known. The last text has a good header followed by 11 x 1,048,576
    // characters, so its length alone must refuse it.
    const struct
    {
        std::string text;
        std::string error;
    } cases[] = {{"", std::string(kNotAFitText)},
                 {"2 x Tritanium\n5 x Pyerite", std::string(kNotAFitText)},
                 {"[Test]\nDamage Control I", std::string(kNotAFitText)},
                 {"[Nonexistent Hull, x]\nDamage Control I", "the fit's ship \"Nonexistent Hull\" is not known"},
                 {"[, ]", "the fit's ship \"\" is not known"},
                 {"[Rifter, a]" + std::string(11 << 20, 'x'), std::string(kFitTextTooLong)}};
    for (const auto& c : cases) {
        const TFitText t = ReadFitText(c.text, ships, modules);
        // Only the start of the text goes into a failure message, as one case is over 11 million
        // characters long.
        EXPECT_FALSE(t.ok) << c.text.substr(0, 40);
        EXPECT_EQ(t.error, c.error);
    }
}

// Writing and reading back gives the same fit: slots, charges, offline modules, empty slots.
TEST_F(FitTextTest, RoundTrip)
{
    // Modules go into the second slot of their rack, so the text has to mark the empty slot before
    // them or they would come back in slot 1.
    fit.SetShip(ships.FindByTypeID(587));
    fit.SetModule(fit.Slot(kSlotHigh, 2), modules.FindByTypeID(1));
    fit.SetCharge(fit.Slot(kSlotHigh, 2), modules.FindByTypeID(2));
    fit.SetActive(fit.Slot(kSlotHigh, 2), true);
    fit.SetModule(fit.Slot(kSlotLow, 2), modules.FindByTypeID(5));
    fit.SetActive(fit.Slot(kSlotLow, 2), false);
    const std::string text = WriteFitText(fit, "Test fit");
    EXPECT_EQ(text, "[Rifter, Test fit]\n\n[Empty Low slot]\nDamage Control I /offline\n\n[Empty Med slot]\n"
                    "[Empty Med slot]\n\n[Empty High slot]\n200mm AutoCannon I, EMP S\n[Empty High slot]\n");
    const TFitText back = ReadFitText(text, ships, modules);
    ASSERT_TRUE(back.ok);
    TFit again(&effects);
    ASSERT_TRUE(ApplySetup(again, back.setup, ships, modules));
    // Comparing the second text with the first covers slot positions, the charge and the offline
    // mark at once.
    EXPECT_EQ(WriteFitText(again, "Test fit"), text);
    EXPECT_TRUE(back.Report().empty());
}

// Fits as players paste them: saved by Notepad or PowerShell, copied from web pages, written before
// the game renamed its items, with counted modules in racks and far more than fits.
TEST_F(FitTextTest, FitsAsPlayersPasteThem)
{
    const std::string plain = "[Rifter, Pasted]\nDamage Control I\n\nWarp Disruptor I\n\n200mm AutoCannon I, EMP S\n";
    // Widens ASCII only: 'A' becomes 00 41 big-endian or 41 00 little-endian. The zero byte is
    // built as a one-character string, because a "\0" literal would be read as an empty C string
    // and add nothing.
    auto utf16 = [](std::string_view ascii, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : ascii) {
            out += bigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
        }
        return out;
    };
    // Some literals are split after a hex escape because the next character, such as the C of
    // Control or the 2 of 200mm, is itself a hex digit and would be read as part of the escape.
    const struct
    {
        const char* what;
        std::string text;
    } encodings[] = {
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + plain},
        {"UTF-16 little-endian", utf16(plain, false)},
        {"UTF-16 big-endian", utf16(plain, true)},
        {"no-break and zero-width spaces, direction marks",
         "[Rifter,\xC2\xA0Pasted]\nDamage\xC2\xA0"
         "Control I\n\nWarp\xE2\x80\x8B Disruptor\xE2\x80\x89I\xE2\x80\x8F\n\n"
         "\xE2\x80\x8E"
         "200mm AutoCannon I, EMP\xE2\x80\xAFS\n"},
    };
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.what);
        const TFitText t = ReadFitText(e.text, ships, modules);
        ASSERT_TRUE(t.ok) << t.error;
        EXPECT_EQ(t.fitName, "Pasted");
        ASSERT_EQ(t.setup.Slots.size(), 3u);
        EXPECT_EQ(t.setup.Slots[2].ChargeID, 2);
        EXPECT_TRUE(t.Report().empty()) << t.Report();
    }

    // The game's own empty rig and subsystem markers; old names; a counted module in a rack
    // (the counted ones in the cargo below stay out); the same module beyond the slots, merged.
    std::string many = "[Rifter, Old]\n[Empty Rig slot]\n[Empty Subsystem slot]\nDamage Control I x3\n\n"
                       "Adaptive Invulnerability Field II\n1MN MicroWarpdrive I\n";
    // The two renamed modules above already fill both medium slots, so every one of these is left
    // over and must merge into a single report line.
    for (int i = 0; i < 10000; ++i)
        many += "Warp Disruptor I\n";
    many += "\n200mm AutoCannon I x2\n[Empty High slot]\n\nDamage Control I x1\nEMP S x100\n";
    const TFitText t = ReadFitText(many, ships, modules);
    ASSERT_TRUE(t.ok) << t.error;
    EXPECT_TRUE(t.unknown.empty()) << t.Report();
    EXPECT_EQ(t.renamed.Lines(), (std::vector<std::string>{"Adaptive Invulnerability Field II -> Multispectrum Shield "
                                                           "Hardener II",
                                                           "1MN MicroWarpdrive I -> 5MN Microwarpdrive I"}));
    std::array<std::vector<int>, 3> rows;
    // The slot type is used directly as an index into three rows; a fit with further racks would
    // need a larger array.
    for (const TTempSlot& s : t.setup.Slots)
        rows[static_cast<size_t>(s.SlotType)].push_back(s.ModuleID);
    EXPECT_EQ(rows[kSlotLow], (std::vector<int>{5, 5})); // three counted, two low slots
    EXPECT_EQ(rows[kSlotMedium], (std::vector<int>{6, 7}));
    EXPECT_EQ(rows[kSlotHigh], (std::vector<int>{1, 1}));
    // Three Damage Controls less two low slots leave one, which is written without a count.
    EXPECT_EQ(t.noSlot.Lines(), (std::vector<std::string>{"Damage Control I", "Warp Disruptor I (x10000)"}));
    EXPECT_EQ(t.skipped.Lines(), (std::vector<std::string>{"Damage Control I x1", "EMP S x100"}));
    EXPECT_NE(t.Report().find("renamed since (taken as today's item):\n  Adaptive Invulnerability Field II -> "),
              std::string::npos);

    // Counts as large as a line can write add up without overflowing: the Rifter has no drone bay.
    const TFitText drones = ReadFitText("[Rifter, Bay]\n\n\n\nHammerhead II x999999999\nHammerhead II x999999999\n"
                                        "Hammerhead II x999999999\n",
                                        ships, modules);
    ASSERT_TRUE(drones.ok) << drones.error;
    // 3 x 999,999,999 = 2,999,999,997 is above 2,147,483,647, the most a signed 32-bit integer
    // holds; two lines would still have fitted.
    EXPECT_EQ(drones.noBayRoom.Lines(), (std::vector<std::string>{"Hammerhead II (x2999999997)"}));
}

} // namespace
} // namespace kh
