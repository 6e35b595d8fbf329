#!/usr/bin/env python3
"""Makes the jukebox's four songs in data/music with kesh-tone: each a
short tune of its own that loops (its last bar leads back to its first),
a melody over a bass line (and, in the brighter ones, a broken chord),
mono Ogg Vorbis at a low quality so that the files stay small.

    tools/gen-songs.py [build/bin [DATA_FOLDER]]

A voice is written as notes "NAME/BEATS" (C4/1, F#3/0.5, Bb4/2; R is a
rest), a bar a string; the song's beat is in milliseconds."""

import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STEPS = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def frequency(name):
    """The note's frequency in Hz (A4 is 440), 0 for a rest."""
    if name == 'R':
        return 0
    step, rest = STEPS[name[0]], name[1:]
    while rest and rest[0] in '#b':
        step += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + step
    return round(440 * 2 ** ((midi - 69) / 12), 2)


def notes(bars, beat_ms):
    """The kesh-tone notes (FREQ:MS) of the bars."""
    out = []
    for bar in bars:
        for token in bar.split():
            name, beats = token.split('/')
            out.append('%g:%d' % (frequency(name), round(float(beats) * beat_ms)))
    return out


def beats(bars):
    return sum(float(token.split('/')[1]) for bar in bars for token in bar.split())


def broken_chords(chords, pattern):
    """A broken chord a bar: the chord's notes (lowest first) in the
    pattern's order, each pattern entry (index, beats)."""
    return [' '.join('%s/%g' % (chord[i], length) for i, length in pattern) for chord in chords]


# The funeral march: a slow lament in A minor, a dotted step in the bass
# under a falling melody; sixteen bars of four beats at 70 a minute.
FUNERAL_MELODY = [
    'A4/1.5 A4/0.5 A4/1 C5/1', 'B4/1.5 A4/0.5 G#4/2', 'A4/1.5 B4/0.5 C5/1 D5/1', 'E5/3 R/1',
    'F5/1.5 E5/0.5 D5/1 C5/1', 'B4/1.5 C5/0.5 D5/2', 'C5/1 B4/1 A4/1 G#4/1', 'A4/3 R/1',
    'E5/1.5 E5/0.5 E5/1 F5/1', 'E5/1.5 D5/0.5 C5/2', 'D5/1.5 D5/0.5 D5/1 E5/1', 'D5/1.5 C5/0.5 B4/2',
    'C5/1 D5/1 E5/1 A5/1', 'G#5/2 E5/2', 'D5/1 C5/1 B4/1 G#4/1', 'A4/2 E4/2',
]
FUNERAL_BASS = [
    'A2/1.5 A2/0.5 A2/2', 'E2/1.5 E2/0.5 E2/2', 'A2/1.5 A2/0.5 A2/2', 'C3/1.5 C3/0.5 C3/2',
    'D3/1.5 D3/0.5 D3/2', 'G2/1.5 G2/0.5 G2/2', 'E2/1.5 E2/0.5 E2/2', 'A2/1.5 A2/0.5 A2/2',
    'C3/1.5 C3/0.5 C3/2', 'A2/1.5 A2/0.5 A2/2', 'G2/1.5 G2/0.5 G2/2', 'E2/1.5 E2/0.5 E2/2',
    'A2/1.5 A2/0.5 A2/2', 'E2/1.5 E2/0.5 E2/2', 'E2/1.5 E2/0.5 E2/2', 'A2/1.5 A2/0.5 E2/2',
]

# Who I am, hearts: a lilting waltz in G major, three beats a bar, the
# melody over a bass note and two chord notes; twenty-four bars at 136 a
# minute.
HEARTS_MELODY = [
    'D5/2 B4/1', 'G4/2 B4/1', 'A4/1 B4/1 C5/1', 'B4/3',
    'E5/2 C5/1', 'A4/2 C5/1', 'B4/1 A4/1 G4/1', 'A4/3',
    'D5/2 B4/1', 'G4/2 B4/1', 'C5/1 D5/1 E5/1', 'D5/3',
    'C5/2 A4/1', 'B4/2 G4/1', 'A4/1 F#4/1 A4/1', 'G4/3',
    'B4/1 C5/1 D5/1', 'E5/2 D5/1', 'C5/1 B4/1 A4/1', 'B4/3',
    'G5/2 F#5/1', 'E5/2 D5/1', 'C5/1 A4/1 F#4/1', 'G4/2 D5/1',
]
HEARTS_CHORDS = [
    ('G2', 'B3', 'D4'), ('G2', 'B3', 'D4'), ('D3', 'F#3', 'C4'), ('G2', 'B3', 'D4'),
    ('C3', 'E3', 'G3'), ('A2', 'C4', 'E4'), ('D3', 'F#3', 'A3'), ('D3', 'F#3', 'C4'),
    ('G2', 'B3', 'D4'), ('G2', 'B3', 'D4'), ('C3', 'E3', 'G3'), ('G2', 'B3', 'D4'),
    ('A2', 'C4', 'E4'), ('E2', 'B3', 'E4'), ('D3', 'F#3', 'C4'), ('G2', 'B3', 'D4'),
    ('G2', 'B3', 'D4'), ('C3', 'E3', 'G3'), ('A2', 'C4', 'E4'), ('G2', 'B3', 'D4'),
    ('E2', 'B3', 'E4'), ('B2', 'D4', 'F#4'), ('D3', 'F#3', 'C4'), ('G2', 'B3', 'D4'),
]
WALTZ = [(0, 1), (1, 0.5), (2, 0.5), (1, 0.5), (2, 0.5)]

# Nothing's good forever: a falling line in D minor, a wistful tune that
# walks down over a descending bass; sixteen bars of four beats at 96.
FOREVER_MELODY = [
    'A5/1 G5/1 F5/1 E5/1', 'F5/1 E5/1 D5/2', 'G5/1 F5/1 E5/1 D5/1', 'C#5/2 A4/2',
    'D5/1 E5/1 F5/1 A5/1', 'Bb5/1 A5/1 G5/2', 'F5/1 E5/1 D5/1 C#5/1', 'D5/3 R/1',
    'F5/1 F5/0.5 G5/0.5 A5/2', 'G5/1 F5/1 E5/2', 'E5/1 E5/0.5 F5/0.5 G5/2', 'F5/1 E5/1 D5/2',
    'D5/1 C5/1 Bb4/1 A4/1', 'G4/1 A4/1 Bb4/2', 'A4/1 C#5/1 E5/1 G5/1', 'F5/2 E5/2',
]
FOREVER_BASS = [
    'D3/2 C3/2', 'Bb2/2 A2/2', 'G2/2 Bb2/2', 'A2/2 A2/2',
    'D3/2 C3/2', 'G2/2 Bb2/2', 'A2/2 A2/2', 'D3/2 A2/2',
    'D3/2 F3/2', 'C3/2 C3/2', 'C3/2 E3/2', 'D3/2 D3/2',
    'Bb2/2 F2/2', 'G2/2 G2/2', 'A2/2 A2/2', 'A2/2 A2/2',
]
FOREVER_CHORDS = [
    ('D4', 'F4', 'A4'), ('Bb3', 'D4', 'F4'), ('G3', 'Bb3', 'D4'), ('A3', 'C#4', 'E4'),
    ('D4', 'F4', 'A4'), ('G3', 'Bb3', 'D4'), ('A3', 'C#4', 'E4'), ('D4', 'F4', 'A4'),
    ('D4', 'F4', 'A4'), ('C4', 'E4', 'G4'), ('C4', 'E4', 'G4'), ('D4', 'F4', 'A4'),
    ('Bb3', 'D4', 'F4'), ('G3', 'Bb3', 'D4'), ('A3', 'C#4', 'E4'), ('A3', 'C#4', 'E4'),
]
FALLING = [(2, 0.5), (1, 0.5), (0, 0.5), (1, 0.5), (2, 0.5), (1, 0.5), (0, 0.5), (1, 0.5)]

# It gets better: a bright march in C major that climbs, quick notes over
# a bass that steps on every beat; twenty bars of four beats at 132.
BETTER_MELODY = [
    'C5/1 E5/1 G5/1 E5/1', 'F5/1 A5/1 G5/2', 'E5/0.5 F5/0.5 G5/1 C5/1 E5/1', 'D5/3 R/1',
    'D5/1 F5/1 A5/1 F5/1', 'E5/1 G5/1 C6/2', 'B5/1 A5/1 G5/1 F5/1', 'E5/3 R/1',
    'A5/1 G5/1 F5/1 A5/1', 'G5/1 F5/1 E5/2', 'F5/1 E5/1 D5/1 F5/1', 'E5/1 D5/1 C5/2',
    'D5/0.5 E5/0.5 F5/1 G5/1 A5/1', 'B5/1 C6/1 D6/2', 'C6/1 G5/1 E5/1 G5/1', 'F5/1 D5/1 B4/2',
    'C5/0.5 D5/0.5 E5/1 F5/1 G5/1', 'A5/1 B5/1 C6/2', 'G5/1 F5/1 E5/1 D5/1', 'C5/2 G4/2',
]
BETTER_BASS = [
    'C3/1 G2/1 C3/1 G2/1', 'F2/1 C3/1 C3/1 G2/1', 'C3/1 E3/1 A2/1 C3/1', 'G2/1 D3/1 G2/1 B2/1',
    'D3/1 A2/1 D3/1 F3/1', 'C3/1 G2/1 C3/1 E3/1', 'G2/1 D3/1 G2/1 D3/1', 'C3/1 G2/1 C3/1 G2/1',
    'F2/1 C3/1 F2/1 C3/1', 'C3/1 G2/1 C3/1 G2/1', 'D3/1 A2/1 G2/1 D3/1', 'C3/1 G2/1 C3/1 G2/1',
    'F2/1 C3/1 F2/1 C3/1', 'G2/1 D3/1 G2/1 B2/1', 'C3/1 G2/1 C3/1 E3/1', 'G2/1 D3/1 G2/1 D3/1',
    'C3/1 E3/1 F3/1 E3/1', 'F2/1 A2/1 C3/1 E3/1', 'G2/1 B2/1 D3/1 B2/1', 'C3/1 G2/1 C3/1 G2/1',
]

# (file, beat ms, voices: (amplitude, bars) each)
SONGS = [
    ('song_funeral.ogg', 856, [(0.3, FUNERAL_MELODY), (0.22, FUNERAL_BASS)]),
    ('song_whoiamhearts.ogg', 440, [(0.3, HEARTS_MELODY), (0.14, broken_chords(HEARTS_CHORDS, WALTZ))]),
    ('song_nothingsgoodforever.ogg', 624,
     [(0.28, FOREVER_MELODY), (0.2, FOREVER_BASS), (0.08, broken_chords(FOREVER_CHORDS, FALLING))]),
    ('song_itgetsbetter.ogg', 456, [(0.28, BETTER_MELODY), (0.2, BETTER_BASS)]),
]


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build', 'bin')
    tone = os.path.join(binary, 'kesh-tone')
    data = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, 'data')
    # One kesh-tone writes the four, from a jobs file of their arguments.
    jobs = []
    for name, beat_ms, voices in SONGS:
        lengths = {beats(bars) for _, bars in voices}
        if len(lengths) != 1:
            sys.exit('%s: its voices are %s beats long, not all alike' % (name, sorted(lengths)))
        args = [os.path.join(data, 'music', name), '--channels', '1', '--rate', '22050', '--quality', '0']
        for i, (amplitude, bars) in enumerate(voices):
            args += (['--voice'] if i else []) + ['--amplitude', str(amplitude)] + notes(bars, beat_ms)
        jobs.append(''.join(arg + '\n' for arg in args) + '\n')
    with tempfile.NamedTemporaryFile('w', suffix='.txt') as file:
        file.writelines(jobs)
        file.flush()
        subprocess.run([tone, '--jobs', file.name], check=True)


if __name__ == '__main__':
    main()
