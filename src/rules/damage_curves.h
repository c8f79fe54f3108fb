#pragma once

// What a fit applies to a target along a sweep: over distance (with, for each group of alike
// weapons, the charge that lands the most at each distance) or over the target's speed at one
// distance. The numbers behind the graphs window and `graph` alike.

#include "dogma/dogma_applied.h"
#include "dogma/dogma_best_charge.h"
#include "rules/rules.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kh {

// A fit as its curves need it: its damage dealers as fitted and its weapon groups with the charges
// compared (kept with the result they come from).
struct TCurveFit
{
    std::string name;
    std::shared_ptr<const TFitResult> result;
    TDamageDealers dealers;
    std::vector<TWeaponGroup> groups;
    // The group's weapon type's name ("Heavy Missile Launcher II") and how many there are.
    std::vector<std::string> groupNames;
    // The dealers without the grouped weapons: what the best charges add to.
    TDamageDealers ungrouped;
};

// The curve fit of a result of the game's rules, its groups' charges of the range; none for a
// result of the classic rules. Without `withGroups` the groups are left out (they take a fit
// computed for each charge).
std::optional<TCurveFit> CurveFitOf(std::shared_ptr<const TFitResult> result, std::string name,
                                    TChargeRange range = TChargeRange::All, bool withGroups = true);

// How far a fit reaches: turrets to optimal and falloff, missiles as far as they may fly, bombs to
// their blast, mobile drones to the control range and sentries to their optimal and falloff within it.
double Reach(const TDamageDealers& dealers);

struct TSweep
{
    bool overSpeed = false; // over the target's speed at `distance`, else over distance
    double from = 0, to = 0, step = 1000;
    double distance = 0; // m, over speed
    double angleDeg = 90;
    bool ownEwar = false;
};
// The sweep a graph starts with: the distances to half again the fit's reach in whole kilometres
// (at least one), a kilometre apart, or the speeds to 3,000 m/s by 100.
TSweep DefaultSweep(const TDamageDealers& dealers, bool overSpeed);
// The most points a sweep takes: a fine curve, never one that does not end.
inline constexpr double kMostSweepPoints = 100'000;

struct TCurvePoint
{
    double at = 0; // distance or speed
    TAppliedDamage damage;
    // Over distance, for each group the best charge there, and the total with them.
    std::vector<TBestCharge> best = {};
    double bestTotal = 0;
};
std::vector<TCurvePoint> SweepCurve(const TCurveFit& fit, const TTargetProfile& target, const TSweep& sweep);

// The lines of a damage graph, drawn from the curves of one or more fits against one or more
// targets (each pair a curve). One pair alone is drawn by kind of dealer (turrets, missiles, other
// weapons, drones where they do anything, and the total), or, with the best charges, each weapon
// group in runs of its best charge (`charge` naming it, for its colour), the dealers without a
// choice of charge, and the total with the best charges. Several pairs are drawn as their totals.
inline constexpr const char* kNoChargeLands = "no charge lands";
struct TGraphLine
{
    enum class TKind
    {
        Turret,
        Missile,
        Other,
        Drone,
        Total,
        Charge,   // one run of a weapon group's best charge
        Ungrouped // what no group's charge changes, with the best charges
    };
    TKind kind = TKind::Total;
    std::string name;           // as the legend shows it
    std::string charge;         // a run's charge
    int pair = 0;               // the curve it comes from
    bool firstOfItsName = true; // later runs of one name share its legend entry
    std::vector<std::pair<double, double>> points;
};
struct TGraphCurve
{
    std::string name; // "fit · target", or the fit's name alone when there is one target
    const TCurveFit* fit = nullptr;
    const TTargetProfile* target = nullptr;
    std::vector<TCurvePoint> points;
};
struct TGraph
{
    bool overSpeed = false;
    bool bestCharges = false;
    std::vector<TGraphCurve> curves;
    std::vector<TGraphLine> lines;
};
// `axisScale`: the sweep's unit on the graph's axis (1000: distances in km).
TGraph DamageGraph(const std::vector<const TCurveFit*>& fits, const std::vector<const TTargetProfile*>& targets,
                   const TSweep& sweep, bool bestCharges, double axisScale);
// What the graph shows at the sample nearest a value of its axis, a line each: the curve's name,
// then its numbers ("Total 412.3", the best charge of each group).
std::vector<std::string> GraphValuesAt(const TGraph& graph, double axisValue, double axisScale);
// The graph's points as CSV: the axis, then each curve's turret, missile, other, drone and total
// (with the best charges, each group's charge and DPS and the total with them).
std::string GraphCsv(const TGraph& graph, double axisScale);

} // namespace kh
