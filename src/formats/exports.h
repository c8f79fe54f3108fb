#pragma once

#include "common/clock.h"
#include "fit/fit.h"
#include "fit/requirements.h"
#include "rules/rules.h"
#include "rules/skill_effects.h"

#include <string>
#include <string_view>
#include <vector>

namespace kh {

class TCharacter;

inline constexpr std::string_view kExportShipCaption = "export current ship set-up";
inline constexpr std::string_view kTestSheetFile = "testrow.html";
inline constexpr std::string_view kVerboseFxFile = "FXList.html";
inline constexpr std::string_view kShipTypeFxFile = "FXList2.html";

// Text made safe to stand in an HTML page: &, <, >, " and ' become entities. Every name and
// description the pages take from the data or the user goes through it, so a name holding "<"
// can neither break the page nor add markup to it.
std::string HtmlEscape(std::string_view text);

// A page as the program writes it: every line ended by CR LF.
std::string JoinPageLines(const std::vector<std::string>& lines);

// The "Ship HTML" page; `now` is the export's date.
std::vector<std::string> ShipHtmlLines(const TFit& fit, const TCharacter* character, const Clock& clock);
// The "ship attributes", "resistance", "Slots" and "effects" part of it.
std::vector<std::string> ShipFragmentLines(const TFittedShip& ship, const TShip& type, const TFit::TSlots& slots);
// The "Test Sheet" page for a character; `version` is the program's file version.
std::vector<std::string> TestSheetLines(const TFit& fit, const TCharacter& character, const Clock& clock,
                                        std::string_view version);

// One clickable area of the slot image map, in pixels relative to its picture.
struct TMapArea
{
    std::string alt;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
// The "Ship Slot ImageMap" page over stats.jpg (the CPU and power gauges) and slots.jpg.
std::vector<std::string> SlotImageMapLines(std::string_view shipName, const std::vector<TMapArea>& statsAreas,
                                           const std::vector<TMapArea>& slotAreas);

// The effect lists: every skill effect with the modules it touches ("verbose"), or with the
// number of them and their description ("short"); the ship-type effects of every ship. `dataDir`
// names the folder of the data files in the pages.
std::vector<std::string> FxListLines(const TEffects& effects, bool shortList, const std::string& dataDir);
std::vector<std::string> ShipTypeFxLines(const TShipList& ships, const std::string& dataDir);

} // namespace kh
