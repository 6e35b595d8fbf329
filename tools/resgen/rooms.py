"""What the rooms share: a room's things, icons and patients as pictures and
as resource list lines, and a department's challenge icons."""

import art

from .challenges import challenge_icon
from .pictures import drawn, png


def room_images(room, things, icons, patients, draw_patient):
    """A room's images: its things, the icons of its stations and products,
    and its kinds of patient (draw_patient(canvas, colour, kind))."""
    files = {}
    for name, (draw, width, height) in things.items():
        files['images/%s_%s.png' % (room, name)] = drawn(width, height, draw)
    for name, (draw, width, height, size) in icons.items():
        files['images/%s_icon_%s.png' % (room, name.replace('icon#', ''))] = png(
            size, size, art.icon(size, draw, width, height).rows)
    for kind, colour in patients.items():
        files['images/%s_patient_%s.png' % (room, kind)] = drawn(80, 160, lambda c: draw_patient(c, colour, kind))
    return files


def room_image_lines(room, things, icons, patients):
    """The resource list's lines of a room's images (room_images): its
    things and patients in the room's section, its icons in the section
    ROOM_icons."""
    lines = []
    for name in things:
        lines.append('    ["images/%s_%s.png"] = { class = "Image", id = "%s", sections = "%s" },' % (room, name, name, room))
    for name in icons:
        lines.append('    ["images/%s_icon_%s.png"] = { class = "Image", id = "%s", sections = "%s_icons" },'
                     % (room, name.replace('icon#', ''), name, room))
    for kind in patients:
        lines.append('    ["images/%s_patient_%s.png"] = { class = "Image", id = "patient_%s", sections = "%s" },'
                     % (room, kind, kind, room))
    return lines


def challenge_icon_files(room, challenges, story_challenges):
    """A room's challenge icons, by number, and its story challenge icons, by
    story day: (background, mark) each."""
    files = {}
    for number, (background, mark) in enumerate(challenges, 1):
        files['images/%s_challenge_icon%d.png' % (room, number)] = challenge_icon(background, mark)
    for number, (background, mark) in story_challenges.items():
        files['images/%s_story_challenge_icon%d.png' % (room, number)] = challenge_icon(background, mark)
    return files


def challenge_icon_lines(room, challenges, story_challenges):
    """The resource list's lines of a room's challenge icons
    (challenge_icon_files), in the section ROOM_icons."""
    lines = []
    for number in range(1, len(challenges) + 1):
        lines.append('    ["images/%s_challenge_icon%d.png"] = { class = "Image", id = "challenge-icon%d", '
                     'sections = "%s_icons" },' % (room, number, number, room))
    for number in sorted(story_challenges):
        lines.append('    ["images/%s_story_challenge_icon%d.png"] = { class = "Image", '
                     'id = "story-challenge-icon%d", sections = "%s_icons" },' % (room, number, number, room))
    return lines


def department_files(room, things, icons, patients, draw_patient, challenges, story_challenges):
    """A department's images: its things, icons and patients (room_images)
    and its challenge icons (challenge_icon_files)."""
    files = room_images(room, things, icons, patients, draw_patient)
    files.update(challenge_icon_files(room, challenges, story_challenges))
    return files


def department_lines(room, things, icons, patients, challenges, story_challenges):
    """The resource list's lines of a department's images (department_files)."""
    return (room_image_lines(room, things, icons, patients) +
            challenge_icon_lines(room, challenges, story_challenges))


def episode_patient_files(room, patients, draw_patient):
    """The pictures of an episode's own kinds of patient,
    draw_patient(canvas, colour, kind) each."""
    return {'images/%s_patient_%s.png' % (room, kind): drawn(80, 160, lambda c: draw_patient(c, colour, kind))
            for kind, colour in patients.items()}


def episode_patient_lines(room, patients, section):
    """The resource list's lines of an episode's own kinds of patient, in
    the department's section."""
    return ['    ["images/%s_patient_%s.png"] = { class = "Image", id = "patient_%s", sections = "%s" },'
            % (room, kind, kind, section) for kind in patients]


def episode_icon_lines(room, department, icons):
    """The resource list's lines that show the department's station and
    product icons again in an episode's own icon section ROOM_icons."""
    lines = []
    for name in icons:
        bare = name.replace('icon#', '')
        lines.append('    %s_icon_%s = { class = "Image", id = "%s", file = "images/%s_icon_%s.png", '
                     'sections = "%s_icons" },' % (room, bare, name, department, bare, room))
    return lines
