"""The resource list's opening lines, which each subject's lines join."""

from .shift import BALLOON_LIST


def with_resource_lines(resource_list, lines):
    """The resource list's text with the lines added before its last brace."""
    end = resource_list.rindex(b'}')
    return resource_list[:end] + lines.encode() + resource_list[end:]


RESOURCE_LIST = '''-- The resource list of the project data (written by tools/gen-resource-data.py).
resourceList = {
    builtForWidth = 1024,
    builtForHeight = 768,
    ["fonts/pixel.lua"] = { class = "Font", id = "pixel", sections = "ui" },
    -- The carousel's arrows (the map's pages).
    ["images/swipe_left.png"] = { class = "Image", id = "arrow_left", sections = "swipe" },
    ["images/swipe_right.png"] = { class = "Image", id = "arrow_right", sections = "swipe" },
    -- The map's corner buttons and their badge (script/map.lua).
    ["images/map_trophy.png"] = { class = "Image", id = "trophy", cols = 4, rows = 1, sections = "map" },
    ["images/map_diamond.png"] = { class = "Image", id = "diamond", cols = 4, rows = 1, sections = "map" },
    ["images/map_menu.png"] = { class = "Image", id = "menu", cols = 4, rows = 1, sections = "map" },
    ["images/map_badge.png"] = { class = "Image", id = "badge", sections = "map" },
    -- The score floaters' font, the flying heart, and the speech balloons' slices and tips.
    ["fonts/corbel.lua"] = { class = "Font", id = "corbel", sections = "default" },
    ["images/heart_floater.png"] = { class = "Image", id = "heart_floater", sections = "game" },
''' + BALLOON_LIST + '''    -- The ward level (script/rooms/ward.lua): the bed's variations, the lamp
    -- off and on, the monitor's beep and the glow layered over it.
    ["images/ward_bed.png"] = { class = "Image", id = "bed", sections = "ward" },
    ["images/ward_bed_blue.png"] = { class = "Image", id = "bed_blue", sections = "ward" },
    ["images/ward_lamp.png"] = { class = "Image", id = "lamp", sections = "ward" },
    ["images/ward_lamp_on.png"] = { class = "Image", id = "lamp_on", sections = "ward" },
    ["images/ward_monitor_beep.png"] = { class = "Image", id = "monitor_beep", cols = 4, rows = 1, sections = "ward" },
    ["images/ward_monitor_glow.png"] = { class = "Image", id = "monitor_beep_glow=layer", cols = 4, rows = 1,
                                         sections = "ward" },
    -- The medicine cabinet and its drawer with their idle animations, and
    -- the stock counter that level objects show (a frame for each count).
    ["images/ward_cabinet.png"] = { class = "Image", id = "cabinet", sections = "ward" },
    ["images/ward_cabinet_blink.png"] = { class = "Image", id = "cabinet_blink", cols = 2, rows = 1, sections = "ward" },
    ["images/ward_drawer.png"] = { class = "Image", id = "drawer", sections = "ward" },
    ["images/ward_drawer_rattle.png"] = { class = "Image", id = "drawer_rattle", cols = 2, rows = 1, sections = "ward" },
    ["images/stock_count.png"] = { class = "Image", id = "stock_count", cols = 10, rows = 1, sections = "game" },
    -- The heroine in the ward (idle, working, two frames of walking for
    -- each facing) and the basin she works at.
    ["images/ward_nurse_idle.png"] = { class = "Image", id = "nurse_idle", sections = "ward" },
    ["images/ward_nurse_work.png"] = { class = "Image", id = "nurse_work", sections = "ward" },
    ["images/ward_nurse_walk_down.png"] = { class = "Image", id = "nurse_walk_down", cols = 2, rows = 1, sections = "ward" },
    ["images/ward_nurse_walk_left.png"] = { class = "Image", id = "nurse_walk_left", cols = 2, rows = 1, sections = "ward" },
    ["images/ward_nurse_walk_up.png"] = { class = "Image", id = "nurse_walk_up", cols = 2, rows = 1, sections = "ward" },
    ["images/ward_nurse_walk_right.png"] = { class = "Image", id = "nurse_walk_right", cols = 2, rows = 1, sections = "ward" },
    -- The tired heroine (two drops of sweat by her head), standing and walking.
    ["images/ward_nurse_idle_tired.png"] = { class = "Image", id = "nurse_idle_tired", sections = "ward" },
    ["images/ward_nurse_walk_down_tired.png"] = { class = "Image", id = "nurse_walk_down_tired", cols = 2, rows = 1, sections = "ward" },
    ["images/ward_nurse_walk_left_tired.png"] = { class = "Image", id = "nurse_walk_left_tired", cols = 2, rows = 1, sections = "ward" },
    ["images/ward_nurse_walk_up_tired.png"] = { class = "Image", id = "nurse_walk_up_tired", cols = 2, rows = 1, sections = "ward" },
    ["images/ward_nurse_walk_right_tired.png"] = { class = "Image", id = "nurse_walk_right_tired", cols = 2, rows = 1, sections = "ward" },
    ["images/ward_basin.png"] = { class = "Image", id = "basin", sections = "ward" },
    -- The ward's waiting room: chairs, the gurney, the examination table and
    -- four patients, and Di by the window in her three moods; the telephone,
    -- the two visitors, the bedside of the ward's third shift and the rounds
    -- chart of its first.
    ["images/ward_chair.png"] = { class = "Image", id = "chair", sections = "ward" },
    ["images/ward_gurney.png"] = { class = "Image", id = "gurney", sections = "ward" },
    ["images/ward_exam.png"] = { class = "Image", id = "exam", sections = "ward" },
    ["images/ward_telephone.png"] = { class = "Image", id = "telephone", sections = "ward" },
    ["images/ward_visitor_1.png"] = { class = "Image", id = "visitor_1", sections = "ward" },
    ["images/ward_visitor_2.png"] = { class = "Image", id = "visitor_2", sections = "ward" },
    ["images/ward_bedside.png"] = { class = "Image", id = "bedside", sections = "ward" },
    ["images/ward_chart.png"] = { class = "Image", id = "chart", sections = "ward" },
    ["images/ward_patient_ann.png"] = { class = "Image", id = "patient_ann", sections = "ward" },
    ["images/ward_patient_bo.png"] = { class = "Image", id = "patient_bo", sections = "ward" },
    ["images/ward_patient_cy.png"] = { class = "Image", id = "patient_cy", sections = "ward" },
    ["images/ward_patient_fay.png"] = { class = "Image", id = "patient_fay", sections = "ward" },
    ["images/ward_patient_di.png"] = { class = "Image", id = "patient_di", sections = "ward" },
    ["images/ward_patient_di_h1.png"] = { class = "Image", id = "patient_di_h1", sections = "ward" },
    ["images/ward_patient_di_h0.png"] = { class = "Image", id = "patient_di_h0", sections = "ward" },
}
'''
