// `graph`: what a fit's weapons and drones apply to a target, over distance or over its speed.
#include "cli/command_data.h"
#include "cli/commands.h"
#include "common/file_io.h"
#include "common/format.h"
#include "common/json.h"
#include "common/numbers.h"
#include "common/text.h"
#include "dogma/dogma_applied.h"
#include "fit/fit.h"
#include "rules/damage_curves.h"
#include "session/session.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace kh {

namespace {

// A target by a built-in profile's key or name, one of the player's own by name, or as
// SIG,SPEED,RADIUS[,EM,TH,KI,EX].
TTargetProfile TargetOf(const std::string& text, const std::vector<TTargetProfile>& own)
{
    // Names are tried before numbers, and a built-in profile before the player's own, so an own
    // target that shares a built-in's name is never reached from here.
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

} // namespace

// Checks the options that need no data first, throwing TUsageError, and only then loads the
// set-up. The sweep limits are checked later because their defaults depend on the loaded fit. A
// target file that can't be read counts as empty text, so built-in targets and plain numbers still
// work without it. Returns 1 when the load fails or the game's rules are absent.
int CmdGraph(const TOptions& o, std::ostream& out, std::ostream& err)
{
    if (o.positional.size() != 2 || (o.positional[0] != "dps-distance" && o.positional[0] != "dps-speed"))
        throw TUsageError{"graph takes dps-distance or dps-speed and one set-up file"};
    const bool overSpeed = o.positional[0] == "dps-speed";
    // --to arrives as text, and kUnset stands both for "not given" and for "not a number". The
    // next check tells them apart by looking at the text again: a non-empty text that still gives
    // kUnset is refused.
    const double to = o.to.empty() ? kUnset : StrToFloatTolerant(o.to);
    if (!o.to.empty() && IsUnset(to))
        throw TUsageError{"--to needs a number"};
    if (o.target.empty())
        throw TUsageError{"graph needs --target"};
    // One comparison covers both mistakes. For dps-speed without --distance both sides are true,
    // for dps-distance with --distance both are false, and either match is an error. The two valid
    // uses have sides that differ.
    if (overSpeed == IsUnset(o.distance))
        throw TUsageError{overSpeed ? "graph dps-speed needs --distance"
                                    : "graph dps-distance does not take --distance"};
    if (overSpeed && !o.charges.empty())
        throw TUsageError{"graph dps-speed does not take --charges (the best charges are over distance)"};
    const double angle = IsUnset(o.angle) ? 90 : o.angle;
    if (angle < -360 || angle > 360)
        throw TUsageError{"--angle needs degrees from -360 to 360"};
    if (!IsUnset(o.distance) && (o.distance < 0 || o.distance > 1e9))
        throw TUsageError{"--distance needs metres from 0 to 1,000,000,000"};
    // The set-up file is the second word, after the kind of graph, hence setupArg 1.
    auto l = LoadForCommand(o, {.character = true, .setupArg = 1}, err);
    if (!l)
        return 1;
    // The player's own targets, kept beside their damage profiles.
    const TTargetProfile target = TargetOf(
        o.target,
        ReadTargetProfiles(ReadFileBytes(l->session->Paths().PlayerFile(kTargetProfilesFile)).value_or(std::string())));
    // An empty --charges falls through to All.
    const TChargeRange range = o.charges == "t1"           ? TChargeRange::TechOne
                               : o.charges == "t1-faction" ? TChargeRange::TechOneAndFaction
                                                           : TChargeRange::All;
    // Weapon groups are asked for only over distance. The output below reads groups, groupNames
    // and each point's best under that same condition, so the two must change together.
    const std::optional<TCurveFit> fit =
        CurveFitOf(l->fit->SharedResult(), l->fit->ShownName(), range, /*withGroups=*/!overSpeed);
    if (!fit) {
        err << "graph: the game's rules are not in the program folder (applied damage is theirs)\n";
        return 1;
    }
    // The defaults come from the fit's own damage dealers, and each option then replaces its own
    // value alone. That is why the range is checked after the merge: a --from of 50000 over a
    // default end of 40000 fails even though --to was never given.
    TSweep sweep = DefaultSweep(fit->dealers, overSpeed);
    sweep.from = IsUnset(o.from) ? sweep.from : o.from;
    sweep.to = IsUnset(to) ? sweep.to : to;
    sweep.step = IsUnset(o.step) ? sweep.step : o.step;
    // Over distance, --distance is unset by the earlier check, so a plain 0 is stored instead of
    // the unset marker.
    sweep.distance = overSpeed ? o.distance : 0;
    sweep.angleDeg = angle;
    sweep.ownEwar = o.ownEwar;
    // The step is tested before the division, so a zero step never divides. The quotient bounds
    // the work: 0 to 100000 by 1 gives 100,000 and passes, while a step of 0.5 gives 200,000 and
    // is refused.
    if (sweep.from < 0 || sweep.to < sweep.from || sweep.step <= 0 || sweep.to > 1e9 ||
        (sweep.to - sweep.from) / sweep.step > kMostSweepPoints)
        throw TUsageError{"--from, --to and --step need 0 <= from <= to, a step above 0 and at most 100,000 points"};
    const std::vector<TCurvePoint> points = SweepCurve(*fit, target, sweep);
    const std::vector<TWeaponGroup>& groups = fit->groups;
    // Serves as both the CSV heading and the JSON key of each point's position.
    const char* axis = overSpeed ? "velocity" : "distance";
    // CSV carries the points alone, without the target, the best charges or the load's messages.
    // The columns below must keep the heading's order.
    if (o.csv) {
        out << axis << ",turret,missile,other,drone,total\n";
        for (const TCurvePoint& p : points)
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
    // JSON has no number for infinity, so an endless signature is written as the string "inf".
    // Readers of this field must accept both kinds.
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
    for (const TCurvePoint& p : points) {
        w.BeginObject();
        w.Key(axis).Number(p.at);
        w.Key("turret").Number(p.damage.turret);
        w.Key("missile").Number(p.damage.missile);
        w.Key("other").Number(p.damage.other);
        w.Key("drone").Number(p.damage.drone);
        w.Key("total").Number(p.damage.Total());
        if (!overSpeed) {
            w.Key("bestCharge").BeginArray();
            // p.best, groups and groupNames run in parallel, so one index g picks the same weapon
            // group in all three.
            for (size_t g = 0; g < groups.size(); ++g) {
                w.BeginObject();
                w.Key("module").String(fit->groupNames[g]);
                w.Key("count").Int(static_cast<int>(groups[g].modules.size()));
                w.Key("charge");
                // A negative candidate means no charge was chosen, and it must be caught before
                // the cast, which would turn -1 into a huge index. The charge is then null, but
                // its dps is still written.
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
    // The outermost object is still open when the writer is handed over, unlike in commands that
    // print w.Text() themselves. The call's result is the exit status.
    return PrintWithMessages(w, *l, out);
}

} // namespace kh
