#pragma once

#include <string>
#include <vector>

namespace kh {

class TBaseSkill;
class TCharacter;
class TFit;
class TJsonWriter;
class TModule;
class TModuleList;
class TFittedShip;
class TShip;
class TSlot;
struct TSlotValues;
struct TCapacitorRun;

// The command line's JSON, one writer per thing written. The writers of an object write it whole;
// those named ...Fields write keys into an object the caller has opened, for the caller to add its
// own beside them.

void WriteStrings(TJsonWriter& w, const std::vector<std::string>& list);

// A ship type of the data: its fields, resistances, required skills and ship-type effects.
void WriteShipType(TJsonWriter& w, const TShip& ship);
// A module type of the data; `excluded` whether the master rules leave it out.
void WriteModuleType(TJsonWriter& w, const TModule& module, const TModuleList& list, bool excluded);
// A skill type of the data.
void WriteSkillType(TJsonWriter& w, const TBaseSkill& skill);

// The eight resistances of a ship type, or of a fitted ship, as fractions of the damage resisted,
// keyed shieldEm ... armorExplosive; null where the ship has no base value.
void WriteResistances(TJsonWriter& w, const TShip& ship);
void WriteResistances(TJsonWriter& w, const TFittedShip& ship);

// A slot: its place, module and charge (names and type IDs, or null), switches, and with `values`
// the module's numbers as the fit computes them.
void WriteSlotFields(TJsonWriter& w, const TSlot& slot, const TSlotValues* values = nullptr);
// The fit's drone bay as the key "drones": each stack's drone, count and launched count.
void WriteDroneBay(TJsonWriter& w, const TFit& fit);
// The fit's implants, boosters, subsystems, mode and what a subsystem change left without a slot.
void WriteBody(TJsonWriter& w, const TFit& fit);
// A computed fit: ship, character, the ship's values, resistances, labels, open slots, drones,
// effect log and the numbers players compare.
void WriteFitFields(TJsonWriter& w, const TFit& fit, const TCharacter* character);

// A capacitor run (the game's rules) as the key "capacitorRun": whether it holds, its level or
// time, its low and high marks, the game formula's level and the slots it counts.
void WriteCapacitorRun(TJsonWriter& w, const TCapacitorRun* run, const std::vector<int>& counted,
                       const std::vector<int>& switchedOff = {});

// A pilot: identity, attributes, skills, training.
void WriteCharacterFields(TJsonWriter& w, const TCharacter& c);

} // namespace kh
