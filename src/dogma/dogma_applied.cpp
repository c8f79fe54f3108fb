#include "dogma/dogma_applied.h"

#include "common/text.h"
#include "dogma/game_ids.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace kh {

namespace {

namespace attr = game::attr;

// The groups of the webifiers and target painters (the game's IDs).
constexpr uint32_t kStasisWebGroup = 65, kTargetPainterGroup = 379;

double V(const TDogmaFit& fit, uint32_t item, uint16_t id)
{
    const uint16_t a = fit.Data().Attribute(id);
    return a == kNoAttribute ? 0 : fit.Value(item, a);
}

// How far a missile (or bomb) flies: its velocity for its flight time, less what it loses getting
// up to speed (its mass times its agility, in microseconds of acceleration, at half speed).
double FlightDistance(const TDogmaFit& fit, uint32_t charge, double seconds)
{
    const double speed = V(fit, charge, attr::kMaxVelocity);
    const double accelerating = std::min(seconds, V(fit, charge, attr::kMass) * V(fit, charge, attr::kAgility) / 1e6);
    return speed * seconds - speed * accelerating / 2;
}

// A weapon's raw damage per second by type, from its volley.
TDamage DpsByType(const TModuleNumbers& n)
{
    TDamage out{};
    const double volley = n.volley[0] + n.volley[1] + n.volley[2] + n.volley[3];
    if (volley > 0)
        for (size_t k = 0; k < 4; ++k)
            out[k] = n.volley[k] * n.dps / volley;
    return out;
}

// What of a damage spread lands through the target's resists.
double ThroughResists(const TDamage& dps, const TTargetProfile& target)
{
    double sum = 0;
    for (size_t k = 0; k < 4; ++k)
        sum += dps[k] * (1 - target.resists[k]);
    return sum;
}

// The chance a turret (or a drone shooting as one) hits: 0.5 to the power of the tracking term
// (angular speed against tracking, signature resolution against signature) plus the range term.
double ChanceToHit(double surface, double centre, double transversal, double optimal, double falloff, double tracking,
                   double resolution, double signature)
{
    double trackingTerm = 0;
    if (transversal > 0 && std::isfinite(signature)) {
        const double angular = centre > 0 ? transversal / centre : std::numeric_limits<double>::infinity();
        if (tracking <= 0 || signature <= 0)
            return 0;
        trackingTerm = std::pow(angular * resolution / (tracking * signature), 2);
    }
    const double beyond = std::max(0.0, surface - optimal);
    double rangeTerm = 0;
    if (beyond > 0)
        rangeTerm = falloff > 0 ? std::pow(beyond / falloff, 2) : std::numeric_limits<double>::infinity();
    return std::pow(0.5, trackingTerm + rangeTerm);
}

// A webifier's or painter's strength at a distance: whole within optimal, then falling off as a
// turret's chance does (nothing beyond optimal without falloff).
double EwarAt(const TDamageDealers::TEwar& e, double distance)
{
    const double beyond = std::max(0.0, distance - e.optimal);
    if (beyond <= 0)
        return e.strength;
    return e.falloff > 0 ? e.strength * std::pow(0.5, std::pow(beyond / e.falloff, 2)) : 0;
}

// A value under several modules' percents, the strongest counting whole and the others less and
// less, as the game stacks them.
double Stacked(double value, const std::vector<TDamageDealers::TEwar>& modules, double distance)
{
    std::vector<double> percents;
    for (const auto& m : modules)
        if (const double p = EwarAt(m, distance); p != 0)
            percents.push_back(p);
    std::sort(percents.begin(), percents.end(), [](double a, double b) { return std::abs(a) > std::abs(b); });
    for (size_t i = 0; i < percents.size(); ++i) {
        const double x = static_cast<double>(i) / 2.67;
        value *= 1 + percents[i] / 100 * std::exp(-x * x);
    }
    return value;
}

} // namespace

double TurretDamageShare(double chance)
{
    // Rolls below the chance hit; the lowest hundredth of all rolls wrecks (three times), the
    // others deal their roll plus 0.49.
    constexpr double kWrecking = 0.01;
    chance = std::clamp(chance, 0.0, 1.0);
    if (chance <= kWrecking)
        return 3 * chance;
    return 3 * kWrecking + (chance * chance - kWrecking * kWrecking) / 2 + 0.49 * (chance - kWrecking);
}

const std::vector<TTargetProfile>& BuiltInTargets()
{
    static const std::vector<TTargetProfile> kTargets = {
        {"Ideal target", {0, 0, 0, 0}, kInfiniteSignature, 0, 0},
        {"Frigate (35 m, 400 m/s)", {0, 0, 0, 0}, 35, 400, 40},
        {"Destroyer (70 m, 300 m/s)", {0, 0, 0, 0}, 70, 300, 80},
        {"Cruiser (125 m, 200 m/s)", {0, 0, 0, 0}, 125, 200, 150},
        {"Battlecruiser (270 m, 150 m/s)", {0, 0, 0, 0}, 270, 150, 250},
        {"Battleship (400 m, 100 m/s)", {0, 0, 0, 0}, 400, 100, 400},
        {"Uniform 50 %", {0.5, 0.5, 0.5, 0.5}, kInfiniteSignature, 0, 0},
        {"Burner Enyo", {0.575, 0.724, 0.862, 0.235}, 37, 1020, 39},
    };
    return kTargets;
}

const TTargetProfile* FindBuiltInTarget(std::string_view keyOrName)
{
    static constexpr std::pair<std::string_view, size_t> kKeys[] = {
        {"ideal", 0},         {"frigate", 1},    {"destroyer", 2}, {"cruiser", 3},
        {"battlecruiser", 4}, {"battleship", 5}, {"uniform50", 6}, {"burner_enyo", 7}};
    const auto& targets = BuiltInTargets();
    for (const auto& [key, index] : kKeys)
        if (SameText(key, keyOrName))
            return &targets[index];
    for (const TTargetProfile& t : targets)
        if (SameText(t.name, keyOrName))
            return &t;
    return nullptr;
}

std::optional<TTargetProfile> ParseTargetNumbers(std::string_view text)
{
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        const size_t comma = text.find(',', at);
        parts.push_back(Trim(text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at)));
        if (comma == std::string_view::npos)
            break;
        at = comma + 1;
    }
    if (parts.size() != 3 && parts.size() != 7)
        return std::nullopt;
    TTargetProfile t;
    t.name = "custom";
    std::array<double, 7> v{};
    for (size_t i = 0; i < parts.size(); ++i) {
        char* end = nullptr;
        v[i] = i == 0 && SameText(parts[i], "inf") ? kInfiniteSignature : std::strtod(parts[i].c_str(), &end);
        if (!(i == 0 && std::isinf(v[i])) && (parts[i].empty() || end != parts[i].c_str() + parts[i].size()))
            return std::nullopt;
        // Sizes and speeds of this world; resists from a full weakness to full immunity.
        const bool good = i == 0   ? v[i] >= 0
                          : i == 1 ? v[i] >= 0 && v[i] <= 1e6
                          : i == 2 ? v[i] >= 0 && v[i] <= 1e7
                                   : v[i] >= -1 && v[i] <= 1;
        if (!good || std::isnan(v[i]))
            return std::nullopt;
    }
    t.signatureRadius = v[0];
    t.velocity = v[1];
    t.radius = v[2];
    if (parts.size() == 7)
        t.resists = {v[3], v[4], v[5], v[6]};
    return t;
}

std::vector<TTargetProfile> ReadTargetProfiles(std::string_view text)
{
    std::vector<TTargetProfile> out;
    for (const std::string& raw : SplitLines(text)) {
        const std::string line = Trim(raw);
        const size_t eq = line.rfind('=');
        if (eq == std::string::npos || eq == 0)
            continue;
        std::optional<TTargetProfile> t = ParseTargetNumbers(std::string_view(line).substr(eq + 1));
        const std::string name = Trim(line.substr(0, eq));
        if (!t || name.empty() || HasControlCharacter(name))
            continue;
        t->name = name;
        out.push_back(std::move(*t));
    }
    return out;
}

std::string WriteTargetProfiles(const std::vector<TTargetProfile>& targets)
{
    std::string out;
    auto number = [](double v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.10g", v);
        return std::string(buffer);
    };
    for (const TTargetProfile& t : targets) {
        std::string name = t.name;
        std::replace(name.begin(), name.end(), '=', '-'); // the name ends at the last "="
        out += name + "=" + (std::isfinite(t.signatureRadius) ? number(t.signatureRadius) : std::string("inf"));
        for (double v : {t.velocity, t.radius, t.resists[0], t.resists[1], t.resists[2], t.resists[3]})
            out += "," + number(v);
        out += "\n";
    }
    return out;
}

TDamageDealers DamageDealers(const TDogmaFit& fit, const TDogmaStats& stats)
{
    TDamageDealers out;
    out.attackerRadius = V(fit, fit.ShipItem(), attr::kRadius);
    out.droneControlRange = V(fit, fit.CharacterItem(), attr::kDroneControlDistance);
    for (size_t i = 0; i < stats.modules.size() && i < fit.Input().modules.size(); ++i) {
        const TModuleNumbers& n = stats.modules[i];
        const int32_t m = fit.ModuleItem(i);
        if (m < 0)
            continue;
        const auto module = static_cast<uint32_t>(m);
        const int32_t charge = fit.ChargeItem(i);
        // The fit's own webifiers and target painters, running.
        if (const uint32_t group = fit.Items()[module].type->groupID;
            (group == kStasisWebGroup || group == kTargetPainterGroup) &&
            fit.Items()[module].state >= TModuleState::Active) {
            const bool web = group == kStasisWebGroup;
            (web ? out.webs : out.painters)
                .push_back({V(fit, module, web ? attr::kSpeedFactor : attr::kSignatureRadiusBonus),
                            V(fit, module, attr::kMaxRange), V(fit, module, attr::kFalloffEffectiveness)});
        }
        if (n.dps <= 0)
            continue;
        switch (n.weapon) {
        case TModuleNumbers::TWeapon::Turret:
            out.turrets.push_back({static_cast<int>(i), DpsByType(n), V(fit, module, attr::kMaxRange),
                                   V(fit, module, attr::kFalloff), V(fit, module, attr::kTrackingSpeed),
                                   V(fit, module, attr::kOptimalSigRadius)});
            break;
        case TModuleNumbers::TWeapon::Missile: {
            if (charge < 0)
                break;
            const auto c = static_cast<uint32_t>(charge);
            TDamageDealers::TMissile missile{static_cast<int>(i), DpsByType(n), V(fit, c, attr::kAoeCloudSize),
                                             V(fit, c, attr::kAoeVelocity), V(fit, c, attr::kAoeDamageReductionFactor)};
            // Its flight ends at a whole second of server time: the last second's distance is
            // flown as often as the flight time's fraction (counted from the ship's surface).
            const double speed = V(fit, c, attr::kMaxVelocity);
            const double seconds = V(fit, c, attr::kExplosionDelay) / 1000;
            const double flown = FlightDistance(fit, c, seconds);
            missile.lower = FlightDistance(fit, c, std::floor(seconds)) - out.attackerRadius;
            missile.higher = missile.lower + speed;
            // (The game counts the chance from the ship's centre, the reaches from its surface.)
            missile.higherChance = speed > 0 ? std::clamp((flown - missile.lower) / speed, 0.0, 1.0) : 0;
            out.missiles.push_back(missile);
            break;
        }
        case TModuleNumbers::TWeapon::Other: {
            if (charge < 0)
                break;
            const auto c = static_cast<uint32_t>(charge);
            out.bombs.push_back({static_cast<int>(i), DpsByType(n),
                                 FlightDistance(fit, c, V(fit, c, attr::kExplosionDelay) / 1000),
                                 V(fit, c, attr::kExplosionRange), V(fit, c, attr::kAoeCloudSize)});
            break;
        }
        default:
            break;
        }
    }
    for (size_t i = 0; i < stats.drones.size(); ++i) {
        const TModuleNumbers& n = stats.drones[i];
        const int32_t d = fit.DroneItem(i);
        if (d < 0 || n.dps <= 0)
            continue;
        const auto drone = static_cast<uint32_t>(d);
        out.drones.push_back({static_cast<int>(i), DpsByType(n), V(fit, drone, attr::kMaxVelocity),
                              V(fit, drone, attr::kMaxRange), V(fit, drone, attr::kFalloff),
                              V(fit, drone, attr::kTrackingSpeed), V(fit, drone, attr::kOptimalSigRadius),
                              V(fit, drone, attr::kRadius)});
    }
    return out;
}

TAppliedDamage AppliedDamage(const TDamageDealers& dealers, const TTargetProfile& shotAt, const TShotGeometry& given)
{
    TAppliedDamage out;
    const double d = std::max(0.0, given.distance);
    // The target as the fit's own webs and painters leave it at that distance.
    TTargetProfile target = shotAt;
    TShotGeometry shot = given;
    if (given.ownEwar) {
        shot.velocity = Stacked(given.velocity, dealers.webs, d);
        target.signatureRadius = Stacked(shotAt.signatureRadius, dealers.painters, d);
    }
    const double transversal = std::abs(shot.velocity * std::sin(shot.angleDeg * std::numbers::pi / 180));
    const double centre = d + dealers.attackerRadius + target.radius;
    for (const auto& t : dealers.turrets) {
        const double chance = ChanceToHit(d, centre, transversal, t.optimal, t.falloff, t.tracking,
                                          t.signatureResolution, target.signatureRadius);
        out.turret += ThroughResists(t.dps, target) * TurretDamageShare(chance);
    }
    for (const auto& m : dealers.missiles) {
        const double reach = d <= m.lower ? 1 : d <= m.higher ? m.higherChance : 0;
        if (reach <= 0)
            continue;
        // The explosion against the target: its signature, and its speed when it outruns the
        // explosion (the reduction factor softening the fall).
        double factor = 1;
        if (std::isfinite(target.signatureRadius) && m.explosionRadius > 0) {
            const double size = target.signatureRadius / m.explosionRadius;
            factor = std::min(factor, size);
            if (shot.velocity > 0 && m.explosionVelocity > 0)
                factor = std::min(factor, std::pow(size * m.explosionVelocity / shot.velocity, m.reductionFactor));
        }
        out.missile += ThroughResists(m.dps, target) * factor * reach;
    }
    for (const auto& b : dealers.bombs) {
        // Inside the blast where the flight ends, as much as the target's signature fills it.
        const double nearest = b.range - dealers.attackerRadius - target.radius - b.blastRadius;
        const double farthest = b.range - dealers.attackerRadius + target.radius + b.blastRadius;
        if (d < nearest || d > farthest)
            continue;
        const double factor = std::isfinite(target.signatureRadius) && b.explosionRadius > 0
                                  ? std::min(1.0, target.signatureRadius / b.explosionRadius)
                                  : 1.0;
        out.other += ThroughResists(b.dps, target) * factor;
    }
    for (const auto& dr : dealers.drones) {
        if (d > dealers.droneControlRange)
            continue;
        // A mobile drone as fast as the target keeps up with it and hits with certainty; a slower
        // one and a sentry shoot from beside the ship, as turrets.
        double chance = 1;
        if (!(dr.velocity > 1 && dr.velocity >= shot.velocity)) {
            const double surface = std::max(0.0, d + dealers.attackerRadius - dr.radius);
            chance = ChanceToHit(surface, surface + dr.radius + target.radius, transversal, dr.optimal, dr.falloff,
                                 dr.tracking, dr.signatureResolution, target.signatureRadius);
        }
        out.drone += ThroughResists(dr.dps, target) * TurretDamageShare(chance);
    }
    return out;
}

} // namespace kh
