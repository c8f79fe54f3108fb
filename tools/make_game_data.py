#!/usr/bin/env python3
"""Writes the bundled reference data (modules.xml, ships.xml, shipEffects.xml, market.txt,
descriptions.dat) from the game's static data, for the ships, modules and charges listed here.

Values are the game's as its static data export gives them, turned into the meaning the
program's readers expect: percentage bonuses become factors, resistance bonuses damage
resonance multipliers, and the numbers the readers take as whole numbers are rounded.
Required skills are resolved by typeID against skills.xml, so they carry its names.

usage: make_game_data.py SDE_JSON SKILLS_XML OUT_FOLDER
"""
import json
import re
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

# ---------------------------------------------------------------------------------------------
# The market tree: (number, parent, name, code). Top groups carry code 0, which no browser
# selects; module categories 1, ship categories 2xx, charge categories 4xx and 5xx.
MARKET = [
    (1, None, 'Ship Equipment', '0'),
    (10, 1, 'Projectile Turrets', '1'), (11, 10, 'Small Projectile Turrets', '1'),
    (12, 10, 'Medium Projectile Turrets', '1'), (13, 10, 'Large Projectile Turrets', '1'),
    (14, 1, 'Hybrid Turrets', '1'), (15, 14, 'Small Hybrid Turrets', '1'), (16, 14, 'Medium Hybrid Turrets', '1'),
    (17, 14, 'Large Hybrid Turrets', '1'),
    (18, 1, 'Energy Turrets', '1'), (19, 18, 'Small Energy Turrets', '1'), (20, 18, 'Medium Energy Turrets', '1'),
    (21, 18, 'Large Energy Turrets', '1'),
    (22, 1, 'Missile Launchers', '1'), (23, 1, 'Mining Lasers', '1'), (55, 1, 'Mining Upgrades', '1'),
    (24, 1, 'Shield Boosters', '1'), (25, 1, 'Shield Extenders', '1'), (26, 1, 'Shield Hardeners', '1'),
    (27, 1, 'Shield Amplifiers', '1'), (28, 1, 'Armor Repairers', '1'), (29, 1, 'Armor Plates', '1'),
    (30, 1, 'Armor Hardeners', '1'), (31, 1, 'Energized Membranes', '1'), (32, 1, 'Damage Controls', '1'),
    (33, 1, 'Afterburners', '1'), (34, 1, 'Microwarpdrives', '1'), (35, 1, 'Capacitor Boosters', '1'),
    (36, 1, 'Capacitor Rechargers', '1'), (37, 1, 'Capacitor Batteries', '1'),
    (38, 1, 'Capacitor Power Relays', '1'), (39, 1, 'Power Diagnostic Systems', '1'),
    (40, 1, 'Reactor Control Units', '1'), (41, 1, 'Co-Processors', '1'), (42, 1, 'Capacitor Flux Coils', '1'),
    (43, 1, 'Overdrive Injectors', '1'), (44, 1, 'Nanofiber Internal Structures', '1'),
    (45, 1, 'Inertial Stabilizers', '1'), (46, 1, 'Expanded Cargoholds', '1'), (47, 1, 'Sensor Boosters', '1'),
    (48, 1, 'Tracking Computers', '1'), (49, 1, 'Tracking Enhancers', '1'), (50, 1, 'Weapon Upgrades', '1'),
    (51, 1, 'Warp Scramblers', '1'), (52, 1, 'Stasis Webifiers', '1'), (53, 1, 'Energy Vampires', '1'),
    (54, 1, 'Energy Destabilizers', '1'),
    (2, None, 'Ships', '0'),
    (100, 2, 'Frigates', '2FR'), (101, 2, 'Destroyers', '2DE'), (102, 2, 'Cruisers', '2CR'),
    (103, 2, 'Battlecruisers', '2BC'), (104, 2, 'Battleships', '2BS'),
    (3, None, 'Ammunition & Charges', '0'),
    (200, 3, 'Projectile Ammo', '4PR'), (201, 200, 'Small Projectile Ammo', '4PS'),
    (202, 200, 'Medium Projectile Ammo', '4PM'), (203, 200, 'Large Projectile Ammo', '4PL'),
    (204, 3, 'Hybrid Charges', '4HY'), (205, 204, 'Small Hybrid Charges', '4HS'),
    (206, 204, 'Medium Hybrid Charges', '4HM'), (207, 204, 'Large Hybrid Charges', '4HL'),
    (208, 3, 'Frequency Crystals', '4FC'), (209, 208, 'Small Frequency Crystals', '4FS'),
    (210, 208, 'Medium Frequency Crystals', '4FM'), (211, 208, 'Large Frequency Crystals', '4FL'),
    (212, 3, 'Missiles', '5MI'), (213, 212, 'Rockets', '5RO'), (214, 212, 'Light Missiles', '5LM'),
    (215, 212, 'Heavy Missiles', '5HM'), (216, 212, 'Cruise Missiles', '5CM'), (217, 212, 'Torpedoes', '5TO'),
    (218, 3, 'Capacitor Booster Charges', '5CB'), (219, 3, 'Mining Crystals', '5MC'),
]

SIZES = ['Small', 'Medium', 'Large']


def sized(fmt, groups):
    return [(fmt.format(s), g) for s, g in zip(SIZES, groups)]


# (module name, market group, icon key)
MODULES = []


def add(names, group, icon):
    for n in names:
        MODULES.append((n, group, icon))


add(['125mm Gatling AutoCannon I', '150mm Light AutoCannon I', '200mm AutoCannon I', '200mm AutoCannon II',
     '250mm Light Artillery Cannon I', '280mm Howitzer Artillery I'], 11, 'projectile')
add(['Dual 180mm AutoCannon I', '220mm Vulcan AutoCannon I', '425mm AutoCannon I', '650mm Artillery Cannon I',
     '720mm Howitzer Artillery I'], 12, 'projectile')
add(['800mm Repeating Cannon I', 'Dual 425mm AutoCannon I', 'Dual 650mm Repeating Cannon I',
     '1200mm Artillery Cannon I', '1400mm Howitzer Artillery I'], 13, 'projectile')
add(['Light Electron Blaster I', 'Light Ion Blaster I', 'Light Neutron Blaster I', 'Light Neutron Blaster II',
     '75mm Gatling Rail I', '125mm Railgun I', '150mm Railgun I'], 15, 'hybrid')
add(['Heavy Electron Blaster I', 'Heavy Ion Blaster I', 'Heavy Neutron Blaster I', 'Dual 150mm Railgun I',
     '200mm Railgun I', '250mm Railgun I'], 16, 'hybrid')
add(['Electron Blaster Cannon I', 'Ion Blaster Cannon I', 'Neutron Blaster Cannon I', 'Dual 250mm Railgun I',
     '350mm Railgun I', '425mm Railgun I'], 17, 'hybrid')
add(['Gatling Pulse Laser I', 'Dual Light Pulse Laser I', 'Small Focused Pulse Laser I',
     'Dual Light Beam Laser I', 'Small Focused Beam Laser I'], 19, 'laser')
add(['Focused Medium Pulse Laser I', 'Heavy Pulse Laser I', 'Focused Medium Beam Laser I', 'Heavy Beam Laser I',
     'Quad Light Beam Laser I'], 20, 'laser')
add(['Dual Heavy Pulse Laser I', 'Mega Pulse Laser I', 'Dual Heavy Beam Laser I', 'Mega Beam Laser I',
     'Tachyon Beam Laser I'], 21, 'laser')
add(['Rocket Launcher I', 'Rocket Launcher II', 'Light Missile Launcher I', 'Heavy Missile Launcher I',
     'Cruise Missile Launcher I', 'Torpedo Launcher I'], 22, 'launcher')
add(['Miner I', 'Miner II', 'Strip Miner I', 'Modulated Strip Miner II'], 23, 'mining')
add(['Mining Laser Upgrade I'], 55, 'mining')
add(['Small Shield Booster I', 'Medium Shield Booster I', 'Large Shield Booster I', 'X-Large Shield Booster I',
     'Small Shield Booster II', 'Medium Shield Booster II'], 24, 'shield')
add(['Small Shield Extender I', 'Medium Shield Extender I', 'Large Shield Extender I', 'Large Shield Extender II'],
    25, 'shield')
add(['EM Shield Hardener I', 'Thermal Shield Hardener I', 'Kinetic Shield Hardener I',
     'Explosive Shield Hardener I'], 26, 'shield')
add(['EM Shield Amplifier I', 'Thermal Shield Amplifier I', 'Kinetic Shield Amplifier I',
     'Explosive Shield Amplifier I', 'Shield Boost Amplifier I'], 27, 'shield')
add(['Small Armor Repairer I', 'Medium Armor Repairer I', 'Large Armor Repairer I', 'Small Armor Repairer II',
     'Medium Armor Repairer II'], 28, 'armor')
add(['100mm Steel Plates I', '200mm Steel Plates I', '400mm Steel Plates I', '800mm Steel Plates I',
     '1600mm Steel Plates I', '1600mm Steel Plates II'], 29, 'armor')
add(['EM Armor Hardener I', 'Thermal Armor Hardener I', 'Kinetic Armor Hardener I', 'Explosive Armor Hardener I'],
    30, 'armor')
add(['EM Energized Membrane I', 'Thermal Energized Membrane I', 'Kinetic Energized Membrane I',
     'Explosive Energized Membrane I', 'Multispectrum Energized Membrane I'], 31, 'armor')
add(['Damage Control I', 'Damage Control II'], 32, 'armor')
add(['1MN Afterburner I', '10MN Afterburner I', '100MN Afterburner I', '1MN Afterburner II'], 33, 'propulsion')
add(['5MN Microwarpdrive I', '50MN Microwarpdrive I', '500MN Microwarpdrive I', '5MN Microwarpdrive II'], 34,
    'propulsion')
add(['Small Capacitor Booster I', 'Medium Capacitor Booster I', 'Heavy Capacitor Booster I'], 35, 'capacitor')
add(['Cap Recharger I', 'Cap Recharger II'], 36, 'capacitor')
add(['Small Cap Battery I', 'Medium Cap Battery I', 'Large Cap Battery I'], 37, 'capacitor')
add(['Capacitor Power Relay I', 'Capacitor Power Relay II'], 38, 'capacitor')
add(['Power Diagnostic System I', 'Power Diagnostic System II'], 39, 'engineering')
add(['Reactor Control Unit I', 'Reactor Control Unit II'], 40, 'engineering')
add(['Co-Processor I', 'Co-Processor II'], 41, 'engineering')
add(['Capacitor Flux Coil I'], 42, 'capacitor')
add(['Overdrive Injector System I', 'Overdrive Injector System II'], 43, 'propulsion')
add(['Nanofiber Internal Structure I', 'Nanofiber Internal Structure II'], 44, 'propulsion')
add(['Inertial Stabilizers I', 'Inertial Stabilizers II'], 45, 'propulsion')
add(['Expanded Cargohold I', 'Expanded Cargohold II'], 46, 'engineering')
add(['Sensor Booster I', 'Sensor Booster II'], 47, 'electronics')
add(['Tracking Computer I', 'Tracking Computer II'], 48, 'electronics')
add(['Tracking Enhancer I', 'Tracking Enhancer II'], 49, 'electronics')
add(['Gyrostabilizer I', 'Gyrostabilizer II', 'Heat Sink I', 'Heat Sink II', 'Magnetic Field Stabilizer I',
     'Magnetic Field Stabilizer II', 'Ballistic Control System I', 'Ballistic Control System II'], 50, 'weapon')
add(['Warp Scrambler I', 'Warp Disruptor I', 'Warp Scrambler II', 'Warp Disruptor II'], 51, 'ewar')
add(['Stasis Webifier I', 'Stasis Webifier II'], 52, 'ewar')
add(['Small Energy Nosferatu I', 'Medium Energy Nosferatu I', 'Heavy Energy Nosferatu I'], 53, 'ewar')
add(['Small Energy Neutralizer I', 'Medium Energy Neutralizer I', 'Heavy Energy Neutralizer I'], 54, 'ewar')

CHARGES = []
for ammo in ['EMP', 'Fusion', 'Phased Plasma', 'Titanium Sabot', 'Carbonized Lead', 'Nuclear', 'Proton',
             'Depleted Uranium']:
    CHARGES += [(ammo + ' ' + s, g, 'ammo') for s, g in zip('SML', (201, 202, 203))]
for ammo in ['Antimatter', 'Plutonium', 'Uranium', 'Thorium', 'Lead', 'Iridium', 'Tungsten', 'Iron']:
    CHARGES += [(ammo + ' Charge ' + s, g, 'ammo') for s, g in zip('SML', (205, 206, 207))]
for crystal in ['Multifrequency', 'Gamma', 'Xray', 'Ultraviolet', 'Standard', 'Infrared', 'Microwave', 'Radio']:
    CHARGES += [(crystal + ' ' + s, g, 'crystal') for s, g in zip('SML', (209, 210, 211))]
for kind, group, suffix in [('Rocket', 213, 'Rocket'), ('Light Missile', 214, 'Light Missile'),
                            ('Heavy Missile', 215, 'Heavy Missile'), ('Cruise Missile', 216, 'Cruise Missile'),
                            ('Torpedo', 217, 'Torpedo')]:
    CHARGES += [(w + ' ' + suffix, group, 'missile') for w in ['Mjolnir', 'Inferno', 'Scourge', 'Nova']]
CHARGES += [('Cap Booster ' + n, 218, 'charge') for n in ['25', '50', '75', '100', '150', '200', '400', '800']]
CHARGES += [(ore + ' Mining Crystal I', 219, 'crystal') for ore in ['Veldspar', 'Scordite', 'Pyroxeres', 'Plagioclase']]

# (ship name, market group)
SHIPS = []
for group, names in [
    (100, ['Punisher', 'Executioner', 'Tormentor', 'Inquisitor', 'Crucifier', 'Magnate',
           'Merlin', 'Kestrel', 'Condor', 'Bantam', 'Griffin', 'Heron',
           'Incursus', 'Tristan', 'Atron', 'Navitas', 'Maulus', 'Imicus',
           'Rifter', 'Slasher', 'Breacher', 'Burst', 'Vigil', 'Probe']),
    (101, ['Coercer', 'Cormorant', 'Catalyst', 'Thrasher']),
    (102, ['Omen', 'Maller', 'Arbitrator', 'Augoror', 'Caracal', 'Moa', 'Blackbird', 'Osprey',
           'Thorax', 'Vexor', 'Exequror', 'Celestis', 'Rupture', 'Stabber', 'Bellicose', 'Scythe']),
    (103, ['Harbinger', 'Prophecy', 'Drake', 'Ferox', 'Brutix', 'Myrmidon', 'Cyclone', 'Hurricane']),
    (104, ['Apocalypse', 'Armageddon', 'Abaddon', 'Raven', 'Scorpion', 'Rokh', 'Dominix', 'Megathron',
           'Hyperion', 'Tempest', 'Typhoon', 'Maelstrom']),
]:
    SHIPS += [(n, group) for n in names]

# Charge groups of the game and the names the readers know them by.
CHARGE_GROUPS = {
    'Hybrid Charge': 'Hybrid Ammo', 'Advanced Railgun Charge': 'Advanced Railgun Ammo',
    'Advanced Blaster Charge': 'Advanced Blaster Ammo', 'Frequency Crystal': 'Frequency Crystal',
    'Advanced Beam Laser Crystal': 'Advanced Beam Laser Crystal',
    'Advanced Pulse Laser Crystal': 'Advanced Pulse Laser Crystal', 'Mining Crystal': 'Mining Crystal',
    'Light Missile': 'Light Missile', 'Defender Missile': 'Defender Missile', 'Cruise Missile': 'Cruise Missile',
    'Heavy Missile': 'Heavy Missile', 'Rocket': 'Rocket', 'Torpedo': 'Torpedo', 'Projectile Ammo': 'Ammo',
    'Advanced Artillery Ammo': 'Advanced Artillery Ammo', 'Advanced Autocannon Ammo': 'Advanced Autocannon Ammo',
    'Scanner Probe': 'Scanner Probe', 'Survey Probe': 'Survey Probe',
    'Capacitor Booster Charge': 'Capacitor Booster Charge',
}
# Weapon groups of the game and the launcher group names of the readers.
LAUNCHER_GROUPS = {
    'Projectile Weapon': 'Projectile Weapon', 'Hybrid Weapon': 'Hybrid Weapon', 'Energy Weapon': 'Energy Weapon',
    'Frequency Mining Laser': 'Frequency Mining Laser', 'Capacitor Booster': 'Capacitor Booster',
    'Missile Launcher Rocket': 'Missile Launcher', 'Missile Launcher Light': 'Missile Launcher',
    'Missile Launcher Heavy': 'Missile Launcher', 'Missile Launcher Cruise': 'Missile Launcher',
    'Missile Launcher Torpedo': 'Missile Launcher', 'Missile Launcher Rapid Light': 'Missile Launcher',
    'Missile Launcher Heavy Assault': 'Missile Launcher', 'Missile Launcher Defender': 'Missile Launcher',
}
RACES = {1: 'Caldari', 2: 'Minmatar', 4: 'Amarr', 8: 'Gallente'}
# The racial destroyer and battlecruiser skills came after this data's time; the skills of that
# time stand in for them.
SKILL_REPLACED = {33091: 12097, 33092: 12097, 33093: 12097, 33094: 12097,
                  33095: 12099, 33096: 12099, 33097: 12099, 33098: 12099}

# Module attributes taken as they are (the game's attribute name equals the reader's).
MODULE_DIRECT = ['cpu', 'power', 'capacitorNeed', 'duration', 'speed', 'maxRange', 'falloff', 'trackingSpeed',
                 'damageMultiplier', 'shieldBonus', 'armorDamageAmount', 'speedFactor', 'speedBoostFactor',
                 'capacitorBonus', 'capacitorRechargeRateMultiplier', 'capacitorCapacityMultiplier',
                 'powerOutputMultiplier', 'shieldCapacityMultiplier', 'shieldRechargeRateMultiplier',
                 'cpuMultiplier', 'capacityBonus', 'signatureRadiusBonus', 'cargoCapacityMultiplier',
                 'structureHPMultiplier', 'speedMultiplier', 'miningAmount', 'warpScrambleStrength',
                 'warpScrambleRange', 'powerTransferAmount', 'powerTransferRange', 'chargeRate', 'techLevel',
                 'hp', 'emDamageResonanceMultiplier', 'thermalDamageResonanceMultiplier',
                 'kineticDamageResonanceMultiplier', 'explosiveDamageResonanceMultiplier',
                 'missileDamageMultiplierBonus', 'moduleReactivationDelay', 'emDamage', 'explosiveDamage',
                 'kineticDamage', 'thermalDamage', 'metaLevel']
# What a rig's or a drone's own entry shows beyond those: calibration and rig size; bandwidth,
# speed and hit points.
RIG_DIRECT = ['upgradeCost', 'rigSize']
DRONE_DIRECT = ['droneBandwidthUsed', 'maxVelocity', 'shieldCapacity', 'armorHP']
# An implant's slot (1-10), a booster's (1-4), a subsystem's (125-128: core, defensive, offensive,
# propulsion), the hull a subsystem fits and the slots and hardpoints it gives.
BODY_DIRECT = ['implantness', 'boosterness', 'subSystemSlot', 'fitsToShipType', 'hiSlotModifier', 'medSlotModifier',
               'lowSlotModifier', 'turretHardPointModifier', 'launcherHardPointModifier', 'droneCapacity',
               'droneBandwidth']
BOOSTER_GROUP = 303
# Percentage bonuses that the readers keep as factors: game attribute -> reader attribute.
MODULE_PERCENT = {'agilityMultiplier': 'agilityMultiplier', 'implantBonusVelocity': 'maxVelocityBonus',
                  'maxTargetRangeBonus': 'maxTargetRangeMultiplier', 'scanResolutionBonus': 'scanResolutionMultiplier',
                  'trackingSpeedBonus': 'trackingSpeedMultiplier', 'maxRangeBonus': 'maxRangeMultiplier',
                  'shieldBoostMultiplier': 'shieldBoostMultiplier', 'capNeedBonus': 'capacitorNeedBonus'}
# Factors under another name.
MODULE_RENAMED = {'maxVelocityModifier': 'maxVelocityBonus', 'armorHPBonusAdd': 'armorHpBonus',
                  'energyNeutralizerAmount': 'energyDestabilizationAmount', 'weaponRangeMultiplier': 'rangeBonus',
                  'metaLevelOld': 'metaLevel'}
SHIP_WHOLE = ['hp', 'powerOutput', 'cpuOutput', 'armorHP', 'maxVelocity', 'droneCapacity', 'capacitorCapacity',
              'shieldCapacity']
SHIP_DECIMAL = ['agility', 'rechargeRate', 'shieldRechargeRate', 'launcherSlotsLeft', 'turretSlotsLeft',
                'maxLockedTargets', 'techLevel', 'scanResolution', 'maxTargetRange', 'warpCapacitorNeed',
                'scanRadarStrength', 'scanLadarStrength', 'scanMagnetometricStrength', 'scanGravimetricStrength',
                'signatureRadius', 'warpSpeedMultiplier', 'uniformity', 'shieldUniformity', 'armorUniformity',
                'structureUniformity', 'armorEmDamageResonance', 'armorExplosiveDamageResonance',
                'armorKineticDamageResonance', 'armorThermalDamageResonance', 'shieldEmDamageResonance',
                'shieldExplosiveDamageResonance', 'shieldKineticDamageResonance', 'shieldThermalDamageResonance',
                'upgradeCapacity', 'rigSize', 'droneBandwidth']


def whole(x):
    """Rounds half away from zero."""
    return int(abs(x) + 0.5) * (1 if x >= 0 else -1)


def num(x):
    if x == int(x):
        return str(int(x))
    return repr(round(x, 10))


class Data:
    def __init__(self, sde_path, skills_path):
        sde = json.load(open(sde_path, encoding='utf-8'))
        self.types = {int(k): v for k, v in sde['types'].items()}
        self.groups = {int(k): v for k, v in sde['groups'].items()}
        self.attr_name = {int(k): v for k, v in sde['attributes'].items()}
        self.by_name = {}
        for tid, t in sorted(self.types.items()):
            if t['name'] and (t['name'] not in self.by_name or t['published']):
                self.by_name[t['name']] = tid
        root = ET.parse(skills_path).getroot()
        self.skill_name = {}
        for s in root.iter('skill'):
            self.skill_name[int(s.findtext('typeID'))] = s.findtext('skillName')

    def type(self, name):
        if name not in self.by_name:
            sys.exit('not in the static data: ' + name)
        tid = self.by_name[name]
        t = self.types[tid]
        attrs = {self.attr_name.get(int(a), str(a)): v for a, v in t.get('attrs', {}).items()}
        return tid, t, attrs

    def required(self, attrs, what):
        out = []
        for n in range(1, 7):
            sid = attrs.get('requiredSkill%d' % n)
            level = attrs.get('requiredSkill%dLevel' % n)
            if not sid or not level:
                continue
            name = self.skill_name.get(SKILL_REPLACED.get(int(sid), int(sid)))
            if name is None:
                print('warning: %s requires skill %d, not in skills.xml; left out' % (what, sid), file=sys.stderr)
                continue
            out.append((name, int(level)))
        return out


def requirements_xml(req, indent):
    if not req:
        return []
    lines = [indent + '<requiredSkills>']
    for n, (name, level) in enumerate(req, 1):
        lines.append('%s  <requiredSkill%d>%s</requiredSkill%d>' % (indent, n, escape(name), n))
        lines.append('%s  <requiredSkill%dLevel>%d</requiredSkill%dLevel>' % (indent, n, level, n))
    lines.append(indent + '</requiredSkills>')
    return lines


def clean(text):
    text = re.sub(r'<[^>]+>', '', text or '')
    return ' '.join(text.split())


def module_bonus(d, tid, t, attrs, is_charge):
    b = {}
    effects = set(t.get('effects', []))
    direct = MODULE_DIRECT + (RIG_DIRECT if 2663 in effects else DRONE_DIRECT if t.get('cat') == 18 else
                              BODY_DIRECT if t.get('cat') in (20, 32) else [])
    for name in direct:
        if name in attrs:
            b[name] = attrs[name]
    # Tracking is in radians per second in this data; the game's export now scales it by 1000.
    if 'trackingSpeed' in b:
        b['trackingSpeed'] = b['trackingSpeed'] / 1000.0
    for game, ours in MODULE_RENAMED.items():
        if game in attrs:
            b[ours] = attrs[game]
    for game, ours in MODULE_PERCENT.items():
        if game in attrs:
            factor = 1 + attrs[game] / 100.0
            if game == 'capNeedBonus' and abs(factor - 1) < 1e-12:
                continue
            b[ours] = factor
    # Resistance bonuses become damage resonance multipliers (a 45 % bonus is 0.55); a damage
    # control gives its armor resonances.
    for kind in ('em', 'thermal', 'kinetic', 'explosive'):
        bonus = attrs.get(kind + 'DamageResistanceBonus')
        if bonus:
            b[kind + 'DamageResonanceMultiplier'] = 1 + bonus / 100.0
        layered = attrs.get('armor' + kind[0].upper() + kind[1:] + 'DamageResonance')
        if layered is not None and not is_charge and t.get('cat') != 18:
            b[kind + 'DamageResonanceMultiplier'] = layered
    if t.get('volume'):
        b['volume'] = t['volume']
    if t.get('mass'):
        b['mass'] = t['mass']
    if t.get('capacity'):
        b['capacity'] = t['capacity']
    if t.get('basePrice'):
        b['basePrice'] = t['basePrice']
    extra = []
    groups = []
    for n in ('chargeGroup1', 'chargeGroup2', 'chargeGroup3', 'chargeGroup4', 'chargeGroup5'):
        if n in attrs:
            gname = d.groups[int(attrs[n])]['name']
            if gname in CHARGE_GROUPS:
                groups.append(CHARGE_GROUPS[gname])
    # The capacitor booster's charge group is given by its own group in older data.
    if d.groups[t['groupID']]['name'] == 'Capacitor Booster' and not groups:
        groups.append('Capacitor Booster Charge')
    for gname in groups:
        extra.append(('chargeGroup', gname))
    size = attrs.get('chargeSize')
    weaponish = bool(groups) or is_charge
    # Capacitor booster charges fit boosters of every size.
    cap_charge = d.groups[t['groupID']]['name'] == 'Capacitor Booster Charge'
    if weaponish and size in (1, 2, 3) and d.groups[t['groupID']]['name'] != 'Capacitor Booster' and not cap_charge:
        extra.append(('chargeSize', {1: 'Small', 2: 'Medium', 3: 'Large'}[int(size)]))
    if is_charge:
        lg = attrs.get('launcherGroup')
        if lg:
            gname = d.groups[int(lg)]['name']
            # A charge of a weapon the classic rules do not model (a bomb) has no launcher group
            # there; the game's rules load it.
            if gname in LAUNCHER_GROUPS:
                extra.append(('launcherGroup', LAUNCHER_GROUPS[gname]))
    return b, extra


def write_modules(d, out):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- Generated by tools/make_game_data.py from the game\'s static data. -->', '<modules>',
             '  <system>', '    <count>%d</count>' % (len(MODULES) + len(CHARGES)),
             '    <generated>20080116000000</generated>', '    <version>1</version>',
             '    <decimalSeparator>.</decimalSeparator>', '  </system>']
    descriptions = []
    for (name, group, icon), is_charge in [(m, False) for m in MODULES] + [(c, True) for c in CHARGES]:
        tid, t, attrs = d.type(name)
        effects = set(t.get('effects', []))
        slot = 'High' if 12 in effects else 'Medium' if 13 in effects else 'Low' if 11 in effects else 'none'
        if 2663 in effects:  # rigSlot
            slot = 'Rig'
        elif t.get('cat') == 18:
            slot = 'Drone'
        elif t.get('cat') == 20:
            slot = 'Booster' if t['groupID'] == BOOSTER_GROUP else 'Implant'
        elif t.get('cat') == 32:
            slot = 'Subsystem'
        if not is_charge and slot == 'none':
            sys.exit('module without a slot: ' + name)
        b, extra = module_bonus(d, tid, t, attrs, is_charge)
        lines += ['  <type>', '    <typeName>%s</typeName>' % escape(name), '    <typeID>%d</typeID>' % tid,
                  '    <groupID>%d</groupID>' % group, '    <typeIcon>%s</typeIcon>' % icon,
                  '    <typeSlot>%s</typeSlot>' % slot]
        lines += requirements_xml(d.required(attrs, name), '    ')
        lines.append('    <bonus>')
        for k in sorted(b):
            lines.append('      <%s>%s</%s>' % (k, num(b[k]), k))
        for k, v in extra:
            lines.append('      <%s>%s</%s>' % (k, escape(v), k))
        lines += ['    </bonus>', '  </type>']
        desc = clean(t.get('description'))
        if desc:
            descriptions.append('%d=%s' % (tid, desc))
    lines.append('</modules>')
    open(out + '/packed/modules.xml', 'w', encoding='utf-8', newline='\n').write('\n'.join(lines) + '\n')
    return descriptions


# Ship bonus texts -> effect type names. Weapon kinds as the type-name parser reads them.
def weapon_kind(text):
    if 'hybrid' in text:
        return 'Hybrid'
    if 'energy turret' in text or 'laser' in text:
        return 'Laser'
    if 'projectile' in text:
        return 'Proj'
    if re.search(r'missile|rocket|torpedo|launcher', text):
        return 'Launcher'
    return None


def size_of(text):
    for word, letter in (('small', 'S'), ('medium', 'M'), ('large', 'L')):
        if word + ' ' in text:
            return letter
    return None


def effect_types(text, bonus):
    """(type name, value) pairs for one bonus text; empty when no attribute code can carry it."""
    t = text.lower()
    kind = weapon_kind(t)
    size = size_of(t)
    v = whole(bonus)
    rof = 'rate of fire' in t
    # A weapon kind goes into the name only where the effect can reach weapons of that kind:
    # turrets of one size, and launchers for rate of fire. Other weapon bonuses are listed
    # without one (missile damage and velocity, for one).
    if kind == 'Launcher':
        suffix = '_Launcher' if rof else '_Missile'
    elif kind and size:
        suffix = '_' + kind + '_' + size
    elif kind and rof:
        suffix = '_' + kind
    else:
        suffix = '_Turret' if kind else ''
    if kind == 'Launcher' and 'velocity' in t and not rof:
        return [('missileVelocity', v)]
    if 'shield resistance' in t:
        return [(n, v) for n in ('shieldEm', 'shieldThermal', 'shieldKinetic', 'shieldExplosive')]
    if 'armor resistance' in t:
        return [('armorResist', v)]
    if 'shield booster' in t and ('amount' in t or 'boost' in t) and 'duration' not in t:
        return [('shieldBoost', v)]
    if 'armor repair' in t and 'amount' in t:
        return [('armorRepairAmount', v)]
    if 'mining' in t and ('yield' in t or 'amount' in t):
        return [('minerAmount', v)]
    if kind:
        if 'rate of fire' in t:
            return [('RoF' + suffix, -v)]
        if 'optimal range' in t:
            return [('opt' + suffix, v)]
        if 'tracking' in t:
            return [('track' + suffix, v)]
        if 'capacitor' in t or 'activation cost' in t:
            return [('cap' + suffix, -abs(v))]
        if kind == 'Launcher' and 'kinetic' in t and 'damage' in t:
            return [('kin_missile', v)]
        if 'damage' in t:
            return [('dmg' + suffix, v)]
        return []
    if 'max velocity' in t or 'maximum velocity' in t:
        return [('maxVelocity', v)]
    if 'signature radius' in t:
        return [('signature', -abs(v))]
    if 'agility' in t:
        return [('agility', -abs(v))]
    if 'cargo' in t:
        return [('cargo', v)]
    if 'capacitor capacity' in t:
        return [('capacitor', v)]
    if 'capacitor recharge' in t:
        return [('capRecharge', -abs(v))]
    if 'shield hitpoint' in t or 'shield capacity' in t:
        return [('shield', v)]
    if 'armor hitpoint' in t:
        return [('armor', v)]
    return []


def write_ships(d, out):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- Generated by tools/make_game_data.py from the game\'s static data. -->', '<ships>',
             '  <system><version>1</version></system>']
    fx = ['<?xml version="1.0" encoding="UTF-8"?>',
          '<!-- Generated by tools/make_game_data.py from the ships\' bonus traits in the game\'s static data. -->',
          '<shipEffects>', '  <version>1</version>']
    descriptions = []
    for name, group in SHIPS:
        tid, t, attrs = d.type(name)
        lines += ['  <type>', '    <typeName>%s</typeName>' % escape(name), '    <typeID>%d</typeID>' % tid,
                  '    <groupID>%d</groupID>' % group,
                  # The game's ship group ("Frigate", "Assault Frigate"), shown beside the name.
                  '    <groupName>%s</groupName>' % escape(d.groups[t['groupID']]['name'])]
        if t.get('raceID') in RACES:
            lines.append('    <race>%s</race>' % RACES[t['raceID']])
        lines.append('    <description>%s</description>' % escape(clean(t.get('description'))))
        req = d.required(attrs, name)
        lines += requirements_xml(req, '    ')
        lines.append('    <bonus>')
        for k in ('hiSlots', 'medSlots', 'lowSlots', 'rigSlots'):
            lines.append('      <%s>%d</%s>' % (k, int(attrs.get(k, 0)), k))
        for k in SHIP_WHOLE:
            if k in attrs:
                lines.append('      <%s>%d</%s>' % (k, whole(attrs[k]), k))
        for k in SHIP_DECIMAL:
            if k in attrs:
                lines.append('      <%s>%s</%s>' % (k, num(attrs[k]), k))
        lines.append('      <mass>%s</mass>' % num(t.get('mass') or 0))
        lines.append('      <capacity>%s</capacity>' % num(t.get('capacity') or 0))
        if t.get('basePrice'):
            lines.append('      <basePrice>%d</basePrice>' % whole(t['basePrice']))
        lines += ['    </bonus>', '  </type>']
        descriptions.append('%d=%s' % (tid, clean(t.get('description'))))

        traits = t.get('traits') or {}
        effects = []
        for sid, bonuses in (traits.get('types') or {}).items():
            skill = d.skill_name.get(SKILL_REPLACED.get(int(sid), int(sid)))
            for b in bonuses:
                if skill is None or 'bonus' not in b:
                    continue
                for type_name, value in effect_types(b['bonusText']['en'], b['bonus']):
                    effects.append((type_name, value, skill))
        for b in traits.get('roleBonuses') or []:
            if 'bonus' in b:
                for type_name, value in effect_types(b['bonusText']['en'], b['bonus']):
                    effects.append((type_name, value, 'none'))
        fx += ['  <ship>', '    <name>%s</name>' % escape(name)]
        for type_name, value, skill in effects:
            fx += ['    <effect>', '      <type>%s</type>' % type_name, '      <value>%d</value>' % value,
                   '      <baseValue>0</baseValue>', '      <skill>%s</skill>' % escape(skill), '    </effect>']
        fx.append('  </ship>')
    lines.append('</ships>')
    fx.append('</shipEffects>')
    open(out + '/packed/ships.xml', 'w', encoding='utf-8', newline='\n').write('\n'.join(lines) + '\n')
    open(out + '/shipEffects.xml', 'w', encoding='utf-8', newline='\n').write('\n'.join(fx) + '\n')
    return descriptions


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    d = Data(sys.argv[1], sys.argv[2])
    out = sys.argv[3]
    descriptions = write_modules(d, out)
    descriptions += write_ships(d, out)
    with open(out + '/descriptions.dat', 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(descriptions) + '\n')
    with open(out + '/market.txt', 'w', encoding='utf-8', newline='\n') as f:
        for number, parent, name, code in MARKET:
            f.write('\t'.join(['0', str(number), '' if parent is None else str(parent), name, code]) + '\n')
    print('%d modules, %d charges, %d ships' % (len(MODULES), len(CHARGES), len(SHIPS)))


if __name__ == '__main__':
    main()
