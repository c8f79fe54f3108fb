#!/usr/bin/env python3
"""Writes the demo roster (demo-roster/): the sibling application's settings.dat and the sheet
and training files of three pilots, using the bundled skills' names and typeIDs.

usage: make_demo_roster.py SKILLS_XML OUT_FOLDER
"""
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape, quoteattr

PILOTS = [
    # name, id, race, bloodline, gender, corporation, balance, attributes (int, mem, cha, per, wil),
    # implants on the sheet, the level of every skill (a default for the rest), in training
    {'name': 'Kira Valen', 'id': 90000001, 'race': 'Minmatar', 'bloodline': 'Brutor', 'gender': 'Female',
     'corp': 'School of Applied Knowledge', 'balance': '5000.00', 'attrs': (7, 7, 6, 9, 9), 'implants': {},
     'skills': {'Gunnery': 2, 'Small Projectile Turret': 1, 'Spaceship Command': 2, 'Minmatar Frigate': 1,
                'Navigation': 1, 'Mechanics': 1, 'CPU Management': 1, 'Power Grid Management': 1},
     'training': None},
    {'name': 'Tomas Rhee', 'id': 90000002, 'race': 'Gallente', 'bloodline': 'Intaki', 'gender': 'Male',
     'corp': 'Rhee & Sons Freight', 'balance': '48213877.56', 'attrs': (9, 8, 7, 8, 7),
     'implants': {'perceptionBonus': ('Ocular Filter - Basic', 3)},
     'skills': {'Gunnery': 4, 'Small Hybrid Turret': 3, 'Medium Hybrid Turret': 2, 'Spaceship Command': 3,
                'Gallente Frigate': 4, 'Gallente Cruiser': 2, 'Navigation': 3, 'Mechanics': 3, 'Hull Upgrades': 2,
                'CPU Management': 3, 'Power Grid Management': 3, 'Capacitor Management': 2, 'Weapon Upgrades': 1,
                'Repair Systems': 2},
     'training': ('Weapon Upgrades', 2, '01/03/2007 18:20:00')},
    {'name': 'Ilsa Dorne', 'id': 90000003, 'race': 'Caldari', 'bloodline': 'Deteis', 'gender': 'Female',
     'corp': 'Dorne Deep Space', 'balance': '1250000000.10', 'attrs': (10, 9, 5, 9, 8),
     'implants': {'memoryBonus': ('Memory Augmentation - Standard', 4),
                  'intelligenceBonus': ('Cybernetic Subprocessor - Standard', 4)},
     'default': 4,
     'skills': {'Gunnery': 5, 'Spaceship Command': 5, 'Caldari Frigate': 5, 'Caldari Cruiser': 5,
                'Caldari Battleship': 4, 'Large Hybrid Turret': 4, 'CPU Management': 5, 'Power Grid Management': 5,
                'Mechanics': 5, 'Hull Upgrades': 5, 'Shield Management': 5, 'Shield Operation': 5},
     'training': ('Large Hybrid Turret', 5, '05/01/2027 12:00:00')},
]


def points(level, rank):
    return 0 if level <= 0 else int(round(250 * rank * 2 ** (2.5 * (level - 1))))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root = ET.parse(sys.argv[1]).getroot()
    groups = []
    for cat in root.findall('skillCategory'):
        skills = [(s.findtext('skillName'), int(s.findtext('typeID')), int(s.findtext('rank') or 1))
                  for s in cat.findall('skill')]
        groups.append((cat.findtext('skillCategoryName'), skills))
    out = sys.argv[2]
    for p in PILOTS:
        default = p.get('default', 0)
        lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<characters>',
                 '  <character name=%s characterID="%d" timeLeftInCache="3600">' % (quoteattr(p['name']), p['id']),
                 '    <race>%s</race>' % p['race'], '    <bloodline>%s</bloodline>' % p['bloodline'],
                 '    <gender>%s</gender>' % p['gender'],
                 '    <corporationName>%s</corporationName>' % escape(p['corp']),
                 '    <balance>%s</balance>' % p['balance'], '    <attributeEnhancers timeLeftInCache="3600">']
        for slot, (augment, value) in p['implants'].items():
            lines += ['      <%s>' % slot, '        <augmentatorName>%s</augmentatorName>' % escape(augment),
                      '        <augmentatorValue>%d</augmentatorValue>' % value, '      </%s>' % slot]
        i, m, c, per, w = p['attrs']
        lines += ['    </attributeEnhancers>', '    <attributes>', '      <intelligence>%d</intelligence>' % i,
                  '      <memory>%d</memory>' % m, '      <charisma>%d</charisma>' % c,
                  '      <perception>%d</perception>' % per, '      <willpower>%d</willpower>' % w,
                  '    </attributes>', '    <skills>']
        training = p['training']
        for gname, skills in groups:
            chosen = [(n, t, r) for n, t, r in skills if p['skills'].get(n, default) > 0]
            if not chosen:
                continue
            lines.append('      <skillGroup groupName=%s>' % quoteattr(gname))
            for n, t, r in chosen:
                level = p['skills'].get(n, default)
                flag = 61 if training and training[0] == n else 7
                lines += ['        <skill typeName=%s typeID="%d">' % (quoteattr(n), t),
                          '          <rank>%d</rank>' % r, '          <flag>%d</flag>' % flag,
                          '          <skillpoints>%d</skillpoints>' % points(level, r),
                          '          <level>%d</level>' % level, '        </skill>']
            lines.append('      </skillGroup>')
        lines += ['    </skills>', '  </character>', '</characters>']
        with open('%s/xml/%d.xml' % (out, p['id']), 'w', encoding='utf-8', newline='\n') as f:
            f.write('\n'.join(lines) + '\n')
        if training:
            tid = next(t for _, skills in groups for n, t, _ in skills if n == training[0])
            t = ['<?xml version="1.0" encoding="UTF-8"?>', '<characters>',
                 '  <character name=%s characterID="%d" timeLeftInCache="900">' % (quoteattr(p['name']), p['id']),
                 '    <skillTraining>',
                 '      <skill typeID="%d" trainingStartTime="01/01/2007 00:00:00" trainingEndTime="%s"/>'
                 % (tid, training[2]),
                 '      <characterID>%d</characterID>' % p['id'],
                 '      <trainingToLevel>%d</trainingToLevel>' % training[1], '    </skillTraining>',
                 '  </character>', '</characters>']
            with open('%s/xml/%d.training.xml' % (out, p['id']), 'w', encoding='utf-8', newline='\n') as f:
                f.write('\n'.join(t) + '\n')
    print('%d pilots' % len(PILOTS))


if __name__ == '__main__':
    main()
