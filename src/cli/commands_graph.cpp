// `graph`: what a fit's weapons and drones apply to a target, over distance or over its speed.
#include "cli/command_data.h"
#include "cli/commands.h"
#include "common/file_io.h"
#include "common/format.h"
#include "common/json.h"
#include "common/numbers.h"
#include "common/text.h"
#include "dogma/dogma_applied.h"
#include "dogma/dogma_best_charge.h"
#include "fit/fit.h"
#include "rules/game_rules.h"
#include "session/session.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace kh {

namespace {

// The most points a sweep holds: a fine curve, never a run that does not end.
constexpr double kMostPoints = 100'000;

// A target by a built-in profile's key or name, one of the player's own by name, or as
// SIG,SPEED,RADIUS[,EM,TH,KI,EX].
TTargetProfile TargetOf(const std::string& text, const std::vector<TTargetProfile>& own)
{
    if (const TTargetProfile* builtIn = FindBuiltInTarget(text))
        return *builtIn;
    for (const TTargetProfile& t : own)
        if (SameText(t.name, text))
            return t;
    if (const std::optional<TTargetProfile> t = ParseTargetNumbers(text))
        return *t;
    throw TUsageError{"--target needs a target's name (a built-in one or one of " + std::string(kTargetProfilesFile) +
                      ") or SIG,SPEED,RADIUS[,EM,TH,KI,EX] of sizes, speeds and resists there can be"};
}

// How far the fit reaches: turrets to optimal and falloff, missiles as far as they may fly, mobile
// drones to the control range and sentries to their optimal and falloff within it.
double Reach(const TDamageDealers& d)
{
    double reach = 0;
    for (const auto& t : d.turrets)
        reach = std::max(reach, t.optimal + t.falloff);
    for (const auto& m : d.missiles)
        reach = std::max(reach, m.higher);
    for (const auto& b : d.bombs)
        reach = std::max(reach, b.range + b.blastRadius);
    for (const auto& dr : d.drones)
        reach = std::max(reach, dr.velocity > 1 ? d.droneControlRange
                                                : std::min(dr.optimal + dr.falloff, d.droneControlRange));
    return reach;
}

} // namespace

int CmdGraph(const TOptions& o, std::ostream& out, std::ostream& err)
{
    if (o.positional.size() != 2 || (o.positional[0] != "dps-distance" && o.positional[0] != "dps-speed"))
        throw TUsageError{"graph takes dps-distance or dps-speed and one set-up file"};
    const bool overSpeed = o.positional[0] == "dps-speed";
    if (o.target.empty())
        throw TUsageError{"graph needs --target"};
    if (overSpeed == IsUnset(o.distance))
        throw TUsageError{overSpeed ? "graph dps-speed needs --distance"
                                    : "graph dps-distance does not take --distance"};
    const double angle = IsUnset(o.angle) ? 90 : o.angle;
    if (angle < -360 || angle > 360)
        throw TUsageError{"--angle needs degrees from -360 to 360"};
    if (!IsUnset(o.distance) && (o.distance < 0 || o.distance > 1e9))
        throw TUsageError{"--distance needs metres from 0 to 1,000,000,000"};
    auto l = LoadForCommand(o, {.character = true, .setupArg = 1}, err);
    if (!l)
        return 1;
    // The player's own targets, kept beside their damage profiles.
    const TTargetProfile target = TargetOf(
        o.target,
        ReadTargetProfiles(ReadFileBytes(l->session->Paths().PlayerFile(kTargetProfilesFile)).value_or(std::string())));
    const std::optional<TDamageDealers> dealers = DamageDealersOf(l->fit->Result());
    if (!dealers) {
        err << "graph: the game's rules are not in the program folder (applied damage is theirs)\n";
        return 1;
    }
    // The sweep: the distances out to half again the fit's reach in kilometres, or the speeds to
    // 3,000 m/s in steps of 100.
    const double reach = Reach(*dealers);
    const double from = IsUnset(o.from) ? 0 : o.from;
    const double to = !IsUnset(o.to) ? o.to : overSpeed ? 3000 : std::max(1000.0, std::ceil(1.5 * reach / 1000) * 1000);
    const double step = !IsUnset(o.step) ? o.step : overSpeed ? 100 : 1000;
    if (from < 0 || to < from || step <= 0 || to > 1e9 || (to - from) / step > kMostPoints)
        throw TUsageError{"--from, --to and --step need 0 <= from <= to, a step above 0 and at most 100,000 points"};
    // Over distance, each group of alike weapons with the charge that lands the most there (the
    // others as they are fitted).
    std::vector<TWeaponGroup> groups;
    TDamageDealers fixed = *dealers;
    if (!overSpeed) {
        groups = WeaponGroups(DogmaFitOf(l->fit->Result())->Data(), DogmaFitOf(l->fit->Result())->Input());
        auto inGroup = [&](int module) {
            return std::any_of(groups.begin(), groups.end(), [&](const TWeaponGroup& g) {
                return std::find(g.modules.begin(), g.modules.end(), static_cast<size_t>(module)) != g.modules.end();
            });
        };
        std::erase_if(fixed.turrets, [&](const auto& t) { return inGroup(t.module); });
        std::erase_if(fixed.missiles, [&](const auto& m) { return inGroup(m.module); });
    }
    struct TPoint
    {
        double at;
        TAppliedDamage damage;
        std::vector<TBestCharge> best;
        double bestTotal = 0;
    };
    std::vector<TPoint> points;
    for (double at = from; at <= to + step * 1e-9; at += step) {
        const TShotGeometry shot = overSpeed ? TShotGeometry{o.distance, at, angle, o.ownEwar}
                                             : TShotGeometry{at, target.velocity, angle, o.ownEwar};
        TPoint point{at, AppliedDamage(*dealers, target, shot), {}, 0};
        if (!overSpeed) {
            point.bestTotal = AppliedDamage(fixed, target, shot).Total();
            for (const TWeaponGroup& g : groups) {
                point.best.push_back(BestCharge(g, target, shot));
                point.bestTotal += point.best.back().dps;
            }
        }
        points.push_back(std::move(point));
    }
    const char* axis = overSpeed ? "velocity" : "distance";
    if (o.csv) {
        out << axis << ",turret,missile,other,drone,total\n";
        for (const TPoint& p : points)
            out << FormatFloat("0.###", p.at) << "," << FormatFloat("0.####", p.damage.turret) << ","
                << FormatFloat("0.####", p.damage.missile) << "," << FormatFloat("0.####", p.damage.other) << ","
                << FormatFloat("0.####", p.damage.drone) << "," << FormatFloat("0.####", p.damage.Total()) << "\n";
        return 0;
    }
    TJsonWriter w;
    w.BeginObject();
    w.Key("ship").String(l->fit->ActiveShip() ? l->fit->ActiveShip()->typeName : std::string());
    w.Key("target").BeginObject();
    w.Key("name").String(target.name);
    w.Key("signatureRadius");
    if (std::isfinite(target.signatureRadius))
        w.Number(target.signatureRadius);
    else
        w.String("inf");
    w.Key("velocity").Number(target.velocity);
    w.Key("radius").Number(target.radius);
    w.Key("resists").BeginArray();
    for (double r : target.resists)
        w.Number(r);
    w.EndArray();
    w.EndObject();
    w.Key("angle").Number(angle);
    w.Key("ownEwar").Bool(o.ownEwar);
    if (overSpeed)
        w.Key("distance").Number(o.distance);
    w.Key("points").BeginArray();
    for (const TPoint& p : points) {
        w.BeginObject();
        w.Key(axis).Number(p.at);
        w.Key("turret").Number(p.damage.turret);
        w.Key("missile").Number(p.damage.missile);
        w.Key("other").Number(p.damage.other);
        w.Key("drone").Number(p.damage.drone);
        w.Key("total").Number(p.damage.Total());
        if (!overSpeed) {
            w.Key("bestCharge").BeginArray();
            for (size_t g = 0; g < groups.size(); ++g) {
                const TDogmaType* module = DogmaFitOf(l->fit->Result())->Data().Type(groups[g].module);
                w.BeginObject();
                w.Key("module").String(module ? module->name : std::string());
                w.Key("count").Int(static_cast<int>(groups[g].modules.size()));
                w.Key("charge");
                if (p.best[g].candidate >= 0)
                    w.String(groups[g].candidates[static_cast<size_t>(p.best[g].candidate)].name);
                else
                    w.Null();
                w.Key("dps").Number(p.best[g].dps);
                w.EndObject();
            }
            w.EndArray();
            w.Key("bestChargeTotal").Number(p.bestTotal);
        }
        w.EndObject();
    }
    w.EndArray();
    return PrintWithMessages(w, *l, out);
}

} // namespace kh
