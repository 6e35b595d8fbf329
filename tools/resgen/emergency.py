"""The emergency department (episodes 5 and 6): its furniture, stations,
icons, challenge icons and patients."""

import art
import emergency_art

from .challenges import (EMERGENCY2_CHALLENGES, EMERGENCY2_STORY_CHALLENGES, EMERGENCY_CHALLENGES,
                         EMERGENCY_STORY_CHALLENGES)
from .rooms import (challenge_icon_files, challenge_icon_lines, department_files, department_lines,
                    episode_icon_lines, episode_patient_files, episode_patient_lines)


# The emergency department (script/rooms/emergency.lua, episodes 5 and 6),
# drawn by tools/emergency_art.py: its seats, its stations (the stretcher,
# the plaster table, the stitching trolley), its dispensers (splints and
# gauze), its desk and sign; the icons of its stations and products
# (section "emergency_icons") and of episode 5's challenges; its kinds of
# patient, each in clothes of her own colour with the sign of her trouble.
EMERGENCY_PATIENTS = {'cut': (255, 90, 160, 90), 'fracture': (255, 80, 120, 220), 'burn': (255, 240, 200, 60),
                      'wrist': (255, 180, 90, 200), 'crash': (255, 230, 120, 40)}
EMERGENCY_THINGS = {
    'seat': (emergency_art.seat, 120, 120),
    'stretcher': (emergency_art.stretcher, 240, 120),
    'plaster': (emergency_art.plaster_table, 240, 150),
    'stitches': (emergency_art.stitching_trolley, 240, 150),
    'splints': (emergency_art.splint_cabinet, 112, 128),
    'gauze': (emergency_art.gauze_box, 112, 128),
    'desk': (emergency_art.desk, 240, 150),
    'sign': (lambda c: emergency_art.sign(c, 120), 120, 120),
}


# Episode 5's challenge days 5 to 14: the supplies the dispensers are
# refilled from.
EMERGENCY_THINGS['supplies'] = (emergency_art.supplies, 112, 128)
EMERGENCY_ICONS = {
    'stretcher': (emergency_art.stretcher, 240, 120, 112),
    'plaster': (emergency_art.plaster_table, 240, 150, 112),
    'stitches': (emergency_art.stitching_trolley, 240, 150, 112),
    'icon#splint': (lambda c: emergency_art.splint(c, 50, 50, 34), 100, 100, 80),
    'icon#gauze': (lambda c: emergency_art.gauze(c, 50, 50, 34), 100, 100, 80),
}


def emergency_files():
    """The emergency department's images."""
    return department_files('emergency', EMERGENCY_THINGS, EMERGENCY_ICONS, EMERGENCY_PATIENTS,
                            emergency_art.patient_with, EMERGENCY_CHALLENGES, EMERGENCY_STORY_CHALLENGES)


def emergency_resources():
    """The resource list's lines of the emergency department."""
    lines = ['    -- The emergency department (script/rooms/emergency.lua): its furniture, dispensers and sign;',
             '    -- the icons of its stations, products and challenges (section "emergency_icons"); its patients.']
    lines += department_lines('emergency', EMERGENCY_THINGS, EMERGENCY_ICONS, EMERGENCY_PATIENTS,
                              EMERGENCY_CHALLENGES, EMERGENCY_STORY_CHALLENGES)
    return '\n'.join(lines) + '\n'


# Episode 6's own kind of patient, a sprained ankle on a crutch.
EMERGENCY2_PATIENTS = {'sprain': (255, 60, 170, 170)}


def emergency2_patient(c, colour, trouble):
    """A patient of episode 6's own kinds: a sprained ankle, on a crutch with
    her ankle bandaged and swollen red round it."""
    art.patient(c, colour, 'sprain')
    c.fill(art.ellipse(50, 142, 9, 5), (255, 220, 80, 80), art.INK, 1)
    c.fill(art.rect(44, 134, 56, 146), art.WHITE, art.INK, 1.5)


def emergency2_files():
    """Episode 6's challenge icons and its own kinds of patient."""
    files = challenge_icon_files('emergency2', EMERGENCY2_CHALLENGES, EMERGENCY2_STORY_CHALLENGES)
    files.update(episode_patient_files('emergency2', EMERGENCY2_PATIENTS, emergency2_patient))
    return files


def emergency2_resources():
    """The resource list's lines of episode 6's icon section."""
    lines = ['    -- Episode 6 in the emergency department (script/rooms/emergency2.lua): the department\'s',
             '    -- icons again and episode 6\'s challenge icons (section "emergency2_icons").']
    lines += episode_icon_lines('emergency2', 'emergency', EMERGENCY_ICONS)
    lines += challenge_icon_lines('emergency2', EMERGENCY2_CHALLENGES, EMERGENCY2_STORY_CHALLENGES)
    # Episode 6's own kinds of patient, in the department's section.
    lines += episode_patient_lines('emergency2', EMERGENCY2_PATIENTS, 'emergency')
    return '\n'.join(lines) + '\n'
