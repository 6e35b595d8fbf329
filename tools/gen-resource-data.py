#!/usr/bin/env python3
"""Writes the project's own resource data into data/: the resource list, the
PNG images and hit masks, and the two-layer bitmap fonts with their
descriptions. Standard library only: PNGs are made with zlib and struct.

    python3 tools/gen-resource-data.py [DATA_FOLDER [DEMO_FOLDER]]

The pictures are drawn by the package resgen, one module a subject (see its
modules' notes); the demonstration's images and resource list, which only
the tests use, go to DEMO_FOLDER (tests/demo unless given).
"""
import os
import sys

from resgen import (challenges, clinic, demo, emergency, episode_map, fonts, gestures, hints, menu, minigames, physio,
                    results, shift, shop, splash, ward)
from resgen import write_files
from resgen.resource_list import RESOURCE_LIST, with_resource_lines

# Each subject's files and its lines of the resource list (None: it has
# none), in the order of the list.
SUBJECTS = [
    (episode_map.map_day_images, episode_map.map_day_resources),
    (splash.branding_files, None),
    (episode_map.swipe_arrows, None),
    (shift.floater_files, None),
    (ward.ward_images, None),
    (shop.room_files, shop.room_resources),
    (episode_map.map_images, None),
    (menu.menu_files, menu.menu_resources),
    (episode_map.overlay_files, episode_map.overlay_resources),
    (shift.shift_gui_files, shift.shift_gui_resources),
    (shop.shop_files, shop.shop_resources),
    (ward.ward_product_files, ward.ward_product_resources),
    (shift.health_files, shift.health_resources),
    (shift.station_clock_files, shift.station_clock_resources),
    (shift.overhead_files, shift.overhead_resources),
    (clinic.clinic_files, clinic.clinic_resources),
    (physio.physio_files, physio.physio_resources),
    (physio.physio2_files, physio.physio2_resources),
    (emergency.emergency_files, emergency.emergency_resources),
    (emergency.emergency2_files, emergency.emergency2_resources),
    (None, shift.mouse_resources),
    (gestures.gesture_files, gestures.gesture_resources),
    (shift.heroine_files, None),
    (ward.entertainer_files, ward.entertainer_resources),
    (challenges.challenge_bar_files, challenges.challenge_bar_resources),
    (challenges.ward_challenge_icon_files, challenges.ward_challenge_icon_resources),
    (results.trophy_popup_files, results.trophy_popup_resources),
    (hints.hint_arrow_files, hints.hint_arrow_resources),
    (episode_map.level_start_files, episode_map.level_start_resources),
    (hints.hint_frame_files, hints.hint_frame_resources),
    (menu.profile_files, menu.profile_resources),
    (minigames.minigame_files, minigames.minigame_resources),
    (results.result_files, results.result_resources),
    (shop.shop_item_files, shop.shop_item_resources),
    (minigames.ointment_files, minigames.ointment_resources),
    (challenges.finale_challenge_icon_files, challenges.finale_challenge_icon_resources),
    (minigames.emergency_minigame_files, minigames.emergency_minigame_resources),
    (menu.menu_page_files, menu.menu_page_resources),
    (ward.ward_type_files, ward.ward_type_resources),
    (challenges.ward_late_challenge_icon_files, challenges.ward_late_challenge_icon_resources),
    # Episodes 1 and 2's other story days' challenge icons.
    (challenges.early_story_challenge_icon_files, challenges.early_story_challenge_icon_resources),
    (shift.checkout_icon_files, shift.checkout_icon_resources),
    # Episode 6's story day 8's ice game.
    (minigames.injury_minigame_files, minigames.injury_minigame_resources),
]


def data_files():
    """Every file of the data folder that this generator makes, by its path."""
    chars = ''.join(sorted(fonts.PIXEL_GLYPHS))
    files = {
        'fonts/pixel_fill.png': fonts.font_image(chars, 0, (255, 255, 255, 255), 0, glyphs=fonts.PIXEL_GLYPHS),
        'fonts/pixel_outline.png': fonts.font_image(chars, fonts.OUTLINE, (255, 255, 255, 255), fonts.OUTLINE,
                                                    glyphs=fonts.PIXEL_GLYPHS),
        'fonts/pixel.lua': fonts.font_description(chars).encode(),
    }
    resource_list = RESOURCE_LIST.encode()
    for subject_files, subject_lines in SUBJECTS:
        if subject_files:
            made = subject_files()
            twice = sorted(set(made) & set(files))
            if twice:
                sys.exit('%s writes %s, which another subject writes too' % (subject_files.__name__, ', '.join(twice)))
            files.update(made)
        if subject_lines:
            resource_list = with_resource_lines(resource_list, subject_lines())
    files['resources/resources.lua'] = resource_list
    return files


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'data')
    demo_folder = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, 'tests', 'demo')
    write_files(demo_folder, demo.demo_files())
    write_files(data, data_files())


if __name__ == '__main__':
    main()
