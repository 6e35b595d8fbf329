#!/usr/bin/env python3
"""Checks that the generators of tools/ still make the generated files of a
data folder byte for byte: runs each of them into a temporary folder and
compares what they write with what is committed.

    tools/check-generated.py [--generator NAME] [BIN_FOLDER [DATA_FOLDER [DEMO_FOLDER [EXAMPLE_FOLDER]]]]
    tools/check-generated.py --list

BIN_FOLDER holds kesh-tone, kesh-clip and pyro-make (build/bin unless given),
DATA_FOLDER is data/, DEMO_FOLDER the tests' demonstration, tests/demo, and
EXAMPLE_FOLDER the widget example, examples/widgets, unless given. Names
each file that differs, that a generator writes but the folder lacks, and
each file of a generated folder (images/, fonts/, sound/, music/, video/,
particles/; the example's images/) that no generator writes; exits 1 if
there is any, 0 when all agree.

With --generator NAME only that generator runs (--list names them, one a
line): its files are compared in the same way, and the generated folders
it owns (GENERATED_BY) are searched for files that it does not write, so
that the generators, checked one by one side by side, check all that the
whole run checks. A generator that writes into a generated folder that
another one owns is named, so that the owners stay true.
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


# Each generator's short name (for --generator) and the generated folders it
# alone writes, of each of the three trees: 'data', 'demo' and 'example'.
# Every generated folder of a tree belongs to one generator; those that no
# other one names, to the resource data's.
GENERATED_BY = {
    'resource-data': {},
    'example-data': {'example': ('images',)},
    'sounds': {'data': ('sound', 'music', 'video'), 'demo': ('sound', 'music', 'video')},
    'particles': {'data': ('particles',)},
}
# The folders each tree's check covers.
TREE_FOLDERS = {'data': GENERATED_FOLDERS, 'demo': GENERATED_FOLDERS, 'example': ('images',)}


def owner(tree, folder):
    """The short name of the generator that writes a tree's generated folder."""
    for name, owned in GENERATED_BY.items():
        if folder in owned.get(tree, ()):
            return name
    return 'resource-data'


def generators(binary, out, demo, example):
    """Each generator as (short name, name, command), writing below out (the
    demonstration's files below demo, the widget example's below example)."""
    return [
        ('resource-data', 'tools/gen-resource-data.py',
         [sys.executable, os.path.join(TOOLS, 'gen-resource-data.py'), out, demo]),
        ('example-data', 'tools/gen-example-data.py',
         [sys.executable, os.path.join(TOOLS, 'gen-example-data.py'), example]),
        ('sounds', 'tools/gen-sounds.sh', ['sh', os.path.join(TOOLS, 'gen-sounds.sh'), binary, out, demo]),
        ('particles', 'pyro-make', [os.path.join(binary, 'pyro-make'), os.path.join(out, 'particles', 'effects.pyro')]),
    ]


def files_below(folder):
    found = set()
    for top, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(top, name), folder).replace(os.sep, '/'))
    return found


def compare(made, data, generated_folders=GENERATED_FOLDERS):
    """The problems, one line a file, of the made folder against data, each
    named by its path in data: files that differ or are missing, and files
    of data's generated_folders that were not made."""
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


def foreign_writes(made, tree, generator):
    """The problems of a generator that wrote into a tree's generated folder
    that another generator owns."""
    problems = []
    for name in sorted(files_below(made)):
        folder = name.split('/', 1)[0]
        if folder in TREE_FOLDERS[tree] and owner(tree, folder) != generator:
            problems.append('%s writes %s/%s, in a folder that %s owns: correct GENERATED_BY in %s' %
                            (generator, tree, name, owner(tree, folder), os.path.relpath(__file__, ROOT)))
    return problems


def main():
    argv = sys.argv[1:]
    if argv[:1] == ['--list']:
        print('\n'.join(name for name, _, _ in generators('', '', '', '')))
        return 0
    only = None
    if argv[:1] == ['--generator'] and len(argv) > 1:
        only = argv[1]
        argv = argv[2:]
        if only not in GENERATED_BY:
            print('%s: no such generator (--list names them)' % only, file=sys.stderr)
            return 2
    binary = os.path.abspath(argv[0] if len(argv) > 0 else os.path.join(ROOT, 'build', 'bin'))
    data = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(ROOT, 'data'))
    demo = os.path.abspath(argv[2] if len(argv) > 2 else os.path.join(ROOT, 'tests', 'demo'))
    example = os.path.abspath(argv[3] if len(argv) > 3 else os.path.join(ROOT, 'examples', 'widgets'))
    trees = {'data': data, 'demo': demo, 'example': example}
    with tempfile.TemporaryDirectory() as made:
        made_trees = {tree: os.path.join(made, tree) for tree in trees}
        os.makedirs(os.path.join(made_trees['data'], 'particles'))
        chosen = [(short, name, command)
                  for short, name, command in generators(binary, made_trees['data'], made_trees['demo'],
                                                         made_trees['example'])
                  if only in (None, short)]
        # The generators write apart from each other: run them side by side.
        running = [(name, subprocess.Popen(command, stdout=subprocess.DEVNULL)) for _, name, command in chosen]
        failed = [name for name, process in running if process.wait() != 0]
        for name in failed:
            print('%s: failed (its own message above)' % name, file=sys.stderr)
        problems = []
        for tree, folder in trees.items():
            covered = TREE_FOLDERS[tree]
            if only:
                problems += foreign_writes(made_trees[tree], tree, only)
                covered = tuple(f for f in covered if owner(tree, f) == only)
            problems += compare(made_trees[tree], folder, covered)
    for line in problems:
        print(line, file=sys.stderr)
    if failed or problems:
        print('Regenerate with the generators named in docs/tools.md and commit what they write.', file=sys.stderr)
        return 1
    print('every file of %s, %s and %s that %s agrees with its generator' %
          (data, demo, example, 'the generators make' if not only else only + ' makes'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
