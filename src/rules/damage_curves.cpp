/*
 * Works out how much damage a fitted ship does to a target as distance or target speed changes,
 * and turns it into graph lines, a readout and CSV. A computed result becomes a curve fit, which
 * is swept point by point against a target profile; the graph then keeps those points together
 * with pointers to the fits, so the fits must outlive it. The readout and the CSV work from the
 * finished graph and must be given the axis scale it was built with. Best-charge figures exist
 * only for sweeps over distance.
 */
#include "rules/damage_curves.h"

#include "common/numbers.h"
#include "rules/game_rules.h"

#include <algorithm>
#include <cmath>

namespace kh {

std::optional<TCurveFit> CurveFitOf(std::shared_ptr<const TFitResult> result, std::string name, TChargeRange range,
                                    bool withGroups)
{
    if (!result)
        return std::nullopt;
    std::optional<TDamageDealers> dealers = DamageDealersOf(*result);
    const TDogmaFit* dogma = DogmaFitOf(*result);
    if (!dealers || !dogma)
        return std::nullopt;
    // The ungrouped dealers start as a copy of them all and lose the grouped weapons below.
    // Without groups they stay complete. The fit also holds the shared result, which keeps it
    // alive as long as the fit.
    TCurveFit fit{std::move(name), result, *dealers, {}, {}, *dealers};
    if (withGroups)
        fit.groups = WeaponGroups(dogma->Data(), dogma->Input(), range);
    for (const TWeaponGroup& g : fit.groups) {
        const TDogmaType* module = dogma->Data().Type(g.module);
        // A name is added even when the type is unknown, so that groupNames keeps the same indices
        // as groups.
        fit.groupNames.push_back(module ? module->name : std::string());
    }
    auto grouped = [&](int module) {
        return std::any_of(fit.groups.begin(), fit.groups.end(), [&](const TWeaponGroup& g) {
            return std::find(g.modules.begin(), g.modules.end(), static_cast<size_t>(module)) != g.modules.end();
        });
    };
    // Only turrets and missiles are taken out. Bombs and drones stay among the ungrouped, so their
    // damage still enters the best-charge total, and no grouped weapon is counted twice.
    std::erase_if(fit.ungrouped.turrets, [&](const auto& t) { return grouped(t.module); });
    std::erase_if(fit.ungrouped.missiles, [&](const auto& m) { return grouped(m.module); });
    return fit;
}

// The furthest distance at which any dealer still counts, 0 when there are none. Turrets count to
// optimal plus falloff. Drones that move count to the control range, while those with a velocity
// of 1 or less count to their own optimal plus falloff, capped by the control range.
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

TSweep DefaultSweep(const TDamageDealers& dealers, bool overSpeed)
{
    TSweep s;
    s.overSpeed = overSpeed;
    // Half as far again as the reach, rounded up to a whole 1000 and never less than 1000: a reach
    // of 24500 gives 36750, so the sweep ends at 37000.
    s.to = overSpeed ? 3000 : std::max(1000.0, std::ceil(1.5 * Reach(dealers) / 1000) * 1000);
    s.step = overSpeed ? 100 : 1000;
    return s;
}

std::vector<TCurvePoint> SweepCurve(const TCurveFit& fit, const TTargetProfile& target, const TSweep& sweep)
{
    std::vector<TCurvePoint> points;
    // A step that is not positive, a reversed range or too many steps yields no points. The test
    // comes before the division is turned into a count, so the count stays bounded.
    if (sweep.step <= 0 || sweep.to < sweep.from || (sweep.to - sweep.from) / sweep.step > kMostSweepPoints)
        return points;
    // The small addition keeps the end point when the division lands just under a whole number:
    // 0.3 / 0.1 comes out slightly below 3 and would lose the fourth point. A range that is no
    // multiple of the step stops short of its end: 0 to 2500 by 1000 gives 0, 1000 and 2000.
    const size_t count = static_cast<size_t>(std::floor((sweep.to - sweep.from) / sweep.step + 1e-9)) + 1;
    points.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // Computed from the index rather than added up, so rounding errors do not build up along
        // the sweep.
        const double at = sweep.from + static_cast<double>(i) * sweep.step;
        // Over speed the swept value replaces the target's own velocity and the distance is fixed;
        // over distance it is the other way round.
        const TShotGeometry shot = sweep.overSpeed ? TShotGeometry{sweep.distance, at, sweep.angleDeg, sweep.ownEwar}
                                                   : TShotGeometry{at, target.velocity, sweep.angleDeg, sweep.ownEwar};
        TCurvePoint p{at, AppliedDamage(fit.dealers, target, shot)};
        // The best total is the ungrouped damage plus each group's best charge at this point. The
        // best entries follow the order of the groups, and later code indexes them by group.
        // Otherwise they stay empty and the best total equals the plain total.
        if (!sweep.overSpeed && !fit.groups.empty()) {
            p.bestTotal = AppliedDamage(fit.ungrouped, target, shot).Total();
            for (const TWeaponGroup& g : fit.groups) {
                p.best.push_back(BestCharge(g, target, shot));
                p.bestTotal += p.best.back().dps;
            }
        } else {
            p.bestTotal = p.damage.Total();
        }
        points.push_back(std::move(p));
    }
    return points;
}

} // namespace kh

namespace kh {

namespace {

std::string GroupCaption(const TCurveFit& fit, size_t g)
{
    const size_t count = fit.groups[g].modules.size();
    return (count > 1 ? std::to_string(count) + "\u00d7 " : std::string()) + fit.groupNames[g];
}

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    // A quote inside the field is doubled, so a"b is written as "a""b".
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string CsvNumber(double v)
{
    return FormatFloat("0.####", v);
}

} // namespace

TGraph DamageGraph(const std::vector<const TCurveFit*>& fits, const std::vector<const TTargetProfile*>& targets,
                   const TSweep& sweep, bool bestCharges, double axisScale)
{
    TGraph graph;
    graph.overSpeed = sweep.overSpeed;
    // A sweep over speed fills no best entries, so the request for best charges is dropped there;
    // the code below would otherwise index into empty lists.
    graph.bestCharges = bestCharges && !sweep.overSpeed;
    for (const TCurveFit* fit : fits)
        for (const TTargetProfile* target : targets) {
            // Named by what tells the curves apart.
            std::string name = fits.size() > 1 && targets.size() > 1 ? fit->name + " \u00b7 " + target->name
                               : targets.size() > 1                  ? target->name
                                                                     : fit->name;
            graph.curves.push_back({std::move(name), fit, target, SweepCurve(*fit, *target, sweep)});
        }
    auto line = [&](TGraphLine::TKind kind, std::string name, int pair, auto value) {
        TGraphLine l{kind, std::move(name), {}, pair, true, {}};
        for (const TCurvePoint& p : graph.curves[static_cast<size_t>(pair)].points)
            l.points.emplace_back(p.at / axisScale, value(p));
        return l;
    };
    // With several curves each gets just its total line. With none the graph comes back without
    // lines, which also protects the front() below.
    if (graph.curves.size() != 1) {
        for (size_t c = 0; c < graph.curves.size(); ++c)
            graph.lines.push_back(
                line(TGraphLine::TKind::Total, graph.curves[c].name, static_cast<int>(c),
                     [&](const TCurvePoint& p) { return graph.bestCharges ? p.bestTotal : p.damage.Total(); }));
        return graph;
    }
    const TGraphCurve& curve = graph.curves.front();
    auto any = [&](auto value) {
        return std::any_of(curve.points.begin(), curve.points.end(),
                           [&](const TCurvePoint& p) { return value(p) > 0; });
    };
    if (!graph.bestCharges) {
        using K = TGraphLine::TKind;
        const std::pair<K, const char*> kinds[] = {
            {K::Turret, "Turrets"}, {K::Missile, "Missiles"}, {K::Other, "Other weapons"}, {K::Drone, "Drones"}};
        for (const auto& entry : kinds) {
            const K kind = entry.first;
            auto value = [kind](const TCurvePoint& p) {
                return kind == K::Turret    ? p.damage.turret
                       : kind == K::Missile ? p.damage.missile
                       : kind == K::Other   ? p.damage.other
                                            : p.damage.drone;
            };
            // A kind that does no damage at any point gets no line; the total is drawn regardless.
            if (any(value))
                graph.lines.push_back(line(kind, entry.second, 0, value));
        }
        graph.lines.push_back(line(K::Total, "Total", 0, [](const TCurvePoint& p) { return p.damage.Total(); }));
        return graph;
    }
    // Each group in runs of its best charge; a run goes on to where the next one starts, so that the
    // line stays whole.
    const TCurveFit& fit = *curve.fit;
    std::vector<std::string> seen;
    for (size_t g = 0; g < fit.groups.size(); ++g) {
        for (size_t i = 0; i < curve.points.size();) {
            const int candidate = curve.points[i].best[g].candidate;
            size_t end = i;
            while (end < curve.points.size() && curve.points[end].best[g].candidate == candidate)
                ++end;
            const std::string charge = candidate >= 0 ? fit.groups[g].candidates[static_cast<size_t>(candidate)].name
                                                      : std::string(kNoChargeLands);
            // The charge names its weapon; the legend has each once.
            TGraphLine run{TGraphLine::TKind::Charge, charge, charge, 0, true, {}};
            // The list of seen names is shared by all groups, so a charge that returns in a later
            // run, or in another group, is not marked as first again.
            run.firstOfItsName = std::find(seen.begin(), seen.end(), charge) == seen.end();
            seen.push_back(charge);
            // Takes in the first point of the next run. With candidates 0, 0, 1, 1 the first run
            // covers points 0 to 2 and the second 2 to 3, so they meet at point 2.
            for (size_t k = i; k < std::min(end + 1, curve.points.size()); ++k)
                run.points.emplace_back(curve.points[k].at / axisScale, curve.points[k].best[g].dps);
            graph.lines.push_back(std::move(run));
            i = end;
        }
    }
    auto ungrouped = [&](const TCurvePoint& p) {
        double rest = p.bestTotal;
        for (const TBestCharge& b : p.best)
            rest -= b.dps;
        // Subtracting the groups can leave a rounding remainder, so anything up to a millionth of
        // the total counts as zero: at 500 that is 0.0005. Otherwise a fit with nothing ungrouped
        // could get a line of its own.
        return rest > 1e-6 * std::max(p.bestTotal, 1.0) ? rest : 0.0;
    };
    if (any(ungrouped))
        graph.lines.push_back(line(TGraphLine::TKind::Ungrouped, "Fitted (drones, other)", 0, ungrouped));
    graph.lines.push_back(
        line(TGraphLine::TKind::Total, "Total, best charges", 0, [](const TCurvePoint& p) { return p.bestTotal; }));
    return graph;
}

std::vector<std::string> GraphValuesAt(const TGraph& graph, double axisValue, double axisScale)
{
    std::vector<std::string> out;
    for (const TGraphCurve& c : graph.curves) {
        if (c.points.empty())
            continue;
        // Distances are compared in axis units. Between two equally near points the earlier one
        // wins.
        const auto nearest = std::min_element(c.points.begin(), c.points.end(), [&](const auto& a, const auto& b) {
            return std::abs(a.at / axisScale - axisValue) < std::abs(b.at / axisScale - axisValue);
        });
        const TCurvePoint& p = *nearest;
        std::string text =
            (c.name.empty() ? std::string() : c.name + ": ") +
            (graph.bestCharges ? FormatFloat("0.0", p.bestTotal) : FormatFloat("0.0", p.damage.Total())) + " DPS";
        std::vector<std::string> parts;
        if (graph.bestCharges) {
            for (size_t g = 0; g < p.best.size(); ++g)
                parts.push_back(GroupCaption(*c.fit, g) + " " +
                                (p.best[g].candidate >= 0
                                     ? c.fit->groups[g].candidates[static_cast<size_t>(p.best[g].candidate)].name
                                     : std::string(kNoChargeLands)) +
                                " " + FormatFloat("0.0", p.best[g].dps));
        } else {
            for (const auto& [what, v] :
                 {std::pair{"turrets", p.damage.turret}, std::pair{"missiles", p.damage.missile},
                  std::pair{"other", p.damage.other}, std::pair{"drones", p.damage.drone}})
                if (v > 0)
                    parts.push_back(std::string(what) + " " + FormatFloat("0.0", v));
        }
        // Brackets open before the first part and close after the last, as in "(turrets 200.0,
        // drones 150.0)"; without parts there are none.
        for (size_t i = 0; i < parts.size(); ++i)
            text += (i == 0 ? " (" : ", ") + parts[i] + (i + 1 == parts.size() ? ")" : "");
        out.push_back(std::move(text));
    }
    return out;
}

std::string GraphCsv(const TGraph& graph, double axisScale)
{
    std::string out = graph.overSpeed ? "velocity" : axisScale == 1000 ? "distance_km" : "distance";
    for (const TGraphCurve& c : graph.curves) {
        const std::string prefix = graph.curves.size() > 1 ? c.name + " " : std::string();
        // The order of these columns must match the order of the values written for each row
        // below.
        for (const char* column : {"turret", "missile", "other", "drone", "total"})
            out += "," + CsvField(prefix + column);
        if (graph.bestCharges) {
            for (size_t g = 0; g < c.fit->groups.size(); ++g)
                out += "," + CsvField(prefix + GroupCaption(*c.fit, g) + " charge") + "," +
                       CsvField(prefix + GroupCaption(*c.fit, g) + " dps");
            out += "," + CsvField(prefix + "best charges total");
        }
    }
    out += "\n";
    // The first curve sets the row count and the first column. The other curves are read at the
    // same index, which holds because DamageGraph runs one sweep for all of them.
    const size_t rows = graph.curves.empty() ? 0 : graph.curves.front().points.size();
    for (size_t r = 0; r < rows; ++r) {
        out += CsvNumber(graph.curves.front().points[r].at / axisScale);
        for (const TGraphCurve& c : graph.curves) {
            const TCurvePoint& p = c.points[r];
            for (double v : {p.damage.turret, p.damage.missile, p.damage.other, p.damage.drone, p.damage.Total()})
                out += "," + CsvNumber(v);
            if (graph.bestCharges) {
                for (size_t g = 0; g < p.best.size(); ++g)
                    out += "," +
                           CsvField(p.best[g].candidate >= 0
                                        ? c.fit->groups[g].candidates[static_cast<size_t>(p.best[g].candidate)].name
                                        : std::string()) +
                           "," + CsvNumber(p.best[g].dps);
                out += "," + CsvNumber(p.bestTotal);
            }
        }
        out += "\n";
    }
    return out;
}

} // namespace kh
