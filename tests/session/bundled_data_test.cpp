// Checks that the reference data the program ships with reads cleanly and is consistent.
#include "characters/character.h"
#include "common/text.h"
#include "dogma/dogma_data.h"
#include "fit/fit.h"
#include "formats/fit_text.h"
#include "rules/calc.h"
#include "rules/game_rules.h"
#include "session/game_data.h"
#include "session/recorder.h"
#include "support/bundled_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace kh {
namespace {

using test::Recorder;

class BundledData : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder_ = new test::BundledProgramFolder();
        data_ = new TGameData();
        recorder_ = new Recorder();
        RunDataLoadSteps(*data_, AppPaths(folder_->Path()), *recorder_, SystemClock::Instance());
    }
    static void TearDownTestSuite()
    {
        delete data_;
        delete recorder_;
        delete folder_;
    }

    // The category code of the market line of a group number.
    static std::string CodeOf(int group)
    {
        for (const std::string& line : data_->modules.marketLines) {
            std::vector<std::string> f;
            size_t start = 0;
            for (;;) {
                size_t tab = line.find('\t', start);
                f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
                if (tab == std::string::npos)
                    break;
                start = tab + 1;
            }
            if (f.size() > 4 && f[1] == std::to_string(group))
                return f[4];
        }
        return {};
    }

    static test::BundledProgramFolder* folder_;
    static TGameData* data_;
    static Recorder* recorder_;
};
test::BundledProgramFolder* BundledData::folder_ = nullptr;
TGameData* BundledData::data_ = nullptr;
Recorder* BundledData::recorder_ = nullptr;

TEST_F(BundledData, LoadsWithoutMessagesOrUnknownNames)
{
    EXPECT_TRUE(recorder_->critical.empty()) << recorder_->critical.front();
    EXPECT_EQ(test::ReadAll(folder_->Path() / "missed_modules.txt"), "");
    EXPECT_EQ(test::ReadAll(folder_->Path() / "missed_ships.txt"), "");
    // The whole game as data/README.md counts it: 395 ships, 3,176 modules, 642 rigs, 1,002 charges,
    // 129 drones, 822 implants, 423 boosters, 48 subsystems.
    EXPECT_GE(data_->ships.Count(), 350u);
    EXPECT_LE(data_->ships.Count(), 450u);
    EXPECT_GE(data_->templates.Count(), 6u);
    EXPECT_GE(data_->skills.Count(), 360u);
    std::map<uint8_t, int> kinds;
    for (const auto& e : data_->modules)
        ++kinds[e.object->typeSlot];
    const int modules = kinds[kSlotHigh] + kinds[kSlotMedium] + kinds[kSlotLow];
    EXPECT_GE(modules, 2800);
    EXPECT_LE(modules, 3600);
    EXPECT_GE(kinds[kSlotNone], 900);
    EXPECT_LE(kinds[kSlotNone], 1200);
    EXPECT_GE(kinds[kSlotRig], 600);
    EXPECT_GE(kinds[kSlotDrone], 100);
    EXPECT_GE(kinds[kSlotImplant], 700);
    EXPECT_GE(kinds[kSlotBooster], 300);
    EXPECT_EQ(kinds[kSlotSubsystem], 48);
    // Today's skills, by today's names (the learning skills are gone from the game).
    for (const char* s : {"CPU Management", "Power Grid Management", "Mechanics", "Gunnery", "Auto Targeting Missiles"})
        EXPECT_NE(data_->skills.FindSkill(s), nullptr) << s;
    EXPECT_EQ(data_->skills.FindSkill("Learning"), nullptr);
}

// Spot values against the game's published static data (the export the converter reads; rate of
// fire in milliseconds, tracking in radians per second, resistance as the readers keep it).
TEST_F(BundledData, SpotValuesAreTheGames)
{
    const TShip* rifter = data_->ships.FindByName("Rifter");
    ASSERT_NE(rifter, nullptr);
    EXPECT_EQ(rifter->cpuOutput, 130);
    EXPECT_EQ(rifter->powerOutput, 41);
    EXPECT_EQ(rifter->hiSlots + rifter->medSlots + rifter->lowSlots, 10);
    EXPECT_EQ(rifter->maxVelocity, 365);
    const struct
    {
        const char* module;
        double TModule::*attribute;
        double value;
    } spots[] = {{"425mm Railgun II", &TModule::cpu, 74},
                 {"425mm Railgun II", &TModule::power, 2310},
                 {"425mm Railgun II", &TModule::maxRange, 57600},
                 {"425mm Railgun II", &TModule::speed, 8129},
                 {"Large Shield Extender II", &TModule::capacityBonus, 2600},
                 {"Large Shield Extender II", &TModule::power, 160},
                 {"10MN Afterburner II", &TModule::speedFactor, 135},
                 {"10MN Afterburner II", &TModule::capacitorNeed, 90},
                 {"Damage Control II", &TModule::cpu, 30},
                 {"Multispectrum Shield Hardener II", &TModule::cpu, 44},
                 {"Multispectrum Shield Hardener II", &TModule::capacitorNeed, 32}};
    for (const auto& s : spots) {
        const TModule* m = data_->modules.Find(s.module);
        ASSERT_NE(m, nullptr) << s.module;
        EXPECT_DOUBLE_EQ(m->*s.attribute, s.value) << s.module;
    }
}

// A fit of an all-skills-5 pilot against the game's figures: a bare Rifter gets 25 % more CPU
// (Electronics / CPU Management: 5 % a level), power grid (Engineering / Power Grid Management),
// velocity (Navigation), shield (Shield Management), armor (Hull Upgrades) and hull (Mechanics),
// which is what the game's fitting window shows for it: 162.5 CPU, 51.25 power grid, 456.25 m/s,
// 562.5 shield, 562.5 armor and 437.5 hull.
TEST_F(BundledData, AllSkillsFiveRifter)
{
    auto pilot = MakeAllSkillsCharacter(data_->skills, 5);
    TFit fit(&data_->effects);
    fit.SetCharacter(pilot.get());
    fit.SetShip(data_->ships.FindByName("Rifter"));
    const TFittedShip& s = fit.DisplayShip();
    EXPECT_DOUBLE_EQ(s.cpuOutput, 130 * 1.25);
    EXPECT_DOUBLE_EQ(s.powerOutput, 41 * 1.25);
    EXPECT_DOUBLE_EQ(s.maxVelocity, 365 * 1.25);
    EXPECT_DOUBLE_EQ(s.shieldCapacity, 450 * 1.25);
    EXPECT_DOUBLE_EQ(s.armorHP, 450 * 1.25);
    EXPECT_DOUBLE_EQ(s.hp, 350 * 1.25);

    // A passive EM shield amplifier gives its 29.25 % (the game's 0.7075 resonance), raised by a
    // quarter by EM Shield Compensation 5 (5 % a level): 36.5625 % on a shield with no EM
    // resistance of its own.
    const TModule* amplifier = data_->modules.Find("EM Shield Amplifier I");
    ASSERT_NE(amplifier, nullptr);
    fit.SetModule(fit.Slot(kSlotMedium, 1), amplifier);
    EXPECT_NEAR(fit.DisplayShip().ResonanceNow(rkShieldEm), 0.2925 * 1.25, 1e-9);
    fit.SetCharacter(nullptr);
    EXPECT_NEAR(fit.DisplayShip().ResonanceNow(rkShieldEm), 0.2925, 1e-9);
}

TEST_F(BundledData, ShipsHaveWholeNumbersAndKnownEffects)
{
    // Ships whose bonuses no attribute code can name (drones, electronic warfare) have none.
    int withEffects = 0;
    for (const auto& e : data_->ships)
        withEffects += e.object->shipTypeEffects.empty() ? 0 : 1;
    EXPECT_GE(withEffects, 40);
    for (const auto& e : data_->ships) {
        const TShip& s = *e.object;
        for (double v : {s.hp, s.powerOutput, s.cpuOutput, s.armorHP, s.maxVelocity, s.droneCapacity,
                         s.capacitorCapacity, s.shieldCapacity}) {
            EXPECT_FALSE(IsUnset(v)) << s.typeName;
            EXPECT_NE(v, -1) << s.typeName;
        }
        // Shuttles have no slot, and a strategic cruiser has the slots its subsystems give it.
        const TDogmaType* type = data_->gameRules->Type(static_cast<uint32_t>(s.typeID));
        ASSERT_NE(type, nullptr) << s.typeName;
        const std::string group = data_->gameRules->Group(type->groupID)->name;
        if (group != "Shuttle" && group != "Strategic Cruiser") {
            EXPECT_GT(s.hiSlots + s.medSlots + s.lowSlots, 0) << s.typeName;
        }
        EXPECT_LE(s.race, kRaceOther) << s.typeName; // an empire's, or another (pirate, Triglavian, ...)
        for (const auto& fx : s.shipTypeEffects) {
            EXPECT_NE(fx->Attribute, acUnknown) << s.typeName << " " << fx->TypeName;
            EXPECT_FALSE(IsUnset(fx->Value)) << s.typeName << " " << fx->TypeName;
            EXPECT_TRUE(fx->NoSkill || data_->skills.FindSkill(fx->SkillName)) << s.typeName << " " << fx->SkillName;
        }
    }
}

TEST_F(BundledData, SkillsAreUniqueAndEveryRequirementResolves)
{
    std::set<int> ids;
    for (const auto& e : data_->skills) {
        EXPECT_TRUE(ids.insert(e.object->typeID).second) << e.object->name;
        for (const auto& r : e.object->requiredSkills)
            EXPECT_NE(r.skill, nullptr) << e.object->name;
    }
    for (const auto& e : data_->ships)
        for (const auto& r : e.object->requiredSkills)
            EXPECT_NE(r.skill, nullptr) << e.object->typeName;
    for (const auto& e : data_->modules)
        for (const auto& r : e.object->requiredSkills)
            EXPECT_NE(data_->skills.FindSkill(r.Name()), nullptr) << e.object->typeName << ": " << r.line;
}

TEST_F(BundledData, EverythingSitsInItsKindOfCategory)
{
    for (const auto& e : data_->ships)
        EXPECT_EQ(CodeOf(e.object->groupID).substr(0, 1), "2") << e.object->typeName;
    for (const auto& e : data_->modules) {
        std::string code = CodeOf(e.object->groupID);
        if (e.object->typeSlot == kSlotNone)
            EXPECT_TRUE(code.size() == 3 && (code[0] == '4' || code[0] == '5')) << e.object->typeName;
        else if (e.object->typeSlot == kSlotDrone)
            EXPECT_TRUE(code.size() == 3 && code[0] == '6') << e.object->typeName;
        else if (e.object->typeSlot == kSlotImplant || e.object->typeSlot == kSlotBooster)
            EXPECT_EQ(code, "7") << e.object->typeName; // a browser of their own
        else
            EXPECT_EQ(code, "1") << e.object->typeName;
    }
}

// A weapon's class and hardpoint follow from the market category the game files it under.
TEST_F(BundledData, WeaponClassesAndHardpointsAreTheGames)
{
    const struct
    {
        const char* category;
        int weapon, hardpoint;
    } kinds[] = {{"projectile turrets", kWeaponProjectile, kHardpointTurret},
                 {"hybrid turrets", kWeaponHybrid, kHardpointTurret},
                 {"energy turrets", kWeaponLaser, kHardpointTurret},
                 {"missile launchers", kWeaponLauncher, kHardpointLauncher},
                 {"capacitor boosters", kWeaponCapBooster, kHardpointNone}};
    int checked = 0;
    for (const auto& e : data_->modules) {
        const TModule& m = *e.object;
        const std::string path = AsciiLowerCase(data_->modules.GroupNamePath(m.groupID));
        for (const auto& k : kinds) {
            // Remote and capital variants of a kind are filed apart; only the weapons themselves count.
            if (path.find(k.category) == std::string::npos || m.typeSlot == kSlotNone)
                continue;
            EXPECT_EQ(m.WeaponClass, k.weapon) << m.typeName << " in " << path;
            EXPECT_EQ(m.hardpoint, k.hardpoint) << m.typeName << " in " << path;
            ++checked;
        }
    }
    EXPECT_GT(checked, 500);
}

// The fit's result holds each slot's values for what the slot holds after every change (a batch
// included): the values read afresh, for every module with its first charge, with and without
// skills, on hulls whose bonuses change them.
TEST_F(BundledData, ResultSlotValuesAreTheValuesReadAfresh)
{
    std::vector<const TModule*> charges;
    for (const auto& c : data_->modules)
        if (c.object->typeSlot == kSlotNone)
            charges.push_back(c.object);
    auto pilot = MakeAllSkillsCharacter(data_->skills, 5);
    for (const char* hull : {"Rifter", "Caracal", "Procurer"}) {
        for (TCharacter* who : {static_cast<TCharacter*>(nullptr), pilot.get()}) {
            TFit fit(&data_->effects);
            fit.SetCharacter(who);
            const TShip* ship = data_->ships.FindByName(hull);
            ASSERT_NE(ship, nullptr) << hull;
            fit.SetShip(ship);
            for (const auto& entry : data_->modules) {
                const TModule* m = entry.object;
                if (m->typeSlot > kSlotLow)
                    continue;
                const TSlot& slot = fit.Slot(m->typeSlot, 1);
                {
                    TFit::TBatch batch(fit);
                    fit.SetEnabled(slot, true);
                    fit.SetModule(slot, m);
                    const auto charge = std::find_if(charges.begin(), charges.end(),
                                                     [m](const TModule* c) { return ChargeFits(*c, *m); });
                    fit.SetCharge(slot, charge == charges.end() ? nullptr : *charge);
                }
                const TFittedShip& s = fit.DisplayShip();
                const TSlotResult& r = fit.Result().Slot(slot);
                ASSERT_EQ(r.module, m);
                ASSERT_EQ(r.charge, slot.Charge);
                ASSERT_EQ(r.state, TModuleState::Active);
                ASSERT_EQ(r.values.cycleTime, CycleTime(slot, s)) << hull << " " << m->typeName;
                ASSERT_EQ(r.values.capacitorNeed, CapacitorNeed(slot, s)) << hull << " " << m->typeName;
            }
            // A slot switched off takes no part: offline.
            const TSlot& first = fit.Slot(kSlotHigh, 1);
            fit.SetActive(first, false);
            EXPECT_EQ(fit.Result().Slot(first).state, TModuleState::Offline);
        }
    }
}

// Every charge fits a module: by the classic weapon classes, or, for the scripts, paste and bombs
// the classic model has no class for, by the game's rules only.
TEST_F(BundledData, EveryChargeFitsAWeapon)
{
    ASSERT_NE(data_->gameRules, nullptr);
    int gameOnly = 0;
    for (const auto& c : data_->modules) {
        if (c.object->typeSlot != kSlotNone)
            continue;
        bool classic = false, game = false;
        for (const auto& w : data_->modules)
            classic = classic || (w.object->typeSlot != kSlotNone && ChargeFits(*c.object, *w.object));
        for (const auto& w : data_->modules) {
            if (classic || game)
                break;
            game = w.object->typeSlot != kSlotNone && ChargeFitsModule(data_->gameRules.get(), *c.object, *w.object);
        }
        // Charges of structures' launchers (and their fireworks) no item of a fit loads.
        const TDogmaType* type = data_->gameRules->Type(static_cast<uint32_t>(c.object->typeID));
        ASSERT_NE(type, nullptr) << c.object->typeName;
        const TDogmaGroup* group = data_->gameRules->Group(type->groupID);
        if ((group && group->name.starts_with("Structure")) || c.object->typeName.starts_with("Standup"))
            continue;
        EXPECT_TRUE(classic || game) << c.object->typeName;
        gameOnly += !classic && game ? 1 : 0;
    }
    // The scripts, nanite paste, bombs, exotic plasma, vorton and command burst charges, ...
    EXPECT_GE(gameOnly, 70);
    for (const auto& [charge, weapon] : {std::pair{"Baryon Exotic Plasma S", "Light Entropic Disintegrator II"},
                                         std::pair{"ElectroPunch Ultra S", "Small Vorton Projector II"},
                                         std::pair{"Shield Harmonizing Charge", "Shield Command Burst II"},
                                         std::pair{"Nanite Repair Paste", "Small Ancillary Armor Repairer"}}) {
        const TModule* c = data_->modules.Find(charge);
        const TModule* w = data_->modules.Find(weapon);
        ASSERT_TRUE(c && w) << charge;
        EXPECT_TRUE(ChargeFitsModule(data_->gameRules.get(), *c, *w)) << charge;
    }
    const TModule* computer = data_->modules.Find("Tracking Computer II");
    const TModule* script = data_->modules.Find("Optimal Range Script");
    ASSERT_TRUE(computer && script);
    EXPECT_FALSE(ChargeFits(*script, *computer));
    EXPECT_TRUE(ChargeFitsModule(data_->gameRules.get(), *script, *computer));
    EXPECT_FALSE(ChargeFitsModule(data_->gameRules.get(), *script, *data_->modules.Find("Sensor Booster II")));
}

// Every published type of the kinds a fit uses, as the game's static data package lists them, is in
// the bundled data and in the game's rules, of its kind, and every tactical destroyer mode is in
// the rules. Two published weapons of an event have no slot the game fits them into.
TEST_F(BundledData, HoldsEveryPublishedTypeOfTheGame)
{
    const std::string list = test::ReadAll(std::filesystem::path(KH_FIXTURES_DIR) / "data" / "published_types.tsv");
    ASSERT_FALSE(list.empty());
    const std::map<std::string, std::set<uint8_t>> slots = {{"module", {kSlotHigh, kSlotMedium, kSlotLow, kSlotRig}},
                                                            {"charge", {kSlotNone}},
                                                            {"drone", {kSlotDrone}},
                                                            {"implant", {kSlotImplant, kSlotBooster}},
                                                            {"subsystem", {kSlotSubsystem}}};
    const std::set<int32_t> noSlot = {34580, 47446}; // Lux Kontos, Lux Xiphos
    int checked = 0;
    std::map<std::string, int> missing;
    for (const std::string& line : SplitLines(list)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t'), tab2 = line.find('\t', tab + 1);
        ASSERT_NE(tab2, std::string::npos) << line;
        const int32_t id = std::stoi(line.substr(0, tab));
        const std::string kind = line.substr(tab + 1, tab2 - tab - 1);
        ++checked;
        if (!data_->gameRules->Type(static_cast<uint32_t>(id)))
            ++missing["rules: " + kind], ADD_FAILURE() << "not in the game's rules: " << line;
        if (kind == "mode" || noSlot.contains(id))
            continue;
        if (kind == "ship") {
            if (!data_->ships.FindByTypeID(id))
                ++missing[kind], ADD_FAILURE() << "not among the ships: " << line;
            continue;
        }
        const TModule* m = data_->modules.FindByTypeID(id);
        if (!m) {
            ++missing[kind];
            ADD_FAILURE() << "not among the items: " << line;
        } else {
            EXPECT_TRUE(slots.at(kind).contains(m->typeSlot)) << line;
        }
    }
    EXPECT_GT(checked, 6600);
    EXPECT_TRUE(missing.empty());
    for (int32_t id : noSlot) {
        const TDogmaType* t = data_->gameRules->Type(static_cast<uint32_t>(id));
        ASSERT_NE(t, nullptr);
        for (uint16_t slotEffect : {uint16_t{11}, uint16_t{12}, uint16_t{13}, uint16_t{2663}})
            EXPECT_FALSE(data_->gameRules->HasEffect(*t, slotEffect)) << t->name;
    }
}

// The skills a ship, module or charge requires are the game's own: its requiredSkillN attributes
// (skill type and level), for every item both data sets hold.
TEST_F(BundledData, RequirementsAreTheGamesOwn)
{
    const TDogmaData& rules = *data_->gameRules;
    using TNeeds = std::set<std::pair<std::string, int>>;
    std::map<int32_t, std::string> skillNames;
    for (const auto& k : data_->skills)
        skillNames[k.object->typeID] = AsciiLowerCase(k.object->name);
    auto game = [&](int32_t typeID) {
        TNeeds needs;
        const TDogmaType* t = rules.Type(static_cast<uint32_t>(typeID));
        if (!t)
            return std::optional<TNeeds>();
        for (int n = 1; n <= 6; ++n) {
            const uint16_t skill = rules.AttributeByName("requiredSkill" + std::to_string(n));
            const uint16_t level = rules.AttributeByName("requiredSkill" + std::to_string(n) + "Level");
            // A skill needed at level 0 (an event item's) is nothing to train: the lists leave it out.
            if (skill != kNoAttribute && rules.HasAttribute(*t, skill) && rules.BaseValue(*t, skill) > 0 &&
                rules.BaseValue(*t, level) > 0)
                needs.emplace(skillNames[static_cast<int32_t>(rules.BaseValue(*t, skill))],
                              static_cast<int>(rules.BaseValue(*t, level)));
        }
        return std::optional<TNeeds>(needs);
    };
    auto classic = [](const TRequiredSkills& list) {
        TNeeds needs;
        for (const TRequiredSkill& r : list)
            needs.emplace(AsciiLowerCase(r.Name()), std::stoi(std::string(r.Level())));
        return needs;
    };
    int compared = 0;
    for (const auto& m : data_->modules) {
        if (const auto g = game(m.object->typeID)) {
            EXPECT_EQ(classic(m.object->requiredSkills), *g) << m.object->typeName;
            ++compared;
        }
    }
    for (const auto& s : data_->ships) {
        if (const auto g = game(s.object->typeID)) {
            EXPECT_EQ(classic(s.object->requiredSkills), *g) << s.object->typeName;
            ++compared;
        }
    }
    EXPECT_GT(compared, 3000);
}

TEST_F(BundledData, EveryTemplateFindsModules)
{
    for (const auto& t : data_->templates) {
        int matches = 0;
        for (const auto& m : data_->modules)
            matches += MatchesTemplate(*m.object, *t.object) ? 1 : 0;
        EXPECT_GT(matches, 0) << t.object->typeName;
    }
}

} // namespace
} // namespace kh

namespace kh {
namespace {

TEST_F(BundledData, SkillEffectsAreAllUnderstoodAndShipEffectsLink)
{
    EXPECT_TRUE(data_->effects.unknownNames.empty()) << data_->effects.unknownNames.front();
    EXPECT_EQ(test::ReadAll(folder_->Path() / "data" / "attrList.txt").find("unknown to Keelhaven"), std::string::npos);
    EXPECT_GE(data_->effects.staticShip.size(), 10u);
    EXPECT_GE(data_->effects.staticModules.size(), 15u);
    for (const auto& fx : data_->effects.staticModules) {
        EXPECT_NE(fx->Attribute, acUnknown) << fx->SkillName;
        EXPECT_NE(fx->Value, 0) << fx->SkillName;
        EXPECT_FALSE(fx->AffectedModules.empty()) << fx->SkillName;
    }
    for (const auto& fx : data_->effects.staticShip)
        EXPECT_NE(fx->Value, 0) << fx->SkillName;
    for (const auto& s : data_->ships) {
        for (const auto& fx : s.object->shipTypeEffects) {
            if (fx->WeaponClass != kWeaponNone) {
                EXPECT_FALSE(fx->AffectedModules.empty()) << s.object->typeName << " " << fx->TypeName;
            }
        }
    }
}

// The published fits in the community's text format: every ship is known, the modules of today's
// game are found, what a fit here cannot hold (rigs, drones, cargo) is reported, never dropped,
// and writing a read fit and reading it again gives the same fit.
TEST_F(BundledData, PublishedFitTextsRoundTrip)
{
    int fits = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(KH_EXTERNAL_DIR) / "eft")) {
        if (e.path().extension() != ".eft")
            continue;
        SCOPED_TRACE(e.path().filename().string());
        const TFitText read = ReadFitText(test::ReadAll(e.path()), data_->ships, data_->modules);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_FALSE(read.setup.Slots.empty());
        // A module beyond the hull's slots (a fit from before a rebalance) is reported.
        EXPECT_EQ(read.noSlot.empty(), read.Report().find("no slot left") == std::string::npos);
        TFit fit(&data_->effects);
        ASSERT_TRUE(ApplySetup(fit, read.setup, data_->ships, data_->modules));
        const std::string text = WriteFitText(fit, read.fitName);
        const TFitText again = ReadFitText(text, data_->ships, data_->modules);
        ASSERT_TRUE(again.ok);
        EXPECT_TRUE(again.Report().empty()) << again.Report();
        TFit second(&data_->effects);
        ASSERT_TRUE(ApplySetup(second, again.setup, data_->ships, data_->modules));
        EXPECT_EQ(WriteFitText(second, read.fitName), text);
        ++fits;
    }
    EXPECT_GE(fits, 30);
    // A published Rifter fit's three rigs go into its rig slots; its cargo is reported.
    const TFitText rifter = ReadFitText(
        test::ReadAll(std::filesystem::path(KH_EXTERNAL_DIR) / "eft" / "sico_022_Rifter_Rifter_PVP_Alpha_Fleet.eft"),
        data_->ships, data_->modules);
    EXPECT_EQ(rifter.setup.Slots.size(), 13u);
    EXPECT_EQ(std::count_if(rifter.setup.Slots.begin(), rifter.setup.Slots.end(),
                            [](const TTempSlot& s) { return s.SlotType == kSlotRig; }),
              3);
    EXPECT_TRUE(rifter.unknown.empty()) << rifter.Report();
    EXPECT_EQ(rifter.skipped.size(), 2u) << rifter.Report(); // the two kinds of ammunition in cargo
}

// Every rename the fit-text reader knows leads to an item of today's game, and no old name is
// still an item of its own.
TEST_F(BundledData, ItemRenamesLeadToTodaysItems)
{
    ASSERT_GE(ItemRenames().size(), 90u);
    for (const TItemRename& r : ItemRenames()) {
        EXPECT_NE(data_->modules.Find(std::string(r.newName)), nullptr) << r.newName;
        EXPECT_EQ(data_->modules.Find(std::string(r.oldName)), nullptr) << r.oldName;
        EXPECT_EQ(RenamedItem(AsciiUpperCase(r.oldName)), r.newName); // names compare without case
    }
    EXPECT_EQ(RenamedItem("Damage Control II"), "");
}

// Names real fits still carry, each taken as today's item: the rigs of the resistance renames, the
// faction and deadspace variants of renamed families, named modules of before the tiericide.
TEST_F(BundledData, OldNamesOfFitsInUseAreTodaysItems)
{
    const std::pair<const char*, const char*> names[] = {
        {"Large Anti-EM Screen Reinforcer II", "Large EM Shield Reinforcer II"},
        {"Large Anti-Thermal Screen Reinforcer I", "Large Thermal Shield Reinforcer I"},
        {"Medium Anti-Thermic Pump II", "Medium Thermal Armor Reinforcer II"},
        {"Small Anti-Explosive Pump I", "Small Explosive Armor Reinforcer I"},
        {"Pithum A-Type Adaptive Invulnerability Field", "Pithum A-Type Multispectrum Shield Hardener"},
        {"Pithum C-Type EM Ward Amplifier", "Pithum C-Type EM Shield Amplifier"},
        {"Caldari Navy Adaptive Invulnerability Field", "Caldari Navy Multispectrum Shield Hardener"},
        {"Large 'Regard' Remote Capacitor Transmitter", "Large Inductive Compact Remote Capacitor Transmitter"},
        {"Phased Weapon Navigation Array Generation Extron", "Phased Scoped Target Painter"},
        {"Medium 'Solace' Remote Armor Repairer", "Medium Solace Scoped Remote Armor Repairer"},
        {"Medium S95a Remote Shield Booster", "Medium S95a Scoped Remote Shield Booster"},
        {"800mm Reinforced Rolled Tungsten Plates I", "800mm Rolled Tungsten Compact Plates"},
        {"Limited 1MN Microwarpdrive I", "5MN Y-T8 Compact Microwarpdrive"},
        {"High-grade Slave Alpha", "High-grade Amulet Alpha"},
    };
    std::string text = "[Rifter, Old names]\n";
    for (const auto& [old, today] : names) {
        ASSERT_NE(data_->modules.Find(today), nullptr) << today;
        EXPECT_EQ(data_->modules.Find(old), nullptr) << old;
        text += std::string(old) + "\n";
    }
    const TFitText read = ReadFitText(text, data_->ships, data_->modules, data_->gameRules.get());
    ASSERT_TRUE(read.ok);
    EXPECT_TRUE(read.unknown.empty()) << read.Report();
    for (const auto& [old, today] : names)
        EXPECT_NE(
            std::find(read.renamed.Names().begin(), read.renamed.Names().end(), std::string(old) + " -> " + today),
            read.renamed.Names().end())
            << old;
    // Every variant of today's data of a renamed family is found by its old name.
    int variants = 0;
    for (const auto& e : data_->modules) {
        const std::string& name = e.object->typeName;
        for (const TItemRename& r : ItemRenames()) {
            // The families, by their Tech II names.
            if (!r.newName.ends_with(" II") || !r.oldName.ends_with(" II"))
                continue;
            std::string family(r.newName.substr(0, r.newName.rfind(' '))); // without its Tech
            const size_t at = name.find(family);
            if (at == 0 || at == std::string::npos || name == r.newName)
                continue;
            const std::string old = name.substr(0, at) + std::string(r.oldName.substr(0, r.oldName.rfind(' '))) +
                                    name.substr(at + family.size());
            if (data_->modules.Find(old))
                continue; // a name both old and of today's (a family renamed into another's)
            const auto found = RenamedVariants(old);
            EXPECT_NE(std::find(found.begin(), found.end(), name), found.end()) << old << " -> " << name;
            ++variants;
        }
    }
    EXPECT_GT(variants, 100);
}

} // namespace
} // namespace kh
