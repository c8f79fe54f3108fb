// A pilot of the player's own computes fits as the same skills anywhere else do: every skill at 5
// pasted as a skill list is "all skills 5" on every reference fit, and the pilot's implants count
// where the fit has none of its own.
#include "bundled_program.h"
#include "characters/own_characters.h"
#include "characters/skill_import.h"
#include "dogma/dogma_stats.h"
#include "fit/fit.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "rules/game_rules.h"
#include "session/game_data.h"
#include "support/bundled_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kh {
namespace {

namespace fs = std::filesystem;

const TGameData& Program()
{
    return test::BundledProgram();
}

// Binary mode keeps the line endings as stored. A file that cannot be opened gives an empty string
// here, not an error.
std::string Eft(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What went into the calculation (skills, implants) is kept beside what came out, so a mismatch
// can be traced to the input or to the result.
struct TComputed
{
    std::vector<std::pair<uint32_t, int>> skills;
    std::vector<uint32_t> implants;
    double dps = 0, ehp = 0, cpu = 0, speed = 0, capacitor = 0;
};
// Each call builds a fresh fit, so nothing carries over between two pilots. The checks are EXPECT
// and not ASSERT because ASSERT can only be used in a function returning void.
TComputed Compute(const std::string& eft, const TCharacter& pilot, bool withImplants = true)
{
    const TGameData& d = Program();
    const TFitText read = ReadFitText(eft, d.ships, d.modules, d.gameRules.get());
    EXPECT_TRUE(read.ok) << read.error;
    TFit fit(&d.effects, d.gameRules.get());
    fit.SetCharacter(&pilot);
    EXPECT_TRUE(ApplySetup(fit, read.setup, d.ships, d.modules));
    // Taking out the fit's own implants lets the pilot's count. The loop walks a copy of the list,
    // so the removals cannot disturb it.
    if (!withImplants)
        for (const TModule* m : std::vector<const TModule*>(fit.Body().implants))
            fit.RemoveFromBody(m);
    const TDogmaFit* dogma = DogmaFitOf(fit.Result());
    EXPECT_NE(dogma, nullptr);
    // The EXPECT above records the failure but carries on, so a null must leave here before it is
    // dereferenced.
    if (!dogma)
        return {};
    const TDogmaStats s = ComputeStats(*dogma);
    const auto e = s.Ehp();
    // Filled by position: the five doubles must stay in the order TComputed declares them, as a
    // swap would still compile.
    return {dogma->Input().skills,
            dogma->Input().implants,
            s.TotalDps(),
            e[0] + e[1] + e[2],
            s.cpuUsed,
            s.maxVelocity,
            s.capacitor};
}

TEST(OwnCharacterFits, EverySkillAtFivePastedIsAllSkillsFive)
{
    const TGameData& d = Program();
    const auto allFive = MakeAllSkillsCharacter(d.skills, 5);
    // The list as a player pastes it, every other skill in Roman numerals.
    std::string text;
    // Counts lines from 0: even ones stay as written, odd ones have their last character replaced
    // by V, so a line ending in "5" ends in "V". This holds only while the level is one digit at
    // the very end.
    int n = 0;
    for (const std::string& line : [&] {
             std::vector<std::string> lines;
             std::istringstream in(WriteSkillText(*allFive));
             for (std::string l; std::getline(in, l);)
                 lines.push_back(l);
             return lines;
         }())
        text += (n++ % 2 ? line.substr(0, line.size() - 1) + "V" : line) + "\n";
    const TSkillImport read = ReadSkillText(text, d.skills);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_TRUE(read.unknown.empty());
    TCharacter pasted(d.skills);
    SetSkillLevels(pasted, read.skills);
    // Equal totals show that no skill was lost or misread before any fit is computed.
    EXPECT_EQ(pasted.TotalSkillPoints(), allFive->TotalSkillPoints());
    int fits = 0;
    for (const auto& e : fs::directory_iterator(fs::path(KH_FIXTURES_DIR) / "reference")) {
        if (e.path().extension() != ".eft")
            continue;
        ++fits;
        const std::string eft = Eft(e.path());
        const TComputed a = Compute(eft, pasted), b = Compute(eft, *allFive);
        EXPECT_EQ(a.skills, b.skills) << e.path();
        // Compared exactly, without a tolerance: equal skills on the same fit must give the very
        // same doubles.
        EXPECT_EQ(a.dps, b.dps) << e.path();
        EXPECT_EQ(a.ehp, b.ehp) << e.path();
        EXPECT_EQ(a.cpu, b.cpu) << e.path();
        EXPECT_EQ(a.speed, b.speed) << e.path();
        EXPECT_EQ(a.capacitor, b.capacitor) << e.path();
    }
    // Without this count, a folder with no fits would pass with nothing compared.
    EXPECT_EQ(fits, 40);
}

TEST(OwnCharacterFits, ThePilotsImplantsWhereTheFitHasNone)
{
    const TGameData& d = Program();
    auto pilot = MakeAllSkillsCharacter(d.skills, 5);
    const TModule* implant = d.modules.Find("Inherent Implants 'Noble' Hull Upgrades HG-1005");
    ASSERT_NE(implant, nullptr);
    PutImplant(*pilot, implant);
    const std::string eft = Eft(fs::path(KH_FIXTURES_DIR) / "reference" / "vexor_drones.eft");
    const auto bare = MakeAllSkillsCharacter(d.skills, 5);
    // Both runs drop the fit's own implants, so the pilot's implant is the only difference between
    // them.
    const TComputed with = Compute(eft, *pilot, false), without = Compute(eft, *bare, false);
    EXPECT_EQ(with.implants, std::vector<uint32_t>{static_cast<uint32_t>(implant->typeID)});
    // The bonus raises armor alone, so the total grows by less than 5 %: with armor at 40 % of it,
    // by 2 %. The 1 % bound needs armor to be over a fifth.
    EXPECT_GT(with.ehp, without.ehp * 1.01); // 5 % armor hit points
    // A fit's own implants take the place of the pilot's.
    const TModule* own = d.modules.Find("Inherent Implants 'Noble' Repair Proficiency RP-901");
    ASSERT_NE(own, nullptr);
    TFit fit(&d.effects, d.gameRules.get());
    fit.SetCharacter(pilot.get());
    const TFitText read = ReadFitText(eft, d.ships, d.modules, d.gameRules.get());
    ASSERT_TRUE(ApplySetup(fit, read.setup, d.ships, d.modules));
    for (const TModule* m : std::vector<const TModule*>(fit.Body().implants))
        fit.RemoveFromBody(m);
    ASSERT_TRUE(fit.PutInBody(own));
    // The list holds the fit's implant alone: the pilot's is replaced, not added to.
    EXPECT_EQ(DogmaFitOf(fit.Result())->Input().implants, std::vector<uint32_t>{static_cast<uint32_t>(own->typeID)});
    // The effect page says whose they are.
    fit.RemoveFromBody(own);
    // With the fit's implant gone the pilot's counts again, and one matching heading among the
    // sections is enough.
    bool said = false;
    for (const TEffectLogSection& s : fit.Rules().EffectPage(fit.Result(), 0))
        said = said || s.heading == "implants: the pilot's (all skills at level 5)";
    EXPECT_TRUE(said);
}

} // namespace
} // namespace kh
