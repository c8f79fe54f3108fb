// The damage graph's lines, tip and points for reference fits, as the graphs window and `graph`
// draw them; and which charges a range of charges holds.
#include "bundled_program.h"
#include "characters/character.h"
#include "dogma/game_ids.h"
#include "fit/fit.h"
#include "formats/fit_text.h"
#include "formats/setup_file.h"
#include "rules/damage_curves.h"
#include "rules/game_rules.h"
#include "session/game_data.h"
#include "support/bundled_data.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A reference fit as pasted, computed for every skill at 5.
std::shared_ptr<const TFitResult> Computed(const std::string& name)
{
    const TGameData& d = Program();
    std::ifstream in(fs::path(KH_FIXTURES_DIR) / "reference" / (name + ".eft"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const TFitText read = ReadFitText(text.str(), d.ships, d.modules, d.gameRules.get());
    EXPECT_TRUE(read.ok) << read.error;
    static const auto pilot = MakeAllSkillsCharacter(d.skills, 5, SystemClock::Instance());
    TFit fit(&d.effects, d.gameRules.get());
    fit.SetCharacter(pilot.get());
    EXPECT_TRUE(ApplySetup(fit, read.setup, d.ships, d.modules));
    return fit.SharedResult();
}

TEST(ChargeRange, TechOneFactionAndTheRest)
{
    const TDogmaData& data = *Program().gameRules;
    struct TCase
    {
        const char* charge;
        bool techOne, techOneAndFaction;
    };
    for (const TCase& c :
         {TCase{"Multifrequency L", true, true}, TCase{"Imperial Navy Multifrequency L", false, true},
          TCase{"Scorch L", false, false}, TCase{"True Sanshas Gamma L", false, true},
          TCase{"Scourge Heavy Missile", true, true}, TCase{"Caldari Navy Scourge Heavy Missile", false, true},
          TCase{"Scourge Fury Heavy Missile", false, false}}) {
        const TDogmaType* t = data.TypeByName(c.charge);
        ASSERT_NE(t, nullptr) << c.charge;
        EXPECT_TRUE(InChargeRange(data, *t, TChargeRange::All)) << c.charge;
        EXPECT_EQ(InChargeRange(data, *t, TChargeRange::TechOne), c.techOne) << c.charge;
        EXPECT_EQ(InChargeRange(data, *t, TChargeRange::TechOneAndFaction), c.techOneAndFaction) << c.charge;
    }
}

TEST(DamageGraph, BestChargesInRunsAddUpToTheTotal)
{
    const auto result = Computed("apocalypse_pulse");
    const std::optional<TCurveFit> fit = CurveFitOf(result, "Apocalypse", TChargeRange::TechOne);
    ASSERT_TRUE(fit);
    ASSERT_EQ(fit->groups.size(), 1u);
    // Of Tech I crystals only, whatever lands the most.
    for (const TChargeCandidate& c : fit->groups[0].candidates)
        EXPECT_TRUE(InChargeRange(*Program().gameRules, *Program().gameRules->Type(c.charge), TChargeRange::TechOne))
            << c.name;
    const TTargetProfile& cruiser = *FindBuiltInTarget("cruiser");
    TSweep sweep;
    sweep.to = 60'000;
    sweep.step = 500;
    const TGraph graph = DamageGraph({&*fit}, {&cruiser}, sweep, true, 1000);
    ASSERT_EQ(graph.curves.size(), 1u);
    const std::vector<TCurvePoint>& points = graph.curves[0].points;
    ASSERT_EQ(points.size(), 121u);
    // The runs cover every point with its best charge, each charge once in the legend, and a run
    // reaches on to where the next starts.
    std::vector<std::string> legend;
    size_t covered = 0;
    for (const TGraphLine& l : graph.lines) {
        if (l.kind != TGraphLine::TKind::Charge)
            continue;
        if (l.firstOfItsName)
            legend.push_back(l.charge);
        for (size_t k = 0; k + 1 < l.points.size() || (k < l.points.size() && covered + k + 1 == points.size()); ++k) {
            const TCurvePoint& p = points[covered + k];
            EXPECT_DOUBLE_EQ(l.points[k].first, p.at / 1000);
            EXPECT_DOUBLE_EQ(l.points[k].second, p.best[0].dps);
            EXPECT_EQ(fit->groups[0].candidates[static_cast<size_t>(p.best[0].candidate)].name, l.charge);
        }
        covered += l.points.size() - (covered + l.points.size() == points.size() ? 0 : 1);
    }
    EXPECT_EQ(covered, points.size());
    std::vector<std::string> unique = legend;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
    EXPECT_GE(legend.size(), 3u); // close, middle and long range crystals
    const TGraphLine& total = graph.lines.back();
    EXPECT_EQ(total.kind, TGraphLine::TKind::Total);
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_DOUBLE_EQ(total.points[i].second, points[i].bestTotal);
    // The tip names the crystal at the nearest point.
    const std::vector<std::string> tip = GraphValuesAt(graph, 30.2, 1000);
    ASSERT_EQ(tip.size(), 1u);
    const TCurvePoint& at30 = points[60];
    EXPECT_NE(tip[0].find(fit->groups[0].candidates[static_cast<size_t>(at30.best[0].candidate)].name),
              std::string::npos)
        << tip[0];
}

TEST(DamageGraph, KindsAsFittedAndOneTotalPerTarget)
{
    const auto result = Computed("vexor_drones");
    const std::optional<TCurveFit> fit = CurveFitOf(result, "Vexor", TChargeRange::All, false);
    ASSERT_TRUE(fit);
    const TTargetProfile& frigate = *FindBuiltInTarget("frigate");
    const TTargetProfile& battleship = *FindBuiltInTarget("battleship");
    TSweep sweep = DefaultSweep(fit->dealers, false);
    // One target: a line for each kind that does damage somewhere, and the total.
    TGraph one = DamageGraph({&*fit}, {&frigate}, sweep, false, 1000);
    std::vector<TGraphLine::TKind> kinds;
    for (const TGraphLine& l : one.lines)
        kinds.push_back(l.kind);
    EXPECT_EQ(kinds.back(), TGraphLine::TKind::Total);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), TGraphLine::TKind::Drone), kinds.end());
    EXPECT_EQ(std::find(kinds.begin(), kinds.end(), TGraphLine::TKind::Other), kinds.end());
    // Two targets: a total each, named by its target, the battleship taking more at every point.
    TGraph two = DamageGraph({&*fit}, {&frigate, &battleship}, sweep, false, 1000);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_EQ(two.lines[0].name, frigate.name);
    EXPECT_EQ(two.lines[1].name, battleship.name);
    for (size_t i = 0; i < two.lines[0].points.size(); ++i)
        EXPECT_LE(two.lines[0].points[i].second, two.lines[1].points[i].second + 1e-9);
    // The points as CSV: a header, a row a point, names with commas quoted.
    const std::string csv = GraphCsv(two, 1000);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "distance_km,\"Frigate (35 m, 400 m/s) turret\",\"Frigate (35 m, 400 m/s) missile\",\"Frigate (35 m, "
              "400 m/s) other\",\"Frigate (35 m, 400 m/s) drone\",\"Frigate (35 m, 400 m/s) total\",\"Battleship "
              "(400 m, 100 m/s) turret\",\"Battleship (400 m, 100 m/s) missile\",\"Battleship (400 m, 100 m/s) "
              "other\",\"Battleship (400 m, 100 m/s) drone\",\"Battleship (400 m, 100 m/s) total\"");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), static_cast<long>(two.curves[0].points.size()) + 1);
}

} // namespace
} // namespace kh
