/*
 * Checks the HTML pages made from fits and effect lists, line by line. Each writer returns a
 * vector of lines without line ends, and JoinPageLines turns such a vector into the final text.
 * Many expectations address a line by its index, so adding or removing a line in a page's head
 * shifts the ones after it. Names containing markup run through the tests to show that text from
 * data files and users is escaped wherever it is printed.
 */
#include "characters/character.h"
#include "formats/exports.h"

#include <gtest/gtest.h>

namespace kh {
namespace {

// A frigate with a weapon whose name holds markup, an empty slot and a switched-off module.
class Exports : public ::testing::Test
{
protected:
    // The fit receives both effects and clock by constructor, so these members have to stay
    // declared above it.
    Exports() : fit(&effects, clock)
    {
        // The XML parser decodes the entities, so the name in memory is Gun <b>&" with real markup
        // characters, which the pages must then escape again.
        modules.Load(R"(<m>
          <type><typeName>Gun &lt;b&gt;&amp;"</typeName><typeID>1</typeID><typeSlot>H</typeSlot>
            <bonus><power>5</power><cpu>7.5</cpu><capacitorNeed>2</capacitorNeed><speed>3000</speed></bonus></type>
          <type><typeName>Plate</typeName><typeID>2</typeID><typeSlot>M</typeSlot><bonus><cpu>10</cpu></bonus></type>
        </m>)");
        // Only the two EM resonances are given, and no drone space. The missing values must show
        // as blank cells, which differ from a value that works out to zero.
        ships.Load(R"(<s><type><typeName>Frig &lt;i&gt;</typeName><typeID>100</typeID><bonus>
            <hiSlots>2</hiSlots><medSlots>1</medSlots><lowSlots>0</lowSlots><cpuOutput>100</cpuOutput>
            <powerOutput>50</powerOutput><capacitorCapacity>250</capacitorCapacity><rechargeRate>100000</rechargeRate>
            <shieldCapacity>300</shieldCapacity><shieldRechargeRate>500000</shieldRechargeRate><armorHP>400</armorHP>
            <hp>500</hp><maxVelocity>300</maxVelocity><capacity>120</capacity><maxLockedTargets>3</maxLockedTargets>
            <signatureRadius>35</signatureRadius><scanResolution>600</scanResolution>
            <armorEmDamageResonance>0.5</armorEmDamageResonance><shieldEmDamageResonance>1</shieldEmDamageResonance>
            </bonus></type></s>)",
                   "");
        effects.modules = &modules;
        effects.ships = &ships;
        // The ship comes first because it decides which slots are open; the modules go in next,
        // and their on or off state is set last.
        fit.SetShip(ships.FindByTypeID(100));
        fit.SetModule(fit.Slot(kSlotHigh, 1), modules.FindByTypeID(1));
        fit.SetActive(fit.Slot(kSlotHigh, 1), true);
        fit.SetModule(fit.Slot(kSlotMedium, 1), modules.FindByTypeID(2));
        fit.SetActive(fit.Slot(kSlotMedium, 1), false);
        pilot.name = "Ann <Smith>";
    }

    // A date as a count of days with the time as fraction: 45000 is 15 March 2023 and .5 is noon,
    // the date the ship page prints. A fixed clock keeps the pages the same on every run.
    ManualClock clock{45000.5};
    TBaseSkillSet skills;
    TModuleList modules;
    TShipList ships;
    TEffects effects;
    TFit fit;
    TCharacter pilot{skills};
};

TEST(HtmlText, Escaped)
{
    // All five special characters are covered, the single quote as a numeric entity.
    EXPECT_EQ(HtmlEscape("a <b>&\"c'"), "a &lt;b&gt;&amp;&quot;c&#39;");
    EXPECT_EQ(HtmlEscape("plain"), "plain");
    // The last line gets its CR LF too, so the expected text in ShipPage adds one after every
    // line.
    EXPECT_EQ(JoinPageLines({"a", "b"}), "a\r\nb\r\n");
}

TEST_F(Exports, ShipPage)
{
    const std::vector<std::string> page = ShipHtmlLines(fit, &pilot, clock);
    const std::string text = JoinPageLines(page);
    // The whole page: names escaped, unset values left out, the switched-off module without "enabled".
    std::string expected;
    // Some values are converted on the way. Recharge times go from milliseconds to seconds, so
    // 100000 prints as 100 sec. Resistance is one minus resonance: 0.5 gives 50 % and 1 gives 0 %,
    // while an absent resonance leaves the cell blank. An open but empty slot prints a dash, and
    // the low row keeps its heading although the ship has no low slots.
    for (
        const char* line : {
            R"(<HTML>)",
            R"(<STYLE><!--BODY {  background: #f1f1f1;  color: #000000;  font-family: Verdana, Arial, sans-serif;  font-size: 10px;}H1 {  background: #FFFFFF;  color: #000000;  font-family: Verdana, Arial, sans-serif;  font-size: 16px;})",
            R"(H2 {  background: #E1E1E1;  color: #00000;  font-family: Verdana, Arial, sans-serif;  font-size: 14px;}TD{  font-family: Verdana, Arial, sans-serif;  font-size: 10px;  )",
            R"(background: #F6F6F6;  color: #000000;  border-bottom: 1px solid;  border-color: #b6b7cb;}--!></STYLE>)",
            R"(<BODY>)",
            R"(<H1>Ship Setup</H1>)",
            R"(<table>)",
            R"(<tr><td><b>character</b><td>&nbsp;Ann &lt;Smith&gt;</td></tr>)",
            R"(<tr><td><b>date</b><td>&nbsp;15/03/2023 12:00</td></tr>)",
            R"(</table><p>)",
            R"(<H2>ship attributes</H2>)",
            R"(<table>)",
            R"(<tr><td><b>&nbsp;ship&nbsp;</b><td>&nbsp;Frig &lt;i&gt;&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;power&nbsp;</b><td>&nbsp;50&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;cpu&nbsp;</b><td>&nbsp;100&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;capacitor&nbsp;</b><td>&nbsp;250&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;capacitor recharge&nbsp;</b><td>&nbsp;100 sec.&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;shield&nbsp;</b><td>&nbsp;300&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;shield recharge&nbsp;</b><td>&nbsp;500 sec.&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;armor&nbsp;</b><td>&nbsp;400&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;hull&nbsp;</b><td>&nbsp;500&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;velocity&nbsp;</b><td>&nbsp;300&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;cargospace&nbsp;</b><td>&nbsp;120&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;drone space&nbsp;</b><td>&nbsp;&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;max locked targets&nbsp;</b><td>&nbsp;3&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;signature radius&nbsp;</b><td>&nbsp;35&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;scan resolution&nbsp;</b><td>&nbsp;600&nbsp;</td></tr>)",
            R"(</table>)",
            R"(<H2>resistance</H2>)",
            R"(<table>)",
            R"(<tr><td><b>&nbsp;shield EM&nbsp;</b><td>&nbsp;0 %&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;shield Explosive&nbsp;</b><td>&nbsp;&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;shield Kinetic&nbsp;</b><td>&nbsp;&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;shield Thermal&nbsp;</b><td>&nbsp;&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;armor EM&nbsp;</b><td>&nbsp;50 %&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;armor Explosive&nbsp;</b><td>&nbsp;&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;armor Kinetic&nbsp;</b><td>&nbsp;&nbsp;</td></tr>)",
            R"(<tr><td><b>&nbsp;armor Thermal&nbsp;</b><td>&nbsp;&nbsp;</td></tr>)",
            R"(</table><p>)",
            R"(<H2>Slots</H2>)",
            R"(<table>)",
            R"(<tr><td><b>hi slots</b></td><td>&nbsp;</td><td>&nbsp;</td></tr>)",
            R"(<tr><td>&nbsp;<i>1</i></td><td>&nbsp;Gun &lt;b&gt;&amp;&quot;</td><td>&nbsp;enabled</td></tr>)",
            R"(<tr><td>&nbsp;<i>2</i></td><td>&nbsp;-</td><td>&nbsp;</td></tr>)",
            R"(<tr><td><b>med slots</b></td><td>&nbsp;</td><td>&nbsp;</td></tr>)",
            R"(<tr><td>&nbsp;<i>1</i></td><td>&nbsp;Plate</td><td>&nbsp;</td></tr>)",
            R"(<tr><td><b>low slots</b></td><td>&nbsp;</td><td>&nbsp;</td></tr>)",
            R"(</table>)",
            R"(<H2>effects</H2>)",
            R"(<table>)",
            R"(</table>)",
            R"(</BODY>)",
            R"(</HTML>)",
        })
        expected += std::string(line) + "\r\n";
    // The page is compared as one string, so a changed order, an extra line or a different line
    // end fails as well.
    EXPECT_EQ(text, expected);
    // Without a character: "none".
    EXPECT_EQ(ShipHtmlLines(fit, nullptr, clock)[7], "<tr><td><b>character</b><td>&nbsp;none</td></tr>");
}

// The test sheet: the program's values beside empty cells; modules that use no capacitor show a
// blank, switched-off ones are left out.
TEST_F(Exports, TestSheet)
{
    // The version is passed in, which keeps the expected heading independent of the program's real
    // version.
    const std::vector<std::string> page = TestSheetLines(fit, pilot, clock, "1.2.3");
    EXPECT_EQ(page[5], "<H1>Ann &lt;Smith&gt;'s Frig &lt;i&gt;");
    EXPECT_EQ(page[6], "<br><font size=1>Keelhaven v1.2.3</font><br>");
    // The first cells are used/total. CPU shows 7.5 of 100 because the switched-off Plate's 10 is
    // not counted; power shows the gun's 5 of 50. Both recharge times are in seconds, as on the
    // ship page.
    EXPECT_EQ(page[8],
              "<tr><td><b>KH</b></td><td>&nbsp;5/50&nbsp;</td><td>&nbsp;7.5/100&nbsp;</td><td>&nbsp;250/250"
              "&nbsp;</td><td>&nbsp;100&nbsp;</td><td>&nbsp;300&nbsp;</td><td>&nbsp;500&nbsp;</td><td>&nbsp;"
              "400&nbsp;</td><td>&nbsp;500&nbsp;</td><td>&nbsp;300&nbsp;</td><td>&nbsp;120&nbsp;</td><td>&nbsp;"
              "35&nbsp;</td><td>&nbsp;600&nbsp;</td>");
    // Cuts out the module table: the 13 lines before it and the three closing lines go. The local
    // name hides the fixture's module list until the end of this test.
    const std::vector<std::string> modules(page.begin() + 13, page.end() - 3);
    ASSERT_EQ(modules.size(), 4u); // three row headings and the one active module
    // Index 0 is the high row's heading, so the gun comes next. Its cells are capacitor need 2,
    // power 5, CPU 7.5 and cycle time 3000, and the four it has no value for stay blank.
    EXPECT_EQ(modules[1],
              "<tr><td>&nbsp;Gun &lt;b&gt;&amp;&quot;</td><td>&nbsp;2</td><td>&nbsp;5</td><td>&nbsp;7.5</td>"
              "<td>&nbsp;3000</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td></tr>");
    EXPECT_EQ(page.back(), "<body></html>");
}

TEST_F(Exports, SlotImageMap)
{
    const std::vector<std::string> page =
        SlotImageMapLines("Frig <i>", {{"CPU", 1, 2, 30, 12}}, {{"Gun <b>", 5, 6, 37, 38}});
    EXPECT_EQ(page[3], "<br>ship: Frig &lt;i&gt;<br><br>");
    EXPECT_EQ(page[6], "<area shape=\"rect\" alt=\"CPU\" coords=\"1,2,30,12\" target=\"KHX\" href=\"\">");
    // The label sits inside a quoted attribute here, so escaping matters as much as in the body
    // text.
    EXPECT_EQ(page[10], "<area shape=\"rect\" alt=\"Gun &lt;b&gt;\" coords=\"5,6,37,38\" target=\"KHX\" href=\"\">");
    EXPECT_EQ(page.back(), "</html>");
}

// The effect lists: every effect with its modules (or their number and description), and every
// ship type with its own effects, each ship-type effect's modules listed once.
TEST_F(Exports, EffectLists)
{
    // Builds one effect and hands over its ownership. The module is only pointed to and stays
    // owned by the fixture's list; with a null pointer the effect would have no affected modules.
    auto effect = [](const char* skill, uint8_t attribute, double value, const TModule* m) {
        auto e = std::make_unique<TEffect>();
        e->SkillName = skill;
        e->Attribute = attribute;
        e->Value = value;
        e->AffectedText = "all <guns>";
        if (m)
            e->AffectedModules.push_back(m);
        return e;
    };
    effects.staticModules.push_back(effect("Gunnery <x>", acUnknown, 2.5, modules.FindByTypeID(1)));
    // Ends in a slash because the file name is put straight after it in the expected lines.
    const std::string dir = "/opt/kh/data/";
    // The flag picks the form: false prints the effect's value and then each module by name, true
    // prints the number of modules and then the effect's own description.
    std::vector<std::string> verbose = FxListLines(effects, false, dir);
    std::vector<std::string> shortList = FxListLines(effects, true, dir);
    EXPECT_EQ(verbose[7], "<i>data file</i>: /opt/kh/data/skillEffects.xml</p>");
    EXPECT_EQ(verbose[11], "<p>the skill effects in this section are only applied a specific module has been "
                           "installed (on any ship)<br>");
    EXPECT_EQ(verbose[15], "<tr><td><b>Gunnery &lt;x&gt;</b>&nbsp;</td><td>unknown&nbsp;</td><td>2.5&nbsp;</td></tr>");
    EXPECT_EQ(verbose[16], "<tr><td>&nbsp;</td><td>Gun &lt;b&gt;&amp;&quot;&nbsp;</td><td>&nbsp;</td></tr>");
    EXPECT_EQ(shortList[12], "The value in the third column represents the number of modules affected by this "
                             "skill<br><br>");
    // Same effect, other third column: 1 for the single module, where the long form had the value
    // 2.5.
    EXPECT_EQ(shortList[15], "<tr><td><b>Gunnery &lt;x&gt;</b>&nbsp;</td><td><b>unknown&nbsp;</b></td><td><b>1&nbsp;"
                             "</b></td></tr>");
    EXPECT_EQ(shortList[16], "<tr><td>&nbsp;</td><td>all &lt;guns&gt;&nbsp;</td><td>&nbsp;</td></tr>");
    EXPECT_EQ(verbose.back(), "</HTML>");

    // The local vector hides the fixture's ship list, which is why this-> is needed to reach it.
    const std::vector<std::string> ships = ShipTypeFxLines(this->ships, dir);
    EXPECT_EQ(ships[7], "<i>data file</i>: /opt/kh/data/shipEffects.xml</p>");
    EXPECT_EQ(ships[9], "<tr><td><b>Frig &lt;i&gt;&nbsp;</b></td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td></tr>");
    // A ship type without effects still gets its heading and this one filler row, so it does not
    // vanish from the list.
    EXPECT_EQ(ships[10], "<tr><td><i>&nbsp;</i></td><td><i>no known effects</i>&nbsp;</td><td>&nbsp;</td><td>&nbsp;"
                         "</td></tr>");
    // The second table opens and closes with nothing between. The effect added above went into the
    // module effects, and this writer is given only the ship list.
    EXPECT_EQ(ships[13], "<table>");
    EXPECT_EQ(ships[14], "</table>");
}

} // namespace
} // namespace kh
