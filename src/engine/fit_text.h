#pragma once

#include "engine/fit.h"
#include "engine/setup_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace kh {

inline constexpr std::string_view kNotAFitText =
    "the text is not a fit: its first line must be \"[Ship name, fit name]\"";
inline constexpr std::string_view kFitTextTooLong = "the text is too long to be a fit";
inline constexpr std::string_view kUnknownShipInText = "the fit's ship \"%s\" is not known";

// A fit read from the text the game's fitting window copies (and the community passes around):
//   [Rifter, Fleet Tackle]
//   Nanofiber Internal Structure I          low slots, then a blank line
//   Warp Disruptor I                        medium slots
//   200mm AutoCannon I, EMP S               high slots; ", charge" loads a charge
//   [Empty High slot]                       keeps its slot empty; "/offline" switches a module off
//   Garde I x5                              drones, cargo and the like: not held, reported
struct TFitText
{
    bool ok = false;
    std::string error; // why nothing can be made of the text
    std::string shipName;
    std::string fitName;
    TShipSetup setup; // the ship and its slots, ready for ApplySetup
    // What the fit could not take, for the player: names not found (rigs and implants among them),
    // items the program does not hold (drones, cargo), modules with no slot left, charges that do
    // not fit their module.
    std::vector<std::string> unknown;
    std::vector<std::string> skipped;
    std::vector<std::string> noSlot;
    std::vector<std::string> badCharges;
    // Everything above as one message (empty when all was taken).
    std::string Report() const;
};

TFitText ReadFitText(std::string_view text, const TShipList& ships, const TModuleList& modules);

// The fit as text: low, medium and high slots, each open slot a line, racks separated by blank
// lines; `fitName` goes into the header.
std::string WriteFitText(const TFit& fit, std::string_view fitName);

} // namespace kh
