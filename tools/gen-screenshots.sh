#!/bin/sh
# Writes the README's pictures, docs/images/NAME.png for every input file
# NAME.txt there (the clinic, the map, a day's level start and the ward in
# play), by playing the game on data/ with that input file (a line
# "screenshot NAME.png" writes the picture) and, where there is one, the
# saved profile NAME_profile.lua. The game is build/bin/kesh-game (the one
# `make test` builds, which the test of these pictures runs) unless
# KESH_GAME names another; the profile is scrambled with build/bin/karc.
#
#     tools/gen-screenshots.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
game=${KESH_GAME:-$root/build/bin/kesh-game}
karc=${KESH_KARC:-$root/build/bin/karc}
images=$root/docs/images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for input in "$images"/*.txt; do
    name=$(basename "$input" .txt)
    saves=$work/$name/Corvenpal/Games/KeshHospital
    mkdir -p "$saves"
    if [ -f "$images/${name}_profile.lua" ]; then
        cp "$images/${name}_profile.lua" "$saves/players.dtt"
        "$karc" scramble "$saves/players.dtt"
    fi
    sed "s#screenshot #screenshot $work/#" "$input" > "$work/$name.input"
    (cd "$root/data" && XDG_DATA_HOME=$work/$name "$game" --headless --fixed-step 100 --input "$work/$name.input")
    cp "$work/$name.png" "$images/$name.png"
    echo "wrote docs/images/$name.png"
done
