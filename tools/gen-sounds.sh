#!/bin/sh
# Makes the project's own sounds in data/ from sine notes, with kesh-tone
# (tools/audio, built into build/bin): a short chime as MP3 and a music
# stream as Ogg Vorbis.
#   tools/gen-sounds.sh [path/to/kesh-tone]
set -e
cd "$(dirname "$0")/.."
TONE=${1:-build/bin/kesh-tone}
mkdir -p data/sound data/music
# A two-note chime followed by a rest, so that it can be looped.
"$TONE" data/sound/chime.mp3 --amplitude 0.4 1318.5:120 1568:220 0:1160
# Eight seconds of a slow melody over C, F, G and C.
"$TONE" data/music/theme.ogg --channels 2 --amplitude 0.3 \
    523.25:500 659.25:500 783.99:500 659.25:500 \
    698.46:500 880:500 1046.5:500 880:500 \
    783.99:500 987.77:500 1174.66:500 987.77:500 \
    1046.5:1000 783.99:500 523.25:500
