#!/usr/bin/env python3
"""Checks that the generators of tools/ still make the generated files of a
data folder byte for byte: runs each of them into a temporary folder and
compares what they write with what is committed.

    tools/check-generated.py [BIN_FOLDER [DATA_FOLDER [DEMO_FOLDER [EXAMPLE_FOLDER]]]]

BIN_FOLDER holds kesh-tone, kesh-clip and pyro-make (build/bin unless given),
DATA_FOLDER is data/, DEMO_FOLDER the tests' demonstration, tests/demo, and
EXAMPLE_FOLDER the widget example, examples/widgets, unless given. Names
each file that differs, that a generator writes but the folder lacks, and
each file of a generated folder (images/, fonts/, sound/, music/, video/,
particles/; the example's images/) that no generator writes; exits 1 if
there is any, 0 when all agree.
"""
import filecmp
import os
import subprocess
import sys
import tempfile

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(TOOLS)
# The folders whose every file a generator writes.
GENERATED_FOLDERS = ('images', 'fonts', 'sound', 'music', 'video', 'particles')


def generators(binary, out, demo, example):
    """Each generator as (name, command), writing below out (the demonstration's
    files below demo, the widget example's below example)."""
    return [
        ('tools/gen-resource-data.py', [sys.executable, os.path.join(TOOLS, 'gen-resource-data.py'), out, demo]),
        ('tools/gen-example-data.py', [sys.executable, os.path.join(TOOLS, 'gen-example-data.py'), example]),
        ('tools/gen-sounds.sh', ['sh', os.path.join(TOOLS, 'gen-sounds.sh'), binary, out, demo]),
        ('pyro-make', [os.path.join(binary, 'pyro-make'), os.path.join(out, 'particles', 'effects.pyro')]),
    ]


def files_below(folder):
    found = set()
    for top, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(top, name), folder).replace(os.sep, '/'))
    return found


def compare(made, data, generated_folders=GENERATED_FOLDERS):
    """The problems, one line a file, of the made folder against data, each
    named by its path in data."""
    problems = []
    written = files_below(made)
    for name in sorted(written):
        committed = os.path.join(data, name)
        if not os.path.isfile(committed):
            problems.append('%s: made by a generator but missing' % shown(data, name))
        elif not filecmp.cmp(os.path.join(made, name), committed, shallow=False):
            problems.append('%s: differs from what the generators make' % shown(data, name))
    for name in sorted(files_below(data) - written):
        if name.split('/', 1)[0] in generated_folders:
            problems.append('%s: in a generated folder, but no generator makes it' % shown(data, name))
    return problems


def shown(folder, name):
    """A file's path, from the repository's top when it lies inside."""
    path = os.path.join(folder, name)
    return os.path.relpath(path, ROOT) if path.startswith(ROOT + os.sep) else path


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build', 'bin'))
    data = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, 'data'))
    demo = os.path.abspath(sys.argv[3] if len(sys.argv) > 3 else os.path.join(ROOT, 'tests', 'demo'))
    example = os.path.abspath(sys.argv[4] if len(sys.argv) > 4 else os.path.join(ROOT, 'examples', 'widgets'))
    with tempfile.TemporaryDirectory() as made:
        made_data, made_demo, made_example = (os.path.join(made, name) for name in ('data', 'demo', 'example'))
        os.makedirs(os.path.join(made_data, 'particles'))
        # The generators write apart from each other: run them side by side.
        running = [(name, subprocess.Popen(command, stdout=subprocess.DEVNULL))
                   for name, command in generators(binary, made_data, made_demo, made_example)]
        failed = [name for name, process in running if process.wait() != 0]
        for name in failed:
            print('%s: failed (its own message above)' % name, file=sys.stderr)
        problems = compare(made_data, data) + compare(made_demo, demo) + compare(made_example, example, ('images',))
    for line in problems:
        print(line, file=sys.stderr)
    if failed or problems:
        print('Regenerate with the generators named in docs/tools.md and commit what they write.', file=sys.stderr)
        return 1
    print('every generated file of %s, %s and %s agrees with its generator' % (data, demo, example))
    return 0


if __name__ == '__main__':
    sys.exit(main())
