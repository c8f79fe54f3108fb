#pragma once

#include "common/datetime.h"
#include "common/keyed_list.h"
#include "common/unset.h"
#include "data/effects.h"
#include "data/ship_attributes.h"
#include "data/skills.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kh {

class Clock;

// A clock the capacitor curve can follow instead of the wall clock: the simulation's.
class TCurveClock
{
public:
    virtual ~TCurveClock() = default;
    // The clock's time now, as a date-time (days).
    virtual double CurveClockNow() const = 0;
};

// One line of a ship's effect log, with the index (0..23) of the fitting slot it belongs to, or -1.
struct TLogLine
{
    std::string text;
    int slot = -1;
};
using TEffectLog = std::vector<TLogLine>;

// The eight resistances, in the order of the ship's penalty lists.
enum TResistanceKind : uint8_t
{
    rkArmorExplosive,
    rkArmorKinetic,
    rkArmorEm,
    rkArmorThermal,
    rkShieldExplosive,
    rkShieldKinetic,
    rkShieldEm,
    rkShieldThermal,
};
inline constexpr int kResistanceKindCount = 8;
// The base resonance attribute name of a resistance kind (e.g. "armorEmDamageResonance").
std::string_view ResonanceName(TResistanceKind kind);

inline constexpr uint8_t kRaceAmarr = 0, kRaceGallente = 1, kRaceMinmatar = 2, kRaceCaldari = 3, kRaceOther = 5,
                         kRaceNone = 6;
// The race code's own bits; the high bit marks something else in the data of old.
inline constexpr int kRaceCodeBits = 0x7F;

// One ship type, or the working ship of a fit that is reset from a ship type before every
// calculation.
// A fit computed by the game's rules (the engine's, kept on the ship it computed).
struct TGameFit;

class TShip
{
public:
    // `now` is the creation time; the capacitor curve starts 10,000 s before it.
    explicit TShip(TDateTime now);
    TShip();
    TShip(const TShip&) = delete;
    TShip& operator=(const TShip&) = delete;

    TDateTime CapOrigin;
    int32_t CapT = 0;
    const TCurveClock* SimClockRef = nullptr;
    std::array<TPenaltyList, kResistanceKindCount> penaltyLists;
    int32_t typeID = 0;
    std::string typeName;
    std::string description;
    std::string groupName;
    TRequiredSkills requiredSkills;
    int32_t groupID = 0;
    int32_t hiSlots = 0;
    int32_t medSlots = 0;
    int32_t lowSlots = 0;
    int32_t rigSlots = 0;
    uint8_t race = kRaceNone;
    double hp = kUnset;
    double agility = kUnset;
    double powerOutput = kUnset;
    double cpuOutput = kUnset;
    double powerUsed = 0;
    double cpuUsed = 0;
    double shieldNow = kUnset;
    double armorHP = kUnset;
    double velocityNow = kUnset;
#define KH_DECLARE(member) double member = kUnset;
    KH_SHIP_DOUBLE_ATTRIBUTES(KH_DECLARE)
#undef KH_DECLARE
    double shieldCapacity = 0;
    double capacitorCapacity = kUnset;
    int32_t basePrice = kUnsetWhole;
    double velocityFactor = 0;
    bool RealTimeCapacitor = false;
    std::vector<std::unique_ptr<TEffect>> shipTypeEffects;
    TEffectLog StaticModuleLog;
    TEffectLog DynamicModuleLog;
    TEffectLog ShipTypeLog;
    TEffectLog StaticShipLog;
    TEffectLog ChargeLog;
    // Set when the game's rules computed this ship: the whole fit they computed, for what the
    // views show beyond the ship's own attributes.
    std::shared_ptr<const TGameFit> gameFit;
#define KH_DECLARE(member) double member = kUnset;
    KH_SHIP_RESONANCES(KH_DECLARE)
#undef KH_DECLARE

    // Resets a working ship from a ship type (nullptr changes nothing).
    void Assign(const TShip* type);
    TPenaltyList& PenaltyList(TResistanceKind kind)
    {
        return penaltyLists[kind];
    }
    double& BaseResonance(TResistanceKind kind);
    double BaseResonance(TResistanceKind kind) const;
    // The resistance (0.25 = 25 %) of a kind from its penalty list and base resonance.
    double ResonanceNow(TResistanceKind kind) const;

    // The capacitor curve: the level t milliseconds after it was empty. A ship the game's rules
    // computed recharges by the game's curve, c (1 - e^(-5t/tau))^2; otherwise by the classic one,
    // c (1 - sech(5t/tau)).
    bool GameCapacitorCurve() const
    {
        return gameFit != nullptr;
    }
    double CapAt(double t) const;
    // Milliseconds on the curve now: by the simulation clock when one is attached and
    // RealTimeCapacitor is off, else by the wall clock.
    double CurveTime(const Clock& wallClock) const;
    // The level now.
    double CapNow(const Clock& wallClock) const
    {
        return CapAt(CurveTime(wallClock));
    }
    // Moves the curve's origin so that the level now is `level` (and CapT to the point reached).
    void SetCapLevel(double level, const Clock& wallClock);
    // Capacitor gained during the 1000 ms of the curve before `t`.
    double RechargePerSecond(double t) const;

    // Every Double attribute by name, in declaration order.
    struct DoubleAttribute
    {
        std::string_view name;
        double TShip::*member;
    };
    static const std::vector<DoubleAttribute>& DoubleAttributes();
    static double TShip::*FindDoubleAttribute(std::string_view name);
};

// "Amarr", "Gallente", "Minmatar", "Caldari", "Jove" by the low seven bits; else "unknown".
std::string_view RaceName(int code);
// A ship's race as its property rows and the comparer show it: the four empires by name,
// "Unknown" for another race, empty for none.
std::string_view RaceCaption(uint8_t race);

// Every ship type, keyed by name (case-insensitive), in file order.
class TShipList : public TKeyedList<TShip>
{
public:
    std::vector<std::string> categories; // distinct group names, sorted
    bool loaded = false;
    int32_t shipsVersion = 0;
    int32_t shipEffectsVersion = 0;
    const TBaseSkillSet* skills = nullptr;
    std::vector<std::string> missedAttributes;

    // Reads the ship data text and then the ship-effects text.
    void Load(std::string_view shipData, std::string_view shipEffects);
    TShip* FindByName(std::string_view name) const;
    TShip* FindByTypeID(int32_t id) const;
};

} // namespace kh
