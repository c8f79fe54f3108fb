#!/usr/bin/env python3
"""Writes the bundled reference data for the whole current game from the game's static data:
every published ship whose slots fit the program's slots (at most 8 high, 8 medium, 8 low, 3 rig),
every published module that goes into a high, medium, low or rig slot, every published charge
those modules can load and every published drone, with the game's market tree renumbered into the
ranges the readers use.

The conversions themselves (attribute names, percentages to factors, resistance bonuses to
resonance multipliers, whole numbers, bonus traits to ship effects) are those of
make_game_data.py, whose tables this script shares; the tables below add only what the whole
game needs beyond that slice: charge and launcher groups by name, and pictures by market group.
What the model cannot hold is left out and counted (see data-src/README.md).

usage: make_whole_game.py SDE_JSON SKILLS_XML OUT_FOLDER
"""
import collections
import json
import os
import sys
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_game_data as base  # noqa: E402

# Charge groups of today's game the readers know under another name: the same weapons load them.
CHARGE_GROUP_ALIASES = {
    'Auto-Targeting Light Missile': 'FoF Light Missile', 'Auto-Targeting Heavy Missile': 'FoF Heavy Missile',
    'Auto-Targeting Cruise Missile': 'FoF Cruise Missile', 'Advanced Light Missile': 'Light Missile',
    'Advanced Heavy Missile': 'Heavy Missile', 'Advanced Cruise Missile': 'Cruise Missile',
    'Advanced Torpedo': 'Torpedo', 'Advanced Rocket': 'Rocket', 'Heavy Assault Missile': 'Heavy Missile',
    'Advanced Heavy Assault Missile': 'Heavy Missile', 'XL Cruise Missile': 'Cruise Missile',
    'Advanced XL Cruise Missile': 'Cruise Missile', 'XL Torpedo': 'Torpedo', 'Advanced XL Torpedo': 'Torpedo',
    'Defender Missiles': 'Defender Missile', 'Mercoxit Mining Crystal': 'Mining Crystal',
}
# Launcher groups of today's missiles: all are missile launchers to the readers.
LAUNCHER_GROUP_ALIASES = {
    'Missile Launcher': 'Missile Launcher', 'Missile Launcher XL Cruise': 'Missile Launcher',
    'Missile Launcher XL Torpedo': 'Missile Launcher', 'Scan Probe Launcher': 'Scan Probe Launcher',
}
# Charges only the game's rules load (the classic rules have no weapon class for them), by the
# market group they are filed under.
GAME_ONLY_CHARGES = {'Scripts', 'Bombs', 'Nanite Repair Paste'}
# Pictures by the first market group on the path whose name holds the key (checked in order).
ICONS = [
    ('Projectile', 'projectile'), ('Hybrid', 'hybrid'), ('Energy Turret', 'laser'), ('Laser', 'laser'),
    ('Precursor', 'weapon'), ('Vorton', 'weapon'), ('Missile Launcher', 'launcher'), ('Launcher', 'launcher'),
    ('Missile', 'missile'), ('Rocket', 'missile'), ('Torpedo', 'missile'), ('Bomb', 'missile'),
    ('Frequency Crystal', 'crystal'), ('Mining Crystal', 'crystal'), ('Crystal', 'crystal'),
    ('Mining', 'mining'), ('Harvest', 'mining'), ('Shield', 'shield'), ('Armor', 'armor'), ('Hull', 'armor'),
    ('Capacitor', 'capacitor'), ('Propulsion', 'propulsion'), ('Electronic Warfare', 'ewar'),
    ('Electronics', 'electronics'), ('Scanning', 'electronics'), ('Engineering', 'engineering'),
    ('Fitting', 'engineering'), ('Ammo', 'ammo'), ('Charges', 'charge'), ('Turret', 'weapon'),
    ('Weapon', 'weapon'),
]
# Market groups whose types are rigs and drones: numbered in a range of their own (from 500), so
# the numbers of the module and charge groups stay what they were before rigs and drones came.
RIG_AND_DRONE_TOPS = {'Ship and Module Modifications', 'Drones', 'Implants & Boosters'}
RIG_EFFECT = 2663  # rigSlot


def attrs_of(d, t):
    return {d.attr_name.get(int(a), str(a)): v for a, v in (t.get('attrs') or {}).items()}


BOOSTER_GROUP = 303
# The market group given to types the game publishes but does not sell (abyssal modules, event
# boosters, special-edition implants, ...), under the top group of their kind.
NOT_ON_MARKET = 'Not on the market'
TOP_OF_CATEGORY = {6: 'Ships', 7: 'Ship Equipment', 8: 'Ammunition & Charges', 18: 'Drones', 20: 'Implants & Boosters',
                   32: 'Ship and Module Modifications'}


def slot_of(t):
    effects = set(t.get('effects') or [])
    if t['cat'] == 18:
        return 'Drone'
    if t['cat'] == 20:
        return 'Booster' if t['groupID'] == BOOSTER_GROUP else 'Implant'
    if t['cat'] == 32:
        return 'Subsystem'
    if RIG_EFFECT in effects:
        return 'Rig'
    return 'High' if 12 in effects else 'Medium' if 13 in effects else 'Low' if 11 in effects else 'none'


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sde = json.load(open(sys.argv[1], encoding='utf-8'))
    d = base.Data(sys.argv[1], sys.argv[2])
    out = sys.argv[3]
    market = {int(k): v for k, v in sde['marketGroups'].items()}
    left_out = collections.Counter()

    def path(m):
        p = []
        while m is not None:
            p.append(m)
            m = market[m]['parent']
        return p[::-1]

    # Published types the market does not list go into a group of their own below their kind's top.
    tops = {v['name']: k for k, v in market.items() if v['parent'] is None}
    next_synthetic = [-1]

    # A group of that name below a top group of the market, made when the market has none.
    def child_group(top, name):
        parent = tops[top]
        for k, v in market.items():
            if v['parent'] == parent and v['name'] == name:
                return k
        k = next_synthetic[0]
        next_synthetic[0] -= 1
        market[k] = {'name': name, 'parent': parent}
        return k

    def not_on_market(cat):
        return child_group(TOP_OF_CATEGORY[cat], NOT_ON_MARKET)

    # A charge or implant the market files elsewhere (festival fireworks, a special-edition implant
    # under the special-edition assets) is listed among its kind, in a group of its market group's
    # name.
    def among(kind_top, mg):
        top = mg
        while market[top]['parent'] is not None:
            top = market[top]['parent']
        return mg if market[top]['name'] == kind_top else child_group(kind_top, market[mg]['name'])

    ships, modules, charges, drones = [], [], [], []
    for tid, t in sorted(d.types.items()):
        if not t['published'] or t['cat'] not in TOP_OF_CATEGORY:
            continue
        if t.get('marketGroupID') is None:
            t['marketGroupID'] = not_on_market(t['cat'])
        a = attrs_of(d, t)
        if t['cat'] == 6:
            counts = [int(a.get(k, 0)) for k in ('hiSlots', 'medSlots', 'lowSlots')]
            if max(counts) > 8 or int(a.get('rigSlots', 0)) > 3:
                left_out['ships with more than 8 slots of a kind'] += 1
                continue
            ships.append(tid)
        elif t['cat'] in (7, 20, 32):
            if t['cat'] == 20:
                t['marketGroupID'] = among('Implants & Boosters', t['marketGroupID'])
            if slot_of(t) == 'none':
                left_out['modules without a high, medium or low slot'] += 1
            else:
                modules.append(tid)
        elif t['cat'] == 8:
            t['marketGroupID'] = among('Ammunition & Charges', t['marketGroupID'])
            charges.append(tid)
        elif t['cat'] == 18:
            drones.append(tid)

    # The charge groups the kept modules can load, under the readers' names.
    def reader_group(name):
        return base.CHARGE_GROUPS.get(name) or CHARGE_GROUP_ALIASES.get(name)

    # Today's skill list has the racial destroyer and battlecruiser skills the slice stood in for.
    base.SKILL_REPLACED.clear()
    base.CHARGE_GROUPS.update(CHARGE_GROUP_ALIASES)
    base.LAUNCHER_GROUPS.update(LAUNCHER_GROUP_ALIASES)
    # What the kept modules load: the groups the readers know, and with the game's rules every
    # group a kept module names (scripts, nanite paste, bombs, ...), whose fit is the game's.
    loadable = set()
    loadable_by_game = set()
    for tid in modules:
        a = attrs_of(d, d.types[tid])
        for n in ('chargeGroup1', 'chargeGroup2', 'chargeGroup3', 'chargeGroup4', 'chargeGroup5'):
            if n in a:
                gname = d.groups[int(a[n])]['name']
                loadable_by_game.add(int(a[n]))
                if reader_group(gname):
                    loadable.add(int(a[n]))
    kept_charges = []
    game_only_charges = collections.Counter()
    for tid in charges:
        t = d.types[tid]
        a = attrs_of(d, t)
        lg = a.get('launcherGroup')
        lg_name = d.groups[int(lg)]['name'] if lg else None
        cap_charge = d.groups[t['groupID']]['name'] == 'Capacitor Booster Charge'
        game_only = t['groupID'] not in loadable and not cap_charge
        if game_only and t['groupID'] not in loadable_by_game:
            game_only_charges['no fitted module loads'] += 1
        elif game_only or (lg_name and lg_name not in base.LAUNCHER_GROUPS):
            game_only_charges['the classic model has no weapon class for'] += 1
        kept_charges.append(tid)
    charges = kept_charges

    # The market tree: the groups on the paths of what is kept, renumbered (modules from 1,
    # charges from 300, ships from 1000) in the game's nesting, parents before children.
    used = set()
    for tid in ships + modules + charges + drones:
        used.update(path(d.types[tid]['marketGroupID']))
    children = collections.defaultdict(list)
    for m in used:
        children[market[m]['parent']].append(m)
    for k in children:
        children[k].sort(key=lambda m: market[m]['name'])
    numbers, lines = {}, []
    counters = {'Ships': 1000, 'Ammunition & Charges': 300}
    next_module = [1]
    next_extra = [500]
    base36 = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ'

    def visit(m, top, parent_number, missile):
        name = market[m]['name']
        if parent_number is None:
            number = counters.get(name)
            if name in RIG_AND_DRONE_TOPS:
                number = next_extra[0]
                next_extra[0] += 1
            elif number is None:
                number = next_module[0]
                next_module[0] += 1
            else:
                counters[name] += 1
            code = '0'
        elif top == 'Ships':
            number = counters['Ships']
            counters['Ships'] += 1
            code = '2' + base36[(number // 36) % 36] + base36[number % 36]
        elif top == 'Ammunition & Charges':
            number = counters['Ammunition & Charges']
            counters['Ammunition & Charges'] += 1
            code = ('5' if missile else '4') + base36[(number // 36) % 36] + base36[number % 36]
        elif top in RIG_AND_DRONE_TOPS:
            number = next_extra[0]
            next_extra[0] += 1
            # Rigs are listed with the modules; drones, implants and boosters have browsers of their own.
            code = ('6' + base36[(number // 36) % 36] + base36[number % 36] if top == 'Drones' else
                    '7' if top == 'Implants & Boosters' else '1')
        else:
            number = next_module[0]
            next_module[0] += 1
            code = '1'
        numbers[m] = number
        lines.append('\t'.join(['0', str(number), '' if parent_number is None else str(parent_number), name, code]))
        for c in children.get(m, []):
            visit(c, top, number, missile or 'Missile' in market[c]['name'] or 'Bomb' in market[c]['name'])

    for m in children[None]:
        visit(m, market[m]['name'], None, False)
    if next_module[0] > 300 or counters['Ammunition & Charges'] > 500 or next_extra[0] > 1000:
        sys.exit('the market groups no longer fit the readers\' group numbers (modules 1-299, charges 300-499, '
                 'rigs and drones 500-999)')

    def icon(tid):
        if d.types[tid]['cat'] == 18:
            return 'drone'
        names = [market[m]['name'] for m in reversed(path(d.types[tid]['marketGroupID']))]
        for key, picture in ICONS:
            for n in names:
                if key.lower() in n.lower():
                    return picture
        return 'module'

    # A ship the game gives no drone bay has one of 0 m3.
    drone_bay = next(k for k, v in d.attr_name.items() if v == 'droneCapacity')
    for tid in ships:
        attrs = d.types[tid].setdefault('attrs', {})
        if str(drone_bay) not in attrs and drone_bay not in attrs:
            attrs[str(drone_bay)] = 0
    # Ships of no empire race (pirate factions, Triglavian, EDENCOM, Jove, ...) are of another race.
    for tid in ships:
        if d.types[tid].get('raceID') not in base.RACES:
            d.types[tid]['raceID'] = 0
    base.RACES[0] = 'Other'
    base.MODULES[:] = [(d.types[tid]['name'], numbers[d.types[tid]['marketGroupID']], icon(tid))
                       for tid in modules + drones]
    base.CHARGES[:] = [(d.types[tid]['name'], numbers[d.types[tid]['marketGroupID']], icon(tid)) for tid in charges]
    base.SHIPS[:] = [(d.types[tid]['name'], numbers[d.types[tid]['marketGroupID']]) for tid in ships]
    # Names are how the shared writers find types: the kept types come first for their names.
    for tid in ships + modules + charges + drones:
        d.by_name[d.types[tid]['name']] = tid
    descriptions = base.write_modules(d, out)
    descriptions += base.write_ships(d, out)
    with open(out + '/descriptions.dat', 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(descriptions) + '\n')
    with open(out + '/market.txt', 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(lines) + '\n')
    kinds = collections.Counter(slot_of(d.types[tid]) for tid in modules)
    rigs, body = kinds['Rig'], kinds['Implant'] + kinds['Booster'] + kinds['Subsystem']
    print('%d ships, %d modules, %d rigs, %d charges, %d drones, %d market groups' %
          (len(ships), len(modules) - rigs - body, rigs, len(charges), len(drones), len(lines)))
    for what, n in sorted(game_only_charges.items()):
        print('charges %s (only the game\'s rules load them): %d' % (what, n))
    print('implants %d, boosters %d, subsystems %d' % (kinds['Implant'], kinds['Booster'], kinds['Subsystem']))
    for what, n in sorted(left_out.items()):
        print('left out: %d %s' % (n, what))


if __name__ == '__main__':
    main()
