"""The clinic, the first shift's room: its furniture, stations, icons and
patients."""

import art
import art_screens

from .pictures import canvas_png
from .rooms import room_image_lines, room_images


# The clinic (script/rooms/clinic.lua), the first shift's room, drawn by
# tools/art.py: the chairs of its waiting room, its three treatment stations
# (the check-up couch, the x-ray with its screen and the cream trolley with
# its jar), the checkout desk
# with its till, the two dispensers (water and pills), the door, a window
# and the clinic's sign on the wall; the icons of the stations (the request
# balloons show them) and of the products on the tray (section
# "clinic_icons"); the heart monitor of its pulse check (script/minigames.lua);
# and its six kinds of patient, each in clothes of her own colour (with
# the sign of her trouble where it shows).
CLINIC_PATIENTS = {'cold': (255, 60, 140, 220), 'sprain': (255, 230, 120, 30), 'fall': (255, 150, 70, 190),
                   'weak': (255, 40, 160, 150), 'stiff': (255, 200, 80, 120), 'rash': (255, 150, 150, 60)}
CLINIC_THINGS = {
    # name: (drawing, width, height)
    'chair': (art.chair, 120, 120),
    'couch': (art.couch, 240, 120),
    'xray': (art.xray, 240, 150),
    'desk': (art.desk, 240, 150),
    'trolley': (art.cream_trolley, 160, 150),
    'water': (art.water_cooler, 112, 128),
    'pills': (art.pill_dispenser, 112, 128),
    'door': (art.door, 72, 240),
    'window': (lambda c: art.window(c, 280, 180), 280, 180),
    'sign': (lambda c: art.cross_sign(c, 120), 120, 120),
    'monitor': (art.heart_monitor, 300, 200),
    # The challenge day whose lost teddies are looked for with a magnifying
    # glass (script/levels/clinic_c5.lua), and the day with a mouse
    # (script/levels/clinic_4.lua).
    'teddy': (art.teddy, 80, 80),
    'magnifier': (art.magnifier, 64, 64),
    'mouse': (art.mouse, 96, 56),
    # The story day on whose floor a pair of glasses lies lost
    # (script/levels/clinic_6.lua).
    'glasses': (art.glasses, 96, 48),
}


# The icons: the stations' own pictures (larger, filling the balloons over
# the waiting patients), a drop of water and a pill (the tray's size).
CLINIC_ICONS = {
    'couch': (art.couch, 240, 120, 112),
    'xray': (lambda c: art.xray_screen(c, 0, 0, 100, 84), 100, 84, 112),
    'trolley': (lambda c: art.cream_jar(c, 0, 0, 60, 56), 60, 56, 112),
    'icon#water': (lambda c: art.drop(c, 50, 68, 30), 100, 100, 80),
    'icon#pill': (lambda c: art.capsule(c, 50, 50, 30), 100, 100, 80),
}


def clinic_files():
    """The clinic's images."""
    files = room_images('clinic', CLINIC_THINGS, CLINIC_ICONS, CLINIC_PATIENTS, art.patient)
    # What the second day brings: patients queueing at the door.
    files['images/clinic_busier_day.png'] = canvas_png(art_screens.busier_day(
        [(CLINIC_PATIENTS[kind], kind) for kind in ('cold', 'sprain', 'fall')]))
    return files


def clinic_resources():
    """The resource list's lines of the clinic."""
    lines = ['    -- The clinic (script/rooms/clinic.lua): its furniture, dispensers, door, window and sign;',
             '    -- the icons of its stations and of the products on the tray (section "clinic_icons"), and',
             '    -- the six kinds of patient; the pulse check\'s heart monitor.']
    lines += room_image_lines('clinic', CLINIC_THINGS, CLINIC_ICONS, CLINIC_PATIENTS)
    lines.append('    ["images/clinic_busier_day.png"] = { class = "Image", id = "busier_day", sections = "clinic" },')
    return '\n'.join(lines) + '\n'
