"""The physiotherapy department (episodes 3 and 4): its furniture, stations,
icons, challenge icons and patients."""

import art
import art_screens
import physio_art

from .challenges import PHYSIO2_CHALLENGES, PHYSIO2_STORY_CHALLENGES, PHYSIO_CHALLENGES, PHYSIO_STORY_CHALLENGES
from .pictures import png_indexed
from .rooms import (challenge_icon_files, challenge_icon_lines, department_files, department_lines,
                    episode_icon_lines, episode_patient_files, episode_patient_lines)


# The physiotherapy department (script/rooms/physio.lua, episodes 3 and 4),
# drawn by tools/physio_art.py: its chairs, its stations (the stretching
# table, the treadmill, the weights bench), its dispensers (ice packs and
# bandages), its desk and sign; the icons of its stations and products
# (section "physio_icons") and of episode 3's challenges; its kinds of
# patient, each in clothes of her own colour with the sign of her trouble.
PHYSIO_PATIENTS = {'back': (255, 200, 110, 60), 'knee': (255, 70, 150, 230), 'shoulder': (255, 170, 80, 170),
                   'ankle': (255, 230, 190, 50), 'athlete': (255, 220, 60, 60),
                   # A stiff neck (episode 3's story days from day 9 on).
                   'neck': (255, 80, 170, 150)}
PHYSIO_THINGS = {
    'chair': (physio_art.chair, 120, 120),
    'table': (physio_art.table, 240, 120),
    'treadmill': (physio_art.treadmill, 240, 150),
    'weights': (physio_art.weights, 240, 150),
    'ice': (physio_art.freezer, 112, 128),
    'bandages': (physio_art.bandage_shelf, 112, 128),
    'desk': (physio_art.desk, 240, 150),
    'sign': (lambda c: physio_art.sign(c, 120), 120, 120),
}
PHYSIO_ICONS = {
    'table': (physio_art.table, 240, 120, 112),
    'treadmill': (physio_art.treadmill, 240, 150, 112),
    'weights': (physio_art.weights, 240, 150, 112),
    'icon#ice': (lambda c: physio_art.ice_pack(c, 50, 50, 34), 100, 100, 80),
    'icon#bandage': (lambda c: physio_art.bandage(c, 40, 44, 30), 100, 100, 80),
}


def physio_files():
    """The physiotherapy department's images."""
    return department_files('physio', PHYSIO_THINGS, PHYSIO_ICONS, PHYSIO_PATIENTS, physio_art.patient_with,
                            PHYSIO_CHALLENGES, PHYSIO_STORY_CHALLENGES)


def physio_resources():
    """The resource list's lines of the physiotherapy department."""
    lines = ['    -- The physiotherapy department (script/rooms/physio.lua): its furniture, dispensers and sign;',
             '    -- the icons of its stations, products and challenges (section "physio_icons"); its patients.']
    lines += department_lines('physio', PHYSIO_THINGS, PHYSIO_ICONS, PHYSIO_PATIENTS, PHYSIO_CHALLENGES,
                              PHYSIO_STORY_CHALLENGES)
    return '\n'.join(lines) + '\n'


# Episode 4's own kinds of patient, in the department's section "physio":
# a hip with a pad strapped over it, an elbow in a brace.
PHYSIO2_PATIENTS = {'hip': (255, 90, 190, 190), 'elbow': (255, 150, 110, 60)}


def physio2_patient(c, colour, trouble):
    """A patient of episode 4's own kinds: the hip's pad over her left hip
    with its strap round her waist, the elbow's brace on her left arm."""
    art.patient(c, colour, None)
    if trouble == 'hip':
        c.fill(art.rect(16, 100, 64, 108), art.WHITE, art.INK, 1.5)
        c.fill(art.ellipse(24, 112, 9, 9), (255, 60, 120, 220), art.INK, 1.5)
    else:
        c.fill(art.rounded(6, 78, 24, 94, 3), (255, 240, 120, 40), art.INK, 1.5)
        c.fill(art.stroke(9, 86, 21, 86, 2), art.INK)


def physio2_files():
    """Episode 4's images of the physiotherapy department."""
    page = art_screens.map_page('physio2')
    files = {'images/map_days/physio2_map.png': png_indexed(page.width, page.height, page.rows)}
    files.update(episode_patient_files('physio2', PHYSIO2_PATIENTS, physio2_patient))
    files.update(challenge_icon_files('physio2', PHYSIO2_CHALLENGES, PHYSIO2_STORY_CHALLENGES))
    return files


def physio2_resources():
    """The resource list's lines of episode 4 in the physiotherapy department."""
    lines = ['    -- Episode 4 in the physiotherapy department (script/rooms/physio2.lua): its map page; the',
             '    -- department\'s icons again and episode 4\'s challenge icons (section "physio2_icons").',
             '    ["images/map_days/physio2_map.png"] = { class = "Image", id = "background", sections = "physio2_map" },']
    lines += episode_icon_lines('physio2', 'physio', PHYSIO_ICONS)
    lines += episode_patient_lines('physio2', PHYSIO2_PATIENTS, 'physio')
    lines += challenge_icon_lines('physio2', PHYSIO2_CHALLENGES, PHYSIO2_STORY_CHALLENGES)
    return '\n'.join(lines) + '\n'
