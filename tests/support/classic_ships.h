#pragma once

// The ship types of the classic test data, read with their skills, for the tests of the data and of
// the fit's working ship.

#include "data/ship.h"
#include "data/skills.h"
#include "data/zlib_pak.h"
#include "support/program_folder.h"

#include <gtest/gtest.h>

namespace kh::test {

class ClassicShips : public ::testing::Test
{
protected:
    void SetUp() override
    {
        skills.LoadXmlText(ReadAll(folder.Data("skills.xml")));
        ships.skills = &skills;
        ships.Load(TZLib::Unpack(folder.Data("ships.pak")), ReadAll(folder.Data("shipEffects.xml")));
    }
    ProgramFolder folder;
    TBaseSkillSet skills;
    TShipList ships;
};

} // namespace kh::test
