#pragma once

// Damage where it lands: what a fit's weapons and drones apply to a target at a distance, by the
// game's formulas for turrets (chance to hit from tracking, signature and range, with the rare
// wrecking hits), missiles (explosion radius and velocity against signature and speed, flight
// range) and drones (mobile ones keeping up, or shooting as turrets), after the target's resists.

#include "dogma/dogma_fit.h"
#include "dogma/dogma_stats.h"

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kh {

inline constexpr double kInfiniteSignature = std::numeric_limits<double>::infinity();

// What is shot at: its resists (fractions, em, thermal, kinetic, explosive), signature radius (m,
// infinite: every shot lands whole), speed (m/s) and radius (m).
struct TTargetProfile
{
    std::string name;
    TDamage resists{};
    double signatureRadius = kInfiniteSignature;
    double velocity = 0;
    double radius = 0;
};

// The targets every player has: an ideal one, ships of each size at their usual speeds, an even
// 50 % resist profile and a fast frigate as the game's burner missions field it.
const std::vector<TTargetProfile>& BuiltInTargets();
// A built-in target by its key ("frigate") or name, compared without case; none when unknown.
const TTargetProfile* FindBuiltInTarget(std::string_view keyOrName);

// The player's own targets as kept in a file, a line each:
//   name=signature,speed,radius,em,thermal,kinetic,explosive
// (metres, m/s, resists as fractions; "inf" for an infinite signature); bad lines are passed over.
std::vector<TTargetProfile> ReadTargetProfiles(std::string_view text);
std::string WriteTargetProfiles(const std::vector<TTargetProfile>& targets);
// A target given as SIG,SPEED,RADIUS[,EM,TH,KI,EX] (an infinite signature as "inf"); none when the
// text is not one.
std::optional<TTargetProfile> ParseTargetNumbers(std::string_view text);
inline constexpr std::string_view kTargetProfilesFile = "target_profiles.txt";

// Where the target is: its distance, surface to surface (m), how fast it moves (m/s) and at what
// angle to the line between the ships (degrees; 90: all of its speed is transversal). The
// attacker is still.
struct TShotGeometry
{
    double distance = 0;
    double velocity = 0;
    double angleDeg = 90;
    // Whether the fit's own running webifiers slow the target and its target painters enlarge its
    // signature, each as strong as its range allows at that distance.
    bool ownEwar = false;
};

// The damage dealers of a computed fit, with what their application needs.
struct TDamageDealers
{
    struct TTurret
    {
        int module = -1; // the input module
        TDamage dps{};   // raw, by type
        double optimal = 0, falloff = 0, tracking = 0, signatureResolution = 0;
    };
    struct TMissile
    {
        int module = -1;
        TDamage dps{};
        double explosionRadius = 0, explosionVelocity = 0, reductionFactor = 0;
        // The missile reaches `lower` (from the attacker's surface) always and `higher` with
        // `higherChance`: its flight ends at a server tick.
        double lower = 0, higher = 0, higherChance = 0;
    };
    // A bomb: its damage lands in a sphere around where its flight ends.
    struct TBomb
    {
        int module = -1;
        TDamage dps{};
        double range = 0, blastRadius = 0, explosionRadius = 0;
    };
    struct TDrone
    {
        int stack = -1; // the input drone stack
        TDamage dps{};
        double velocity = 0, optimal = 0, falloff = 0, tracking = 0, signatureResolution = 0, radius = 0;
    };
    // A running webifier (its speed factor, a negative percent) or target painter (its signature
    // bonus, percent), with its optimal range and falloff.
    struct TEwar
    {
        double strength = 0, optimal = 0, falloff = 0;
    };
    std::vector<TEwar> webs;
    std::vector<TEwar> painters;
    std::vector<TTurret> turrets;
    std::vector<TMissile> missiles;
    std::vector<TBomb> bombs;
    std::vector<TDrone> drones;
    double attackerRadius = 0;
    double droneControlRange = 0;
};

TDamageDealers DamageDealers(const TDogmaFit& fit, const TDogmaStats& stats);

// Applied damage per second by kind of dealer.
struct TAppliedDamage
{
    double turret = 0, missile = 0, other = 0, drone = 0;
    double Total() const { return turret + missile + other + drone; }
};

TAppliedDamage AppliedDamage(const TDamageDealers& dealers, const TTargetProfile& target, const TShotGeometry& shot);

// The share of a turret's raw damage that lands on average at a chance to hit: the rolls that hit
// deal 0.5 to 1.49 of it, the best 1 % of all rolls three times it (1.01505 at a sure hit).
double TurretDamageShare(double chanceToHit);

} // namespace kh
