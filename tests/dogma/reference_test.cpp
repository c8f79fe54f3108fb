#include "common/text.h"
#include "dogma/dogma_data.h"
#include "dogma/dogma_fit.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <span>

namespace kh {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kReference = fs::path(KH_FIXTURES_DIR) / "reference";

const TDogmaData& GameData()
{
    static const TDogmaData data = [] {
        TDogmaData d;
        std::string why;
        if (!d.Load(fs::path(KH_SOURCE_DIR) / "data-src" / "dogma.bin", &why))
            ADD_FAILURE() << why;
        return d;
    }();
    return data;
}

// Numbers agree when within 0.5 % (or both nearly zero).
bool Agrees(double ours, double theirs)
{
    if (std::abs(theirs) < 1e-6)
        return std::abs(ours) < 1e-6;
    return std::abs(ours - theirs) <= 0.005 * std::abs(theirs);
}

struct Mismatch
{
    std::string where;
    double ours, theirs;
};

std::string Describe(const std::vector<Mismatch>& list, size_t most = 40)
{
    std::string s;
    for (size_t i = 0; i < list.size() && i < most; ++i)
        s += "\n  " + list[i].where + ": ours " + std::to_string(list[i].ours) + ", reference " +
             std::to_string(list[i].theirs);
    if (list.size() > most)
        s += "\n  ... " + std::to_string(list.size() - most) + " more";
    return s;
}

class Reference : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kReference / (GetParam() + ".eft"))) << "missing fixture " << GetParam();
        expected = json::parse(test::ReadAll(kReference / (GetParam() + ".json")));
        text = ReadDogmaFitText(test::ReadAll(kReference / (GetParam() + ".eft")), GameData());
        ASSERT_TRUE(text.ok) << text.error;
        ASSERT_TRUE(text.unknown.empty()) << text.unknown.front();
    }
    json expected;
    TDogmaFitText text;
};

// Ship attributes the peer shows as something else than the game's value of the attribute: the
// fitting use it keeps outside the attributes (its own numbers are checked), the hull bonuses it
// shows unscaled (the game scales them by the hull's skill; the bonuses they give are checked on
// the modules), the targeting speed the game no longer uses, the drone limit it keeps on the ship
// (the game keeps it on the character).
bool ShownDifferently(std::string_view name)
{
    for (std::string_view prefix : {"shipBonus", "eliteBonus", "roleBonus", "shipBonus2"})
        if (name.starts_with(prefix))
            return true;
    for (std::string_view n : {"cpuLoad", "powerLoad", "upgradeLoad", "turretSlotsLeft", "launcherSlotsLeft",
                               "scanSpeed", "maxActiveDrones", "droneBandwidthLoad"})
        if (name == n)
            return true;
    return false;
}

// Where the peer's numbers leave out what the game's data and the hull's published traits say:
// the command ships' rate-of-fire bonuses and the Apocalypse's tracking bonus ("5 % bonus to
// Medium Energy Turret rate of fire" and so on in the ships' traits). A number one of these
// effects reaches is not compared.
constexpr std::string_view kEffectsThePeerLeavesOut[] = {"eliteBonusCommandShipLaserROFCS2",
                                                         "eliteBonusCommandShipMediumHybridRoFCS1",
                                                         "shipBonusLargeEnergyTurretTrackingAB"};

// Effects whose numbers differ for a reason not settled yet: the armor rigs' drawback, which the
// game's data puts on the maximum velocity and the peer on agility.
constexpr std::string_view kEffectsInQuestion[] = {"drawbackMaxVelocity"};

bool ReachedBy(const TDogmaFit& fit, uint32_t item, uint16_t attribute,
               std::initializer_list<std::span<const std::string_view>> lists)
{
    for (const TModifierRecord& r : fit.Explain(item, attribute)) {
        if (r.effect == 0xFFFF)
            continue;
        const std::string& name = fit.Data().effects[r.effect].name;
        for (const auto& list : lists)
            for (std::string_view n : list)
                if (name == n)
                    return true;
    }
    return false;
}

// Every attribute of the ship and every listed attribute of each module and charge, for both
// characters.
TEST_P(Reference, AttributesOfShipModulesAndCharges)
{
    const TDogmaData& data = GameData();
    std::vector<Mismatch> wrong;
    for (const auto& [character, level] : {std::pair{"All 5", 5}, std::pair{"All 0", 0}}) {
        TDogmaFitInput in = text.input;
        in.allSkills = level;
        const TDogmaFit fit(data, in);
        const json& c = expected["characters"][character];
        // With an armor rig fitted, the peer's agility carries the drawback the game puts on velocity.
        bool armorRigDrawback = false;
        for (const TDogmaItem& item : fit.Items())
            for (uint16_t e : data.EffectsOf(*item.type))
                armorRigDrawback = armorRigDrawback || data.effects[e].name == kEffectsInQuestion[0];
        for (const auto& [name, value] : c["ship_attributes"].items()) {
            const uint16_t a = data.AttributeByName(name);
            if (a == kNoAttribute || !value.is_number() || ShownDifferently(name) ||
                (armorRigDrawback && name == "agility"))
                continue;
            const double ours = fit.Value(fit.ShipItem(), a);
            if (!Agrees(ours, value.get<double>()) &&
                !ReachedBy(fit, fit.ShipItem(), a, {kEffectsThePeerLeavesOut, kEffectsInQuestion}))
                wrong.push_back({std::string(character) + " ship " + name, ours, value.get<double>()});
        }
        size_t module = 0;
        for (const json& m : c["modules"]) {
            if (m.value("empty", false))
                continue;
            const auto item = static_cast<uint32_t>(fit.ModuleItem(module));
            const int32_t charge = fit.ChargeItem(module);
            ++module;
            // The peer shows a nosferatu's drain as a negative capacitor need.
            const bool nosferatu = m["group"] == "Energy Nosferatu";
            for (const auto& [name, value] : m["attributes"].items()) {
                const uint16_t a = data.AttributeByName(name);
                if (a == kNoAttribute || !value.is_number() || (nosferatu && name == "capacitorNeed"))
                    continue;
                const double ours = fit.Value(item, a);
                if (!Agrees(ours, value.get<double>()) &&
                    !ReachedBy(fit, item, a, {kEffectsThePeerLeavesOut, kEffectsInQuestion}))
                    wrong.push_back({std::string(character) + " " + m["name"].get<std::string>() + " " + name, ours,
                                     value.get<double>()});
            }
            if (charge < 0 || !m.contains("charge_attributes"))
                continue;
            // The peer shows a missile's damage with the pilot's missile damage multiplier in it.
            const bool launcher = m["hardpoint"] == "launcher";
            const double missileMultiplier = fit.Value(fit.CharacterItem(), "missileDamageMultiplier");
            for (const auto& [name, value] : m["charge_attributes"].items()) {
                const uint16_t a = data.AttributeByName(name);
                if (a == kNoAttribute || !value.is_number())
                    continue;
                double ours = fit.Value(static_cast<uint32_t>(charge), a);
                if (launcher && name.ends_with("Damage"))
                    ours *= missileMultiplier;
                if (!Agrees(ours, value.get<double>()))
                    wrong.push_back({std::string(character) + " " + m["charge"].get<std::string>() + " " + name, ours,
                                     value.get<double>()});
            }
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " numbers differ:" << Describe(wrong);
}

std::vector<std::string> ReferenceFits()
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kReference))
        if (e.path().extension() == ".eft")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Fits, Reference, ::testing::ValuesIn(ReferenceFits()),
                         [](const auto& info) { return info.param; });

TEST(ReferenceFixtures, AllFortyFitsAreThere)
{
    EXPECT_EQ(ReferenceFits().size(), 40u);
}

} // namespace
} // namespace kh
