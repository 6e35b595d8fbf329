#!/bin/sh
# Makes the project's own sounds and video in data/ with kesh-tone and
# kesh-clip (tools/audio, built into build/bin): a short chime and the
# game's events' sounds as MP3, the music streams and the jukebox's songs as
# Ogg Vorbis, the settings' samples and the game's intro film; and in the
# tests' demonstration (tests/demo) a music stream and a two-second video
# with a tone.
#   tools/gen-sounds.sh [build/bin] [DATA_FOLDER [DEMO_FOLDER]]
# (relative paths are taken from the repository's top; DATA_FOLDER is data/
# and DEMO_FOLDER tests/demo unless given).
set -e
cd "$(dirname "$0")/.."
BIN=${1:-build/bin}
DATA=${2:-data}
DEMO=${3:-tests/demo}
mkdir -p "$DATA/sound" "$DATA/music" "$DATA/video" "$DEMO/sound" "$DEMO/music" "$DEMO/video"
# Each tone's arguments go to a jobs file, one a line and a blank line
# after them, that one kesh-tone writes at the end: the encoder starts once
# for all the short sounds.
JOBS=$(mktemp)
trap 'rm -f "$JOBS"' EXIT
tone() {
    printf '%s\n' "$@" "" >>"$JOBS"
}
# The demonstration's chime: two notes followed by a rest, so that it can
# be looped.
tone "$DEMO/sound/chime.mp3" --amplitude 0.4 1318.5:120 1568:220 0:1160
# The demonstration's stream: eight seconds of a slow melody over C, F, G
# and C.
tone "$DEMO/music/theme.ogg" --channels 2 --amplitude 0.3 \
    523.25:500 659.25:500 783.99:500 659.25:500 \
    698.46:500 880:500 1046.5:500 880:500 \
    783.99:500 987.77:500 1174.66:500 987.77:500 \
    1046.5:1000 783.99:500 523.25:500
# The splash's theme: twelve seconds of a rising figure over A minor, F
# and C, then a held close.
tone "$DATA/music/splash_theme.ogg" --channels 2 --amplitude 0.3 \
    440:400 523.25:400 659.25:400 880:400 659.25:400 523.25:400 \
    349.23:400 440:400 523.25:400 698.46:400 523.25:400 440:400 \
    392:400 523.25:400 659.25:400 783.99:400 659.25:400 523.25:400 \
    440:400 523.25:400 659.25:400 880:1200 659.25:800 440:1600
# The clinic's shift: a patient coming in (a rising two-note bell), a heart
# lost (a falling pair), a patient checked out (three quick high notes), the
# heroine starting work at a station (a short low tick), and the room's
# music, sixteen seconds of a light tune over C, A minor, F and G that loops.
tone "$DATA/sound/new_patient.mp3" --amplitude 0.4 880:120 1318.5:240
tone "$DATA/sound/lose_heart.mp3" --amplitude 0.4 659.25:120 493.88:260
tone "$DATA/sound/patient_checked_out.mp3" --amplitude 0.4 1568:80 1760:80 2093:200
tone "$DATA/sound/work_start.mp3" --amplitude 0.4 392:90
tone "$DATA/music/clinic.ogg" --channels 2 --amplitude 0.25 \
    523.25:500 659.25:500 783.99:500 659.25:500 \
    440:500 523.25:500 659.25:500 523.25:500 \
    349.23:500 440:500 523.25:500 440:500 \
    392:500 493.88:500 587.33:500 493.88:500 \
    523.25:500 659.25:500 783.99:500 1046.5:500 \
    880:500 659.25:500 523.25:500 440:500 \
    698.46:500 523.25:500 440:500 349.23:500 \
    392:1000 587.33:500 493.88:500
# A dialog showing (a soft rising pair) and going (the same pair falling).
tone "$DATA/sound/dialog_show.mp3" --amplitude 0.3 659.25:60 987.77:120
tone "$DATA/sound/dialog_hide.mp3" --amplitude 0.3 987.77:60 659.25:120
# The shift closing: a falling three-note sting, and for a day in a guest
# room the same figure a fourth higher.
tone "$DATA/sound/sting_dayend.mp3" --amplitude 0.4 783.99:150 659.25:150 523.25:400
tone "$DATA/sound/sting_guest.mp3" --amplitude 0.4 1046.5:150 880:150 698.46:400
# A minigame popping up (three quick rising notes), a point scored in it
# (a quick high pair), won (a bright rising triad) and lost (a slow falling
# one).
tone "$DATA/sound/minigame_popup.mp3" --amplitude 0.3 523.25:60 783.99:60 1046.5:120
tone "$DATA/sound/minigame_correct.mp3" --amplitude 0.3 1318.5:60 1760:120
tone "$DATA/sound/minigame_successful.mp3" --amplitude 0.4 1046.5:100 1318.5:100 1568:260
tone "$DATA/sound/minigame_unsuccessful.mp3" --amplitude 0.4 392:160 329.63:160 261.63:320
# A wrong click in a minigame (a low buzz of two notes).
tone "$DATA/sound/minigame_incorrect.mp3" --amplitude 0.3 220:90 207.65:160
# The shift's results: the sting of a won day (a rising major figure) and
# of a lost one (a slow falling minor one), a star awarded (a bright
# pair), the score counted to its end (a low-high pair) and the mouse
# popping up (two quick squeaks).
tone "$DATA/sound/sting_dayend_success.mp3" --amplitude 0.4 523.25:120 659.25:120 783.99:120 1046.5:400
tone "$DATA/sound/sting_dayend_fail.mp3" --amplitude 0.4 440:200 392:200 329.63:200 293.66:500
tone "$DATA/sound/result_star.mp3" --amplitude 0.4 1318.5:80 1760:200
tone "$DATA/sound/result_counted.mp3" --amplitude 0.3 523.25:80 1046.5:160
tone "$DATA/sound/result_mouse.mp3" --amplitude 0.3 2093:50 0:40 2349.3:70
# The shift's pause (a soft low blip falling a fifth) and its release (the
# same blip rising).
tone "$DATA/sound/pause.mp3" --amplitude 0.3 392:50 261.63:120
tone "$DATA/sound/unpause.mp3" --amplitude 0.3 261.63:50 392:120
# The stars reached, each a bright rising arpeggio, higher and longer than
# the star's before: the first star (3star_score_reached, which the map
# also plays as a day unlocks and as its last star pops in), the second,
# and the third with a low chord under it.
tone "$DATA/sound/star_first.mp3" --amplitude 0.35 1046.5:60 1318.5:60 1568:60 2093:220
tone "$DATA/sound/star_second.mp3" --amplitude 0.35 1174.66:60 1479.98:60 1760:60 2349.3:260
tone "$DATA/sound/star_third.mp3" --amplitude 0.3 1318.5:60 1661.22:60 1975.53:60 2637:60 3135.96:320 \
    --voice --amplitude 0.15 0:120 659.25:440
# A heart flying to the score bar: a quick soft glide upwards.
tone "$DATA/sound/heart_flies.mp3" --amplitude 0.2 880:20 1046.5:20 1244.5:20 1480:20 1760:60
# The map's stars popping in, one after the other: a coin's ding, a step
# higher for each.
tone "$DATA/sound/coin1.mp3" --amplitude 0.35 987.77:50 1318.5:180
tone "$DATA/sound/coin2.mp3" --amplitude 0.35 1108.73:50 1479.98:180
tone "$DATA/sound/coin3.mp3" --amplitude 0.35 1244.51:50 1661.22:200
# A hint opening (two light notes a fifth apart, as a question) and
# closing (a quick falling pair).
tone "$DATA/sound/hint_open.mp3" --amplitude 0.3 1046.5:70 0:30 1568:150
tone "$DATA/sound/hint_close.mp3" --amplitude 0.25 1568:50 1046.5:110
# The diamond room's purchase: a sparkle of high notes over a rising triad.
tone "$DATA/sound/bling.mp3" --amplitude 0.2 2093:40 2637:40 3135.96:40 4186:40 3135.96:40 4186:200 \
    --voice --amplitude 0.2 1046.5:80 1318.5:80 1568:240
# A balloon popping in over a sprite (a soft octave pop), and the compound
# balloon popping up (three quick notes a fourth apart).
tone "$DATA/sound/balloon_in.mp3" --amplitude 0.25 659.25:25 1318.5:45
tone "$DATA/sound/balloon_up.mp3" --amplitude 0.3 587.33:30 783.99:30 1046.5:80
# The shop: a click on an item (a short tick) and a purchase (two clicks of
# the till and a bright chord).
tone "$DATA/sound/button.mp3" --amplitude 0.3 1567.98:30
tone "$DATA/sound/buy.mp3" --amplitude 0.3 2637:15 0:30 2637:15 0:30 1318.5:60 1760:60 2093:240 \
    --voice --amplitude 0.15 0:150 1046.5:300
# A product thrown to the tray (a quick rising swish) and landing on it (a
# soft low thud).
tone "$DATA/sound/food_throw.mp3" --amplitude 0.25 523.25:25 659.25:25 783.99:25 1046.5:40
tone "$DATA/sound/food_land.mp3" --amplitude 0.4 220:30 164.81:60
# An ingredient merging into the compound balloon: two notes a third apart
# that meet in one.
tone "$DATA/sound/merge.mp3" --amplitude 0.2 659.25:70 783.99:110 --voice 987.77:70 783.99:110
# The tray full: two even beeps.
tone "$DATA/sound/tray_full.mp3" --amplitude 0.3 1174.66:70 0:50 1174.66:70
# The cursor over the medicine cabinet: a faint high tick.
tone "$DATA/sound/hover.mp3" --amplitude 0.15 2349.3:20
# A station taking the selected patient (a firm low-high tock) and
# refusing her (a low buzz of two notes that beat against each other).
tone "$DATA/sound/station_takes.mp3" --amplitude 0.35 587.33:40 880:50
tone "$DATA/sound/station_refuses.mp3" --amplitude 0.25 196:220 --voice 207.65:220
# A gained heart flying into a patient's hearts bar: a warm rising pair,
# and for several hearts a rising run of four.
tone "$DATA/sound/gain_heart.mp3" --amplitude 0.4 698.46:70 1046.5:160
tone "$DATA/sound/gain_hearts.mp3" --amplitude 0.4 698.46:60 880:60 1046.5:60 1396.91:180
# A trophy awarded: a key turning (two clicks), then a bright chime over a
# held low note.
tone "$DATA/sound/trophy.mp3" --amplitude 0.3 2637:12 0:35 1760:15 0:60 1046.5:100 1318.5:100 1568:100 2093:400 \
    --voice --amplitude 0.15 0:122 523.25:700
# The settings' effects sample, seven short ticks rising with the volume
# (slider_1 the lowest).
n=1
for f in 523.25 587.33 659.25 698.46 783.99 880 987.77; do
    tone "$DATA/sound/slider_$n.mp3" --amplitude 0.4 $f:90
    n=$((n + 1))
done
# The jukebox's four songs, each a tune of its own of 30 to 55 seconds that
# loops (tools/gen-songs.py).
python3 tools/gen-songs.py "$BIN" "$DATA"
# The demonstration's video: two seconds of colours at 10 pictures a
# second, red, yellow, green, cyan, blue, twice each, with a tone.
"$BIN/kesh-clip" "$DEMO/video/intro.ogg" --size 160 120 --fps 10 --sound 2000 \
    81,90,240 81,90,240 210,16,146 210,16,146 145,54,34 145,54,34 \
    170,166,16 170,166,16 41,240,110 41,240,110 \
    81,90,240 81,90,240 210,16,146 210,16,146 145,54,34 145,54,34 \
    170,166,16 170,166,16 41,240,110 41,240,110
# The game's intro film with its tune (tools/gen-intro-film.py).
python3 tools/gen-intro-film.py "$BIN" "$DATA"
# The rooms' own music, each sixteen seconds that loop as the clinic's do:
# the ward's a calm tune in F over F, D minor, B flat and C, slower than the
# clinic's; the physiotherapy department's a brisk stepping tune in G over
# G, E minor, C and D; the emergency department's an urgent one in D minor
# over D minor, B flat, C and A, quick notes that climb.
tone "$DATA/music/ward.ogg" --channels 2 --amplitude 0.25 \
    349.23:1000 440:500 523.25:500 \
    293.66:1000 349.23:500 440:500 \
    466.16:1000 587.33:500 466.16:500 \
    392:1000 523.25:500 392:500 \
    349.23:1000 523.25:500 698.46:500 \
    587.33:1000 440:500 349.23:500 \
    466.16:1000 392:500 349.23:500 \
    392:1500 261.63:500
tone "$DATA/music/physio.ogg" --channels 2 --amplitude 0.25 \
    392:250 493.88:250 587.33:250 493.88:250 392:250 493.88:250 587.33:500 \
    329.63:250 392:250 493.88:250 392:250 329.63:250 392:250 493.88:500 \
    261.63:250 329.63:250 392:250 523.25:250 392:250 329.63:250 261.63:500 \
    293.66:250 369.99:250 440:250 587.33:250 440:250 369.99:250 293.66:500 \
    392:250 587.33:250 783.99:250 587.33:250 493.88:250 587.33:250 392:500 \
    329.63:250 493.88:250 659.25:250 493.88:250 392:250 329.63:250 246.94:500 \
    261.63:250 392:250 523.25:250 659.25:250 523.25:250 392:250 329.63:500 \
    293.66:250 440:250 587.33:250 440:250 369.99:250 293.66:250 392:500
tone "$DATA/music/emergency.ogg" --channels 2 --amplitude 0.25 \
    293.66:250 349.23:250 440:250 587.33:250 440:250 349.23:250 293.66:250 440:250 \
    233.08:250 293.66:250 349.23:250 466.16:250 349.23:250 293.66:250 233.08:250 349.23:250 \
    261.63:250 329.63:250 392:250 523.25:250 392:250 329.63:250 261.63:250 392:250 \
    220:250 277.18:250 329.63:250 440:250 554.37:250 440:250 329.63:250 277.18:250 \
    293.66:250 440:250 587.33:250 698.46:250 587.33:250 440:250 349.23:250 440:250 \
    233.08:250 349.23:250 466.16:250 587.33:250 466.16:250 349.23:250 293.66:250 349.23:250 \
    261.63:250 392:250 523.25:250 659.25:250 523.25:250 392:250 329.63:250 392:250 \
    220:250 329.63:250 440:250 554.37:250 659.25:500 440:500
"$BIN/kesh-tone" --jobs "$JOBS"
