/*
 * Builds HTML pages as lists of lines, which JoinPageLines makes into one text; nothing here
 * writes a file. The ship page and the test sheet first compute the fit for a character at the
 * clock's time and print the computed values, while the effect lists and the image map print what
 * they are handed. Names from the data go through HtmlEscape before they are set into markup, and
 * unset ship values become empty text or a blank. Many lines are only pieces of markup, opened in
 * one line and closed in a later one, so their order matters.
 */
#include "formats/exports.h"

#include "characters/character.h"
#include "common/datetime.h"
#include "common/format.h"
#include "common/numbers.h"
#include "common/text.h"
#include "rules/calc.h"

#include <set>

namespace kh {

std::string HtmlEscape(std::string_view text)
{
    return EscapeMarkup(text, true);
}

std::string JoinPageLines(const std::vector<std::string>& lines)
{
    std::string page;
    for (const std::string& l : lines) {
        page += l;
        page += "\r\n";
    }
    return page;
}

namespace {

// Two pieces of one style block, to be written in this order. The second ends inside the TD rule,
// so the next line of a page must finish that rule and close the block. TestSheetLines takes only
// the first piece and brings its own second one, with 12px table text instead of 10px.
const char* const kPageStyle[] = {
    "<STYLE><!--BODY {  background: #f1f1f1;  color: #000000;  font-family: Verdana, Arial, sans-serif;  font-size: "
    "10px;}H1 {  background: #FFFFFF;  color: #000000;  font-family: Verdana, Arial, sans-serif;  font-size: 16px;}",
    "H2 {  background: #E1E1E1;  color: #00000;  font-family: Verdana, Arial, sans-serif;  font-size: 14px;}TD{  "
    "font-family: Verdana, Arial, sans-serif;  font-size: 10px;  ",
};

// An unset value is left out, as the fitting view leaves it out, instead of printing the unset
// marker as a number.
std::string Number(const char* pattern, double v)
{
    return IsUnset(v) ? std::string() : FormatFloat(pattern, v);
}

// Indexed by the slot row number, so the order must stay that of the row constants, rigs last.
const char* const kRowHeadings[] = {"hi slots", "med slots", "low slots", "rig slots"};

} // namespace

// Returns tables without the HTML and BODY tags, to be set into a page as ShipHtmlLines does. The
// computed values come from s, the hull's name from type and the modules from slots, so all three
// must belong to the same fit.
std::vector<std::string> ShipFragmentLines(const TFittedShip& s, const TShip& type, const TFit::TSlots& slots)
{
    std::vector<std::string> l{"<H2>ship attributes</H2>", "<table>"};
    // Label and value go into the markup as they are: a label must be plain text, and a value that
    // can hold markup must be escaped by the caller.
    auto row = [&l](std::string_view label, const std::string& value) {
        l.push_back(Format("<tr><td><b>&nbsp;%s&nbsp;</b><td>&nbsp;%s&nbsp;</td></tr>", label, value));
    };
    row("ship", HtmlEscape(type.typeName));
    row("power", Number("0.##", s.powerOutput));
    row("cpu", Number("0.##", s.cpuOutput));
    row("capacitor", Number("0.##", s.capacitorCapacity));
    // The times are in milliseconds: 625000 is shown as "625 sec.". The unset test comes first
    // because Number alone would leave the unit standing without a figure.
    auto seconds = [](double ms) { return IsUnset(ms) ? std::string() : Number("0.##", ms / 1000) + " sec."; };
    row("capacitor recharge", seconds(s.rechargeRate));
    row("shield", Number("0.##", s.shieldNow));
    row("shield recharge", seconds(s.shieldRechargeRate));
    row("armor", Number("0.##", s.armorHP));
    row("hull", Number("0.##", s.hp));
    row("velocity", Number("0.##", s.maxVelocity));
    row("cargospace", Number("0.##", s.capacity));
    row("drone space", Number("0.##", s.droneCapacity));
    row("max locked targets", Number("0.##", s.maxLockedTargets));
    row("signature radius", Number("0.##", s.signatureRadius));
    row("scan resolution", Number("0.##", s.scanResolution));
    l.insert(l.end(), {"</table>", "<H2>resistance</H2>", "<table>"});
    const std::pair<const char*, TResistanceKind> resistances[] = {{"shield EM", rkShieldEm},
                                                                   {"shield Explosive", rkShieldExplosive},
                                                                   {"shield Kinetic", rkShieldKinetic},
                                                                   {"shield Thermal", rkShieldThermal},
                                                                   {"armor EM", rkArmorEm},
                                                                   {"armor Explosive", rkArmorExplosive},
                                                                   {"armor Kinetic", rkArmorKinetic},
                                                                   {"armor Thermal", rkArmorThermal}};
    // The base value decides whether a figure is shown, but the figure is the current value, a
    // fraction turned into percent: 0.25 is shown as "25 %".
    for (const auto& [label, kind] : resistances)
        row(label, IsUnset(s.BaseResonance(kind)) ? std::string() : Number("0", s.ResonanceNow(kind) * 100) + " %");
    l.insert(l.end(), {"</table><p>", "<H2>Slots</H2>", "<table>"});
    for (int t = 0; t < kSlotRows; ++t) {
        if (t == kSlotRig && !slots[kSlotRig][0].Enabled)
            continue; // a hull without rig slots (or data without rigs) has no such row
        l.push_back(Format("<tr><td><b>%s</b></td><td>&nbsp;</td><td>&nbsp;</td></tr>", kRowHeadings[t]));
        // n is the number shown, counted from 1, and the array index is one less. Closed slots are
        // left out without renumbering the others, so the numbers on the page can have gaps.
        for (int n = 1; n <= kSlotsPerRow; ++n) {
            const TSlot& slot = slots[static_cast<size_t>(t)][static_cast<size_t>(n - 1)];
            if (!slot.Enabled)
                continue; // a closed slot
            // The word "enabled" on the page stands for Active, not for Enabled, which only says
            // that the slot is open. A module that is fitted but switched off has its name and an
            // empty last cell.
            if (!slot.Module)
                l.push_back(Format("<tr><td>&nbsp;<i>%d</i></td><td>&nbsp;-</td><td>&nbsp;</td></tr>", n));
            else if (slot.Active)
                l.push_back(Format("<tr><td>&nbsp;<i>%d</i></td><td>&nbsp;%s</td><td>&nbsp;enabled</td></tr>", n,
                                   HtmlEscape(slot.Module->typeName)));
            else
                l.push_back(Format("<tr><td>&nbsp;<i>%d</i></td><td>&nbsp;%s</td><td>&nbsp;</td></tr>", n,
                                   HtmlEscape(slot.Module->typeName)));
        }
    }
    l.insert(l.end(), {"</table>", "<H2>effects</H2>", "<table>"});
    // Each colon in a log line starts a new table cell, so "a: b" fills two cells. The escaping
    // has to come before the replacement: done after it, HtmlEscape would turn the new cell tags
    // into visible text. The entities it writes hold no colon, so they are not cut apart.
    for (const TEffectLog* log :
         {&s.DynamicModuleLog, &s.StaticModuleLog, &s.ChargeLog, &s.ShipTypeLog, &s.StaticShipLog})
        for (const TLogLine& line : *log)
            l.push_back(Format("<tr><td>&nbsp;%s&nbsp;</td></tr>",
                               ReplaceAllNoCase(HtmlEscape(line.text), ":", "&nbsp;</td><td>&nbsp;")));
    l.push_back("</table>");
    return l;
}

std::vector<std::string> ShipHtmlLines(const TFit& fit, const TCharacter* character, const Clock& clock)
{
    // The character may be null: the page then says "none" and the null goes on to ComputeFor. A
    // fit without a hull still gives a complete page, with the heading, the character and the date
    // but no ship part.
    std::vector<std::string> l{"<HTML>",
                               kPageStyle[0],
                               kPageStyle[1],
                               "background: #F6F6F6;  color: #000000;  border-bottom: 1px solid;  border-color: "
                               "#b6b7cb;}--!></STYLE>",
                               "<BODY>",
                               "<H1>Ship Setup</H1>",
                               "<table>"};
    l.push_back(Format("<tr><td><b>character</b><td>&nbsp;%s</td></tr>",
                       HtmlEscape(character ? character->name : std::string("none"))));
    l.push_back(Format("<tr><td><b>date</b><td>&nbsp;%s</td></tr>", FormatDateTime("dd/mm/yyyy hh:nn", clock.Now())));
    l.push_back("</table><p>");
    if (const TShip* type = fit.ActiveShip()) {
        // The result is kept in a local because ShipFragmentLines takes the ship by reference. The
        // lines it returns belong to this loop alone, so they can be moved instead of copied.
        const auto computed = fit.ComputeFor(character, clock.Now());
        for (std::string& line : ShipFragmentLines(computed->ship, *type, fit.Slots()))
            l.push_back(std::move(line));
        // The drone table is left out altogether when the bay is empty, so no heading stands over
        // nothing. The count is that of the whole stack, launched or not.
        if (!fit.Drones().empty()) {
            l.insert(l.end(), {"<H2>Drones</H2>", "<table>"});
            for (const TDroneStack& d : fit.Drones())
                l.push_back(Format("<tr><td>&nbsp;%s</td><td>&nbsp;x%d</td><td>&nbsp;%d launched</td></tr>",
                                   HtmlEscape(d.drone->typeName), d.count, d.launched));
            l.push_back("</table>");
        }
    }
    l.insert(l.end(), {"</BODY>", "</HTML>"});
    return l;
}

std::vector<std::string> TestSheetLines(const TFit& fit, const TCharacter& character, const Clock& clock,
                                        std::string_view version)
{
    const TShip* type = fit.ActiveShip();
    const auto computed = fit.ComputeFor(&character, clock.Now());
    const TFittedShip& s = computed->ship;
    // The second style line replaces kPageStyle[1] and, like it, stops inside the TD rule, which
    // the third line finishes with a border on all sides of a cell instead of only below it.
    std::vector<std::string> l{
        "<HTML>", kPageStyle[0],
        "H2 {  background: #E1E1E1;  color: #00000;  font-family: Verdana, Arial, sans-serif;  font-size: 14px;}TD{  "
        "font-family: Verdana, Arial, sans-serif;  font-size: 12px;  ",
        "background: #F6F6F6;  color: #000000;  border: 1px solid;  border-color: #b6b7cb;}--!></STYLE>", "<BODY>"};
    l.push_back(Format("<H1>%s's %s", HtmlEscape(character.name), HtmlEscape(type ? type->typeName : std::string())));
    l.push_back(Format("<br><font size=1>Keelhaven v%s</font><br>", version));
    l.push_back("<table><tr><td><b>&nbsp;<b></td><td><b>pow<b></td><td><b>cpu<b></td><td><b>cap<b></td><td><b>rchrg<b>"
                "</td><td><b>shield<b></td><td><b>srchrg<b></td><td><b>armor<b></td><td><b>struct<b></td><td><b>speed"
                "<b></td><td><b>cargo<b></td><td><b>sig<b></td><td><b>scan<b></td>");
    std::string kh = "<tr><td><b>KH</b></td>";
    // One cell holds two values, used or current before the slash and the full amount after it: 40
    // of 50 is shown as "40/50". An unset side is left empty and the slash stays.
    auto pair = [&kh](double a, double b) {
        kh += Format("<td>&nbsp;%s/%s&nbsp;</td>", Number("0.##", a), Number("0.##", b));
    };
    pair(s.powerUsed, s.powerOutput);
    pair(s.cpuUsed, s.cpuOutput);
    pair(s.CapNow(clock), s.capacitorCapacity);
    // An unset time is passed through undivided, so that Number still recognises it and leaves the
    // cell empty.
    auto perSecond = [](double ms) { return IsUnset(ms) ? ms : ms / 1000; };
    // The order must follow the heading row above. After the label come three pairs (power, cpu,
    // capacitor) and then these nine single values, twelve cells in all.
    for (double v : {perSecond(s.rechargeRate), s.shieldNow, perSecond(s.shieldRechargeRate), s.armorHP, s.hp,
                     s.maxVelocity, s.capacity, s.signatureRadius, s.scanResolution})
        kh += Format("<td>&nbsp;%s&nbsp;</td>", Number("0.##", v));
    l.push_back(kh);
    std::string eve = "<tr><td><b>EVE</b></td>";
    // Twelve blank cells to be filled in by hand, one under each of the three pairs and nine
    // single values of the KH row. A column added there needs one more here.
    for (int i = 0; i < 12; ++i)
        eve += "<td>&nbsp;</td>";
    l.push_back(eve);
    l.insert(l.end(), {"</tr></table>", "<H2>modules</H2>", "<table>"});
    // Unlike Number, this gives an unset value a non-breaking space, so the table cell is not left
    // without content.
    auto value = [](double v) { return IsUnset(v) ? std::string("&nbsp;") : Number("0.##", v); };
    for (int t = 0; t < kSlotRows; ++t) {
        if (t == kSlotRig && !fit.Slots()[kSlotRig][0].Enabled)
            continue;
        l.push_back(Format("<tr><td><b>%s</b></td><td>&nbsp;<b>KH cap</b></td><td>&nbsp;<b>KH power</b></td><td>&nbsp;"
                           "<b>KH cpu</b></td><td>&nbsp;<b>KH dur</b></td><td>&nbsp;<b>EVE cap</b></td><td>&nbsp;<b>"
                           "EVE power</b></td><td>&nbsp;<b>EVE cpu</b></td><td>&nbsp;<b>EVE dur</b></td></tr>",
                           kRowHeadings[t]));
        for (const TSlot& slot : fit.Slots()[static_cast<size_t>(t)]) {
            // Only active modules are listed, where the ship page shows every open slot. A rack
            // with none active still has its heading row.
            if (!slot.Enabled || !slot.Module || !slot.Active)
                continue;
            // The name is taken from the fit's slot and the figures from the result computed for
            // that same slot, so equal modules in different slots each show their own figures. The
            // four cells after them stay blank for the figures read in the game.
            const TSlotValues& v = computed->Slot(slot).values;
            l.push_back(Format("<tr><td>&nbsp;%s</td><td>&nbsp;%s</td><td>&nbsp;%s</td><td>&nbsp;%s</td><td>&nbsp;%s"
                               "</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td></tr>",
                               HtmlEscape(slot.Module->typeName), value(v.capacitorNeed), value(v.power), value(v.cpu),
                               value(v.cycleTime)));
        }
    }
    l.push_back("</table>");
    l.push_back("<i><font size=0>The purpose of this form is to offer a simple form which can be used to compare "
                "Keelhaven's results with the actual EVE ingame values.</font></i>");
    l.push_back("<body></html>");
    return l;
}

std::vector<std::string> SlotImageMapLines(std::string_view shipName, const std::vector<TMapArea>& statsAreas,
                                           const std::vector<TMapArea>& slotAreas)
{
    std::vector<std::string> l{"<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"></head>",
                               "<body>", "<H1>ImageMap proof of concept</H1>"};
    l.push_back(Format("<br>ship: %s<br><br>", HtmlEscape(shipName)));
    auto area = [&l](const TMapArea& a) {
        // The rect shape of an HTML area wants its corners in the order left, top, right, bottom.
        // The numbers are written as given, with no check of range or overlap.
        l.push_back(Format("<area shape=\"rect\" alt=\"%s\" coords=\"%d,%d,%d,%d\" target=\"KHX\" href=\"%s\">",
                           HtmlEscape(a.alt), a.left, a.top, a.right, a.bottom, ""));
    };
    // The name after # in usemap must equal the name of the map that follows, or the picture has
    // no clickable areas. The slots picture below depends on its own pair of names in the same
    // way.
    l.insert(l.end(),
             {"<img src=\"stats.jpg\" usemap=\"#keelhavenStats\" border=\"0\">", "<map name=\"keelhavenStats\">"});
    for (const TMapArea& a : statsAreas)
        area(a);
    l.insert(l.end(), {"</map><br>", "<img src=\"slots.jpg\" usemap=\"#keelhavenSlots\" border=\"0\">",
                       "<map name=\"keelhavenSlots\">"});
    for (const TMapArea& a : slotAreas)
        area(a);
    l.insert(l.end(), {"</map>", "</html>"});
    return l;
}

namespace {

std::vector<std::string> FxPageStart()
{
    // The effect pages have a style of their own, with headings of 14 and 12 px where kPageStyle
    // has 16 and 14. BODY is left open, so the caller has to close both it and HTML.
    return {"<HTML>",
            "<STYLE><!--BODY {  background: #f1f1f1;  color: #000000;  font-family: Verdana, Arial, sans-serif;  "
            "font-size: 10px;}H1 {  background: #FFFFFF;  color: #000000;  font-family: Verdana, Arial, sans-serif;  "
            "font-size: 14px;}",
            "H2 {  background: #f1f1f1;  color: #000000;  font-family: Verdana, Arial, sans-serif;  font-size: 12px;}"
            "TD{  font-family: Verdana, Arial, sans-serif;  font-size: 10px;  ",
            "background: #F6F6F6;  color: #000000;  border-bottom: 1px solid;  border-color: #b6b7cb;}--!></STYLE>",
            "<BODY>"};
}

std::string DataFileLine(const std::string& dataDir, std::string_view file)
{
    // Closes the paragraph that the caller opened in an earlier line. The folder and the file name
    // are joined with nothing between them, so dataDir must already end in a separator.
    return "<i>data file</i>: " + HtmlEscape(dataDir + std::string(file)) + "</p>";
}

void VerboseTable(std::vector<std::string>& l, const TEffectList& list)
{
    l.push_back("<table>");
    // An effect has one row with its skill, attribute and value, and below it one row for each
    // module it touches, the module's name standing in the attribute column. An effect that
    // touches no module has just the first row.
    for (const auto& e : list) {
        l.push_back(Format("<tr><td><b>%s</b>&nbsp;</td><td>%s&nbsp;</td><td>%s&nbsp;</td></tr>",
                           HtmlEscape(e->SkillName), HtmlEscape(AttributeName(e->Attribute)),
                           FormatFloat("0.##", e->EffectiveValue())));
        for (const TModule* m : e->AffectedModules)
            l.push_back(Format("<tr><td>%s&nbsp;</td><td>%s&nbsp;</td><td>%s&nbsp;</td></tr>", "",
                               HtmlEscape(m->typeName), ""));
    }
    l.push_back("</table>");
}

void ShortTable(std::vector<std::string>& l, const TEffectList& list)
{
    l.push_back("<table>");
    for (const auto& e : list) {
        // Here the third column is the number of modules, not the effect's value. It is cast
        // because FormatFloat works on a double; 12 modules are printed as "12". The row after it
        // holds the description in place of the module names.
        l.push_back(Format("<tr><td><b>%s</b>&nbsp;</td><td><b>%s&nbsp;</b></td><td><b>%s&nbsp;</b></td></tr>",
                           HtmlEscape(e->SkillName), HtmlEscape(AttributeName(e->Attribute)),
                           FormatFloat("0.##", static_cast<double>(e->AffectedModules.size()))));
        l.push_back(Format("<tr><td>%s&nbsp;</td><td>%s&nbsp;</td><td>%s&nbsp;</td></tr>", "",
                           HtmlEscape(e->AffectedText), ""));
    }
    l.push_back("</table>");
}

} // namespace

std::vector<std::string> FxListLines(const TEffects& effects, bool shortList, const std::string& dataDir)
{
    std::vector<std::string> l = FxPageStart();
    l.push_back("<H1>STATIC SKILL INDUCED SHIP EFFECTS (all ships)</H1>");
    l.push_back("<p>the skill effects in this section will always be applied to the active ship<br>");
    l.push_back(DataFileLine(dataDir, "skillEffects.xml"));
    // The ship effects are listed in the long form even when shortList is set; the choice applies
    // only to the two module sections below.
    VerboseTable(l, effects.staticShip);
    l.push_back("<H1>STATIC SKILL INDUCED MODULE EFFECTS</H1>");
    l.push_back("<p>the skill effects in this section are only applied a specific module has been installed (on any "
                "ship)<br>");
    // This sentence explains the third column, so it must agree with the table function chosen
    // after it: a count from ShortTable, a value from VerboseTable.
    l.push_back(shortList ? "The value in the third column represents the number of modules affected by this "
                            "skill<br><br>"
                          : "The value in the third column represents the effect value of the current skill<br><br>");
    l.push_back(DataFileLine(dataDir, "skillEffects.xml"));
    (shortList ? ShortTable : VerboseTable)(l, effects.staticModules);
    l.push_back("<H1>DYNAMIC SKILL INDUCED MODULE EFFECTS</H1>");
    l.push_back("<p>the skill effects in this section are only applied a specific module is activated (on any "
                "ship)<br>");
    l.push_back(DataFileLine(dataDir, "skillEffects.xml"));
    (shortList ? ShortTable : VerboseTable)(l, effects.dynamicModules);
    l.insert(l.end(), {"</BODY>", "</HTML>"});
    return l;
}

std::vector<std::string> ShipTypeFxLines(const TShipList& ships, const std::string& dataDir)
{
    // The page goes through the ships twice: first for each ship with its effects, then for each
    // effect tag with the modules it touches.
    std::vector<std::string> l = FxPageStart();
    l.push_back("<H1>STATIC SKILL INDUCED SHIP EFFECTS (specific ships)</H1>");
    l.push_back("<p>the skill effects in this section are only applied if a specific ship is active<br>");
    l.push_back(DataFileLine(dataDir, "shipEffects.xml"));
    l.push_back("<table>");
    for (const auto& entry : ships) {
        const TShip& ship = *entry.object;
        l.push_back(Format("<tr><td><b>%s&nbsp;</b></td><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td></tr>",
                           HtmlEscape(ship.typeName)));
        // A ship without effects gets a row that says so, so every ship of the list is on the
        // page.
        if (ship.shipTypeEffects.empty())
            l.push_back("<tr><td><i>&nbsp;</i></td><td><i>no known effects</i>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td>"
                        "</tr>");
        for (const auto& e : ship.shipTypeEffects) {
            // With a skill the columns are skill, bonus and tag. Without one the bonus moves to
            // the last column and the tag is not printed; it still appears in the second table.
            if (!e->SkillName.empty())
                l.push_back(Format("<tr><td>&nbsp;</td><td>%s&nbsp;</td><td>%s&nbsp;</td><td>%s&nbsp;</td></tr>",
                                   HtmlEscape(e->SkillName), HtmlEscape(BonusText(*e)), HtmlEscape(e->TypeName)));
            else
                l.push_back(Format("<tr><td>&nbsp;</td><td><i>no skill&nbsp;</i></td><td>&nbsp;</td><td>%s&nbsp;</td>"
                                   "</tr>",
                                   HtmlEscape(BonusText(*e))));
        }
    }
    l.insert(l.end(), {"</table>", "<H1>Ship specific tags FX with their modules</H1>", "<table>"});
    // Holds the tags already written, in lower case, so that a tag shared by several ships is
    // listed once and "Tag" and "tag" count as the same. The bonus text and the modules shown are
    // those of the first effect met with that tag.
    std::set<std::string> listed;
    for (const auto& entry : ships) {
        for (const auto& e : entry.object->shipTypeEffects) {
            if (!listed.insert(AsciiLowerCase(e->TypeName)).second)
                continue;
            l.push_back(Format("<tr><td><b>%s</b></td><td>%s&nbsp;</td></tr>", HtmlEscape(e->TypeName),
                               HtmlEscape(BonusText(*e))));
            for (const TModule* m : e->AffectedModules)
                l.push_back(Format("<tr><td><b>&nbsp;</b></td><td>%s&nbsp;</td></tr>", HtmlEscape(m->typeName)));
        }
    }
    l.insert(l.end(), {"</table>", "</BODY>", "</HTML>"});
    return l;
}

} // namespace kh
