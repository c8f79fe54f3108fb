#pragma once

// What the catalogue's tests share: reading a built tree, and a small module market with a pilot.

#include "catalogue/market_tree.h"
#include "catalogue/module_list.h"
#include "characters/character.h"
#include "common/clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kh::test {

// The captions below a node, in order.
inline std::vector<std::string> Children(const TBrowserTree& tree, int node)
{
    std::vector<std::string> out;
    for (int c : tree.nodes[static_cast<size_t>(node)].children)
        out.push_back(tree.nodes[static_cast<size_t>(c)].caption);
    return out;
}

inline int Child(const TBrowserTree& tree, int node, std::string_view caption)
{
    for (int c : tree.nodes[static_cast<size_t>(node)].children)
        if (tree.nodes[static_cast<size_t>(c)].caption == caption)
            return c;
    return -1;
}

using Strings = std::vector<std::string>;

class ModuleMarket : public ::testing::Test
{
protected:
    ModuleMarket()
    {
        skills.LoadXmlText("<s><skillCategory><skill><skillName>Gunnery</skillName><rank>1</rank></skill>"
                           "</skillCategory></s>");
        modules.marketLines = {"0\t1\t\tShip Equipment\t0",       "0\t10\t1\tTurrets\t1",
                               "0\t11\t10\tSmall Turrets\t1",     "0\t24\t1\tShield Boosters\t1",
                               "0\t200\t3\tProjectile Ammo\t4PR", "0\t201\t200\tSmall Projectile Ammo\t4PS",
                               "0\t45\t3\tOdd Code\t45"};
        modules.RebuildMarketPaths(0, 0);
        Add("125mm Gatling AutoCannon I", 11, kSlotHigh, "Gunnery=1");
        Add("Small Shield Booster I", 24, kSlotMedium, "");
        Add("Gatling Rig", 11, kSlotNone, "");
        Add("Nameless Group Gun", 400, kSlotHigh, "");
        Add("EMP S", 201, kSlotNone, "Gunnery=1");
        Add("Odd Charge", 45, kSlotNone, "");
        pilot.name = "Tomas";
    }
    TModule* Add(const char* name, int group, uint8_t slot, const char* requirement)
    {
        auto m = std::make_unique<TModule>(&modules);
        m->typeName = name;
        m->typeID = static_cast<int>(modules.Count()) + 1;
        m->groupID = group;
        m->typeSlot = slot;
        if (*requirement)
            m->requiredSkills = {{requirement, nullptr}};
        TModule* raw = m.get();
        modules.Add(name, std::move(m));
        return raw;
    }
    Strings Names(const TModuleListContents& c)
    {
        Strings out;
        for (const TModuleListRow& r : c.rows)
            out.push_back(r.module->typeName + (r.red ? " (red)" : ""));
        return out;
    }

    TBaseSkillSet skills;
    TModuleList modules;
    std::vector<TFavourite<TModule>> favourites;
    TCharacter pilot{skills};
    ManualClock clock{45000.0};
};

} // namespace kh::test
