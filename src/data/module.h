#pragma once

#include "common/datetime.h"
#include "common/keyed_list.h"
#include "common/unset.h"
#include "data/module_attributes.h"
#include "data/skills.h"
#include "data/weapon_class.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kh {

class TModuleList;

inline constexpr int kChargeGroupCount = 23;
// The charge group names the data uses, by bit number.
extern const std::array<std::string_view, kChargeGroupCount> kChargeGroupNames;
// Bit number of a charge group name (exact comparison), or -1.
int ChargeGroupBit(std::string_view name);
// The launcher group names by code 0-6; -1 for an unknown name (exact comparison).
int LauncherGroupCode(std::string_view name);
std::string_view LauncherGroupName(int code);

using TChargeGroups = std::bitset<kChargeGroupCount>;

// Where a type goes: the fitting rows (high, medium, low, rig), none (a charge), the drone bay, the
// pilot's head (an implant) and blood (a booster), or a strategic cruiser's subsystem row.
inline constexpr uint8_t kSlotHigh = 0, kSlotMedium = 1, kSlotLow = 2, kSlotRig = 3, kSlotNone = 4, kSlotDrone = 5,
                         kSlotImplant = 6, kSlotBooster = 7, kSlotSubsystem = 8;
inline constexpr uint8_t kHardpointTurret = 0, kHardpointLauncher = 1, kHardpointNone = 2;
inline constexpr uint8_t kResistanceArmor = 0, kResistanceShield = 1, kResistanceNone = 2;

// One module or charge type (or a search template).
class TModule
{
public:
    explicit TModule(const TModuleList* owner = nullptr) : owner(owner)
    {
        basePrice = 0; // the one attribute that starts at zero rather than unset
    }

    const TModuleList* owner;
    int32_t typeID = 0;
    int32_t groupID = 0;
    std::string typeIcon;
    std::string typeName;
    TChargeGroups chargeGroups;
    uint8_t launcherGroup = 8;
    uint8_t chargeSize = 3; // 0 large, 1 medium, 2 small, 3 other
    uint8_t WeaponClass = kWeaponNone;
    TRequiredSkills requiredSkills;
    uint8_t typeSlot = 0;
    uint8_t hardpoint = 0;
#define KH_DECLARE(member, name) double member = kUnset;
    KH_MODULE_DOUBLE_ATTRIBUTES(KH_DECLARE)
#undef KH_DECLARE
    uint8_t matchType = 0;
    uint8_t matchLogic = 0;
    int32_t dataType = -1;

    // 0 armor, 1 shield, 2 none, by the module's required skills.
    uint8_t ResistanceLayer() const;

    // The Double attributes by data element name.
    struct DoubleAttribute
    {
        std::string_view name;
        double TModule::*member;
    };
    static const std::vector<DoubleAttribute>& DoubleAttributes();
    // The attribute of that element name, or nullptr.
    static double TModule::*FindDoubleAttribute(std::string_view name);
};

// Whether a charge can be loaded into a weapon: the charge's launcher group is the weapon's class
// and both are of one size.
bool ChargeFits(const TModule& charge, const TModule& weapon);

// Called while loading: a text, the amount done and the total (total < 1: unknown).
using TProgressCallback = std::function<void(std::string_view text, int done, int total)>;

// Market groups of modules and charges: modules below 300, charges from 300, rigs and drones from 500.
inline constexpr int kMaxMarketGroup = 999;

// Every module and charge type, keyed by name (case-insensitive), in file order.
class TModuleList : public TKeyedList<TModule>
{
public:
    bool loaded = false;
    TProgressCallback progress;
    std::vector<std::string> descriptions; // "typeID=description"
    int32_t version = 0;
    TDateTime generated = 0;
    const TBaseSkillSet* skills = nullptr;
    std::vector<std::string> missedAttributes;
    std::vector<std::string> marketLines;
    std::array<std::string, kMaxMarketGroup + 1> groupNamePaths;
    std::array<std::string, kMaxMarketGroup + 1> groupIdPaths;

private:
    struct TTypeIndex
    {
        std::mutex guard;
        size_t indexed = SIZE_MAX; // how many entries the map was made of
        std::unordered_map<int32_t, TModule*> byId;
    };
    std::unique_ptr<TTypeIndex> typeIndex_ = std::make_unique<TTypeIndex>();

public:
    // Reads module data text with progress and the final ("update", 0, 0) call.
    void Load(std::string_view text);
    // Reads from a file without progress (the search templates); 101 when it is missing.
    uint16_t LoadFromFile(const std::filesystem::path& file);

    // By the game's type ID, through an index made at the first look after the list grew (a fit
    // read looks up each of its items: a walk through every module each time would be most of a
    // batch's work). Safe to call from several threads.
    TModule* FindByTypeID(int32_t id) const;
    bool LoadDescriptions(const std::filesystem::path& file);
    std::string DescriptionOf(const TModule& module) const;

    // Reads the market file and the group paths (from the caches in `cacheDir` when they are
    // still valid, else rebuilt and cached). False when the market file does not exist.
    // `cacheProblem` receives a description when a cache cannot be written.
    bool LoadMarket(const std::filesystem::path& marketFile, const std::filesystem::path& cacheDir,
                    std::string* cacheProblem = nullptr, TDateTime now = 0);
    bool MatchesMarketPath(int group, std::string_view pattern) const;
    std::string GroupIdPath(int group) const;
    std::string GroupNamePath(int group) const;

    // Fills the group paths from market lines (the rebuild of LoadMarket) and returns the two
    // cache texts; exposed for benchmarks and tests.
    std::pair<std::string, std::string> RebuildMarketPaths(TDateTime marketDate, TDateTime now);

private:
    void ReadText(std::string_view text, bool withProgress);
};

inline constexpr std::string_view kNoDescription = "no description in our records";

// Whether a module matches a search template.
bool MatchesTemplate(const TModule& module, const TModule& templ);
// The value a module has when it "does not have" the attribute: 1 for the multipliers, else 0.
double NeutralValue(std::string_view attributeName);

} // namespace kh
