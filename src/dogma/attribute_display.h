#pragma once

// How the game shows attributes: by their English names, with their values in their units
// (milliseconds as seconds, resonances as resistances, multipliers as bonuses, types by name).

#include "dogma/dogma_data.h"

#include <functional>
#include <string>
#include <vector>

namespace kh {

// Whether players see the attribute: the game publishes it and gives it a name.
bool ShownAttribute(const TDogmaAttribute& attribute);

// A value as the game shows it in the attribute's unit: the number in that unit and the unit
// ("2.5" and "s", "45" and "%"), or a text ("Mechanics", "Large", "Yes").
struct TShownParts
{
    double number = 0;
    std::string unit;
    std::string text; // set for a value shown as a name
};
TShownParts ShownParts(const TDogmaData& data, const TDogmaAttribute& attribute, double value);
// The same as one text: "2.5 s", "45 %", "Mechanics".
std::string ShownValue(const TDogmaData& data, const TDogmaAttribute& attribute, double value);

struct TShownAttribute
{
    uint16_t attribute = kNoAttribute; // dense index
    std::string name;                  // the game's name ("Rate of fire")
    std::string value;                 // in its unit
    double raw = 0;
};

// The attributes of a type players see, in the table's order, with the value `valueOf` gives for
// each (the type's own values when none is given: a type in a browser, not a fitted item).
std::vector<TShownAttribute> ShownAttributes(const TDogmaData& data, const TDogmaType& type,
                                             const std::function<double(uint16_t attribute)>& valueOf = {});

} // namespace kh
