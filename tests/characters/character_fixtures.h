/*
 * Supplies one shared skill set and one character sheet whose contents are matched to each other.
 * Tests build characters from the set and feed the sheet in as text or as a file. Names, type IDs
 * and points in the two must agree, since a differing type ID stops the loading of a sheet.
 */
#pragma once

// The skill types and the character sheet the sheet, queue and roster tests share.

#include "characters/character.h"

namespace kh::test {

// The set is filled on the first call and then shared by every caller, so it is handed out as
// const.
inline const TBaseSkillSet& Skills()
{
    static TBaseSkillSet set = [] {
        TBaseSkillSet s;
        s.LoadXmlText(R"(<s><skillCategory>
          <skill><skillName>Gunnery</skillName><typeID>3300</typeID><rank>1</rank>
            <primaryAttribute>perception</primaryAttribute><secondaryAttribute>willpower</secondaryAttribute></skill>
          <skill><skillName>Small Hybrid Turret</skillName><typeID>3301</typeID><rank>1</rank>
            <primaryAttribute>perception</primaryAttribute><secondaryAttribute>willpower</secondaryAttribute>
            <requiredSkills><requiredSkill1>Gunnery</requiredSkill1><requiredSkill1Level>1</requiredSkill1Level>
            </requiredSkills></skill>
          <skill><skillName>Anti Matter Physics</skillName><typeID>3400</typeID><rank>2</rank>
            <primaryAttribute>intelligence</primaryAttribute><secondaryAttribute>memory</secondaryAttribute></skill>
          <skill><skillName>Learning</skillName><typeID>3374</typeID><rank>1</rank>
            <primaryAttribute>memory</primaryAttribute><secondaryAttribute>intelligence</secondaryAttribute></skill>
          <skill><skillName>Logic</skillName><typeID>12376</typeID><rank>5</rank>
            <primaryAttribute>intelligence</primaryAttribute><secondaryAttribute>memory</secondaryAttribute></skill>
        </skillCategory></s>)");
        return s;
    }();
    return set;
}

// 1500 points make Gunnery level 2 (1414 to 7999 at rank 1), and 500 are exactly level 1 at rank
// 2. Mystery Art is missing from the set on purpose, to raise the unknown-skill message, and the
// hyphen in Anti-Matter tests name matching. One sheet test searches for the memory element as
// spelled here, so changing it breaks that test.
inline const char* const kSheet = R"(<?xml version="1.0"?>
<characters>
  <!-- written by the roster -->
  <character name="Ann" characterID="77" timeLeftInCache="3600">
    <race>Amarr</race><corporationName>A &amp; B "Ltd"</corporationName><balance>1234.56</balance>
    <attributeEnhancers timeLeftInCache="60"><perceptionBonus><augmentatorValue>3</augmentatorValue></perceptionBonus>
    </attributeEnhancers>
    <attributes><intelligence>6</intelligence><memory>7</memory><charisma>5</charisma><perception>8</perception>
      <willpower>9</willpower></attributes>
    <skills><skillGroup groupName="Gunnery">
      <skill typeName="Gunnery" typeID="3300"><flag>61</flag><skillpoints>1500</skillpoints></skill>
      <skill typeName="Anti-Matter Physics" typeID="3400"><skillpoints>500</skillpoints></skill>
      <skill typeName="Mystery Art" typeID="1"><skillpoints>10</skillpoints></skill>
    </skillGroup></skills>
  </character>
</characters>
)";

} // namespace kh::test
