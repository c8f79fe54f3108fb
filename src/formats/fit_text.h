#pragma once

#include "common/text.h"
#include "dogma/dogma_data.h"
#include "fit/fit.h"
#include "formats/setup_file.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kh {

inline constexpr std::string_view kFitTextTooLong = "the text is too long to be a fit";
inline constexpr std::string_view kUnknownShipInText = "the fit's ship \"%s\" is not known";

// Names an import left out, each listed once in the order first met, with how often it came.
class TLeftOut
{
public:
    // Counts add up in 64 bits: a text may count 999,999,999 of an item on each of its lines.
    void Add(std::string_view name, int64_t count = 1);
    bool empty() const { return names_.empty(); }
    size_t size() const { return names_.size(); }
    const std::vector<std::string>& Names() const { return names_; }
    int64_t Count(size_t i) const { return counts_[i]; }
    // Each name as the player reads it: "Warp Disruptor I", or "Warp Disruptor I (x3)".
    std::vector<std::string> Lines() const;

private:
    std::vector<std::string> names_;
    std::vector<int64_t> counts_;
    std::unordered_map<std::string, size_t> index_;
};

// A fit read from the text the game's fitting window copies (and the community passes around):
//   [Rifter, Fleet Tackle]
//   Nanofiber Internal Structure I          low slots, then a blank line
//   Warp Disruptor I                        medium slots
//   200mm AutoCannon I, EMP S               high slots; ", charge" loads a charge
//   [Empty High slot]                       keeps its slot empty; "/offline" switches a module off
//   Large Shield Extender II x2             in a rack: that many modules
//   Medium Trimark Armor Pump I             rigs, after the high slots
//   Tengu Core - Augmented Graviton Reactor a strategic cruiser's subsystems, after the rigs
//   Garde I x5                              drones in the bay (launched as far as the limits
//                                           allow); cargo and the like: not held, reported
//   High-grade Snake Alpha                  implants, then (after a blank line) boosters
//   Jackdaw Propulsion Mode                 a tactical destroyer's mode, on any line
// Text saved with a byte-order mark (UTF-8, or UTF-16 as Windows tools write it) is read, and
// the no-break, zero-width and direction marks that web pages put into names are taken for the
// spaces (or nothing) they stand for. Names the game has since changed are taken as today's items.
struct TFitText
{
    bool ok = false;
    std::string error; // why nothing can be made of the text
    std::string shipName;
    std::string fitName;
    TShipSetup setup; // the ship and its slots, ready for ApplySetup
    // What the fit could not take, for the player: names not found (implants among them),
    // items the program does not hold (cargo), modules with no slot left, charges that do
    // not fit their module; and the old names taken as today's items ("old -> new").
    TLeftOut unknown;
    TLeftOut skipped;
    TLeftOut noSlot;
    TLeftOut noBayRoom;    // drones beyond what the drone bay holds
    TLeftOut wrongRigSize; // rigs the hull cannot take
    TLeftOut badCharges;
    TLeftOut renamed;
    // Everything above as one message (empty when all was taken).
    std::string Report() const;
};

// Text as UTF-8: a UTF-8 byte-order mark is dropped; UTF-16 (what Windows tools write), with its
// mark or without, is converted.
std::string DecodeText(std::string_view raw);
// Whether text in any of those forms starts as fit text does, with its "[Ship, name]" header
// (and so is no set-up file).
bool LooksLikeFitText(std::string_view raw);

// With the game's rules, a charge fits its module as the game says (scripts, paste, bombs).
TFitText ReadFitText(std::string_view text, const TShipList& ships, const TModuleList& modules,
                     const TDogmaData* rules = nullptr);

// A module, charge or other item by its name, or by the name it had before the game renamed it
// (then told in `renamed`: "old -> new").
const TModule* FindItemByName(const TModuleList& modules, const std::string& name, TLeftOut& renamed);

// Today's name of an item the game has renamed (the name compared without case), or empty.
std::string_view RenamedItem(std::string_view oldName);
// Names an item of an old name may have today that no table lists one by one, to be looked up: a
// faction or deadspace variant of a renamed family, a named module of before the tiericide.
std::vector<std::string> RenamedVariants(std::string_view oldName);
// Every rename known, old name and today's name.
struct TItemRename
{
    std::string_view oldName;
    std::string_view newName;
};
const std::vector<TItemRename>& ItemRenames();

// A fit a reader made, applied to `fit` as one change: false when it was none or names no ship the
// data has (or the save question was cancelled). `report`: what the reader and the placing left
// out, for the player (empty when all was taken).
bool ApplyFitText(TFit& fit, const TFitText& read, const TShipList& ships, const TModuleList& modules,
                  std::string& report);

// The fit as text: low, medium, high and rig slots, each open slot a line, racks separated by
// blank lines, then the drones ("Hammerhead II x5"); `fitName` goes into the header.
std::string WriteFitText(const TFit& fit, std::string_view fitName);

} // namespace kh
