#!/usr/bin/env python3
"""Checks that every source of a build compiles with clang too.

Runs each C++ command of the build's compile_commands.json again with
clang++ -fsyntax-only (the same files, include folders, definitions and
warnings; no code is made), several at once, and fails with clang's
messages when one does not compile or warns. The build's own compiler may
be another one (gcc): this keeps the clang build, which the fuzz targets
need, from breaking unseen.

A unity build compiles a batch of sources as one file, where a source may
lean on what an earlier one of its batch included. With --each-source
every source of a batch is checked alone, with the batch's command, so
that each compiles on its own as a build without batches compiles it.

A quarter of a batch's time goes into reading the standard library's and
GoogleTest's headers, again for every batch. The commands that share
their options (the language, definitions, warnings) share a precompiled
header of the standard and GoogleTest headers that their sources include,
which clang reads in place of those headers; it is made once, next to
compile_commands.json, and kept while those headers and clang stay as
they are. It holds no header of ours: what the check looks for is what
clang rejects or warns about in our code, and a batch that lacks an
include of its own fails the build, which has no precompiled header. A
command that fails with it is checked again without, and its result is
that one's; where a header cannot be precompiled, the commands run as
they are; --no-pch runs them as they are throughout.

With --jobs N at most N clang++ run at once (one a core unless given);
with --shard K/N only the commands K, K + N, K + 2N, ... of the sorted
list (K from 1) are checked, so that N runs side by side check them all.

    tools/clang-syntax-check.py [--each-source] [--no-pch] [--jobs N] [--shard K/N] BUILD/compile_commands.json [CLANG++]

(the options before, between or after the two operands).
"""

import argparse
import fcntl
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import threading
from concurrent.futures import ThreadPoolExecutor

# Options of the build's compiler that clang does not take or that make
# code: dropped, each with the values that follow it.
DROPPED_WITH_VALUE = {"-o"}
DROPPED_PREFIXES = ("-fsanitize", "-fno-sanitize", "-Wno-subobject-linkage", "-g", "-O")


def clang_command(entry, clang):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    # The compiler is the first word that is no launcher (ccache, env).
    start = 0
    while start < len(args) and ("ccache" in os.path.basename(args[start]) or args[start] in ("env", "-E")
                                 or args[start].endswith("cmake") or "=" in args[start]):
        start += 1
    out = [clang, "-fsyntax-only", "-Werror", "-Wno-unknown-warning-option"]
    skip = False
    for arg in args[start + 1:]:
        if skip:
            skip = False
            continue
        if arg in DROPPED_WITH_VALUE:
            skip = True
            continue
        if arg.startswith(DROPPED_PREFIXES) or arg == "-c":
            continue
        out.append(arg)
    return out


UNITY_INCLUDE = re.compile(r'^#include\s+"([^"]+)"', re.MULTILINE)


def each_source(entry):
    """The entry, or for a unity batch one entry per source it includes."""
    if "/Unity/unity_" not in entry["file"].replace("\\", "/"):
        return [entry]
    with open(entry["file"], encoding="utf-8") as f:
        sources = UNITY_INCLUDE.findall(f.read())
    if not sources:
        return [entry]
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    for source in sources:
        one = {k: v for k, v in entry.items() if k not in ("command", "arguments")}
        one["file"] = source
        one["arguments"] = [source if a == entry["file"] else a for a in args]
        out.append(one)
    return out


ANGLE_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*<([^>]+)>', re.MULTILINE)
INCLUDE_FOLDER_OPTIONS = ("-I", "-isystem", "-iquote", "-idirafter")
PRECOMPILED_LIBRARY_HEADERS = ("gtest/gtest.h", "gmock/gmock.h")


def precompilable(name):
    """A header of the standard library (no extension) or GoogleTest's or GoogleMock's."""
    return re.fullmatch(r"[a-z_]+", name) is not None or name in PRECOMPILED_LIBRARY_HEADERS


def split_command(command, source):
    """The options a precompiled header is to share with the command, and its include folders."""
    options, folders = [], []
    args = iter(command[1:])
    for arg in args:
        if arg in INCLUDE_FOLDER_OPTIONS:
            folders.append(next(args, ""))
        elif arg.startswith(INCLUDE_FOLDER_OPTIONS):
            folders.append(arg[len(next(o for o in INCLUDE_FOLDER_OPTIONS if arg.startswith(o))):])
        elif arg != source:
            options.append(arg)
    return options, folders


def included_headers(entry):
    """The precompilable headers that the sources of the entry include themselves."""
    names = set()
    for one in each_source(entry):
        try:
            with open(os.path.join(entry.get("directory", "."), one["file"]), encoding="utf-8") as f:
                names.update(n for n in ANGLE_INCLUDE.findall(f.read()) if precompilable(n))
        except OSError:
            pass
    return names


class PrecompiledHeaders:
    """One precompiled header for each set of options that two commands or more share.

    It is made on first use, in FOLDER, under a name that the options, the
    headers and clang give, and kept while no file it was made from changed;
    a lock on the file keeps several checks that run at once from making it
    twice."""

    def __init__(self, folder, clang, entries):
        self.folder, self.clang = folder, clang
        self.headers, count = {}, {}
        for entry in entries:
            key = self.key(entry)
            self.headers.setdefault(key, set()).update(included_headers(entry))
            count[key] = count.get(key, 0) + 1
        self.headers = {key: sorted(names) for key, names in self.headers.items() if names and count[key] > 1}
        self.made, self.locks, self.lock = {}, {}, threading.Lock()
        self.failed = []

    def key(self, entry):
        return tuple(split_command(clang_command(entry, self.clang), entry["file"])[0])

    def command(self, entry):
        """The entry's check, reading the precompiled header when there is one for it."""
        command = clang_command(entry, self.clang)
        options, folders = split_command(command, entry["file"])
        key = tuple(options)
        names = self.headers.get(key)
        # A header of the same name in one of the command's include folders
        # would be found before the standard one.
        if not names or any(os.path.exists(os.path.join(entry.get("directory", "."), folder, name))
                            for folder in folders for name in names):
            return None
        pch = self.make(key, names, entry.get("directory", "."))
        return command[:1] + ["-include-pch", pch] + command[1:] if pch else None

    def drop(self, entry):
        """Stops reading the entry's precompiled header, which failed where the plain command passed."""
        with self.lock:
            self.made[self.key(entry)] = None

    def make(self, key, names, directory):
        with self.lock:
            lock = self.locks.setdefault(key, threading.Lock())
        with lock:
            if key in self.made:
                return self.made[key]
            self.made[key] = self.build(key, names, directory)
            return self.made[key]

    def build(self, options, names, directory):
        clang = shutil.which(self.clang)
        clang = os.path.realpath(clang) if clang else self.clang
        identity = json.dumps([clang, os.path.getmtime(clang) if os.path.exists(clang) else 0,
                               list(options), names])
        base = os.path.join(self.folder, hashlib.sha1(identity.encode()).hexdigest()[:16])
        pch, depfile = base + ".pch", base + ".d"
        os.makedirs(self.folder, exist_ok=True)
        with open(base + ".lock", "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            if up_to_date(pch, depfile):
                return pch
            with open(base + ".h", "w", encoding="utf-8") as f:
                f.write("".join("#include <%s>\n" % name for name in names))
            made = pch + ".new"
            result = subprocess.run([self.clang] + [o for o in options if o != "-fsyntax-only"] +
                                    ["-x", "c++-header", base + ".h", "-o", made, "-MD", "-MF", depfile],
                                    cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            if result.returncode != 0 or not os.path.exists(made):
                self.failed.append(base + ".h")
                return None
            os.replace(made, pch)
            return pch


def up_to_date(target, depfile):
    """Whether TARGET is newer than every file that DEPFILE lists."""
    try:
        made = os.path.getmtime(target)
        with open(depfile, encoding="utf-8") as f:
            words = f.read().replace("\\\n", " ").split()
        return all(os.path.getmtime(word) <= made for word in words[1:])
    except OSError:
        return False


def run(command, entry):
    result = subprocess.run(command, cwd=entry.get("directory", "."),
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


def check(job):
    entry, clang, headers = job
    command = headers.command(entry) if headers else None
    if command:
        code, output = run(command, entry)
        if code == 0 and not output.strip():
            return entry["file"], code, output
    # Without a precompiled header, or failing with one: the plain command decides.
    code, output = run(clang_command(entry, clang), entry)
    if command and code == 0 and not output.strip():
        headers.drop(entry)
    return entry["file"], code, output


def shard_of(text):
    """K/N, with 1 <= K <= N."""
    try:
        shard, shards = (int(n) for n in text.split("/"))
    except ValueError:
        raise argparse.ArgumentTypeError("%r is not K/N" % text)
    if not 1 <= shard <= shards:
        raise argparse.ArgumentTypeError("%r is not K/N with 1 <= K <= N" % text)
    return shard, shards


def positive(text):
    try:
        value = int(text)
    except ValueError:
        value = 0
    if value < 1:
        raise argparse.ArgumentTypeError("%r is not a positive whole number" % text)
    return value


def parse_arguments(argv):
    """The options and the two operands, in any order."""
    parser = argparse.ArgumentParser(prog="clang-syntax-check.py", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--each-source", action="store_true")
    parser.add_argument("--no-pch", action="store_true")
    parser.add_argument("--jobs", type=positive, default=os.cpu_count() or 2)
    parser.add_argument("--shard", type=shard_of, default=(1, 1), metavar="K/N")
    parser.add_argument("compile_commands", metavar="BUILD/compile_commands.json")
    parser.add_argument("clang", metavar="CLANG++", nargs="?", default="clang++")
    # Options may stand after the operands too ("cc.json --jobs 1 clang++").
    return parser.parse_intermixed_args(argv)


def main():
    args = parse_arguments(sys.argv[1:])
    clang, jobs = args.clang, args.jobs
    shard, shards = args.shard
    try:
        with open(args.compile_commands, encoding="utf-8") as f:
            entries = [e for e in json.load(f) if e["file"].endswith((".cpp", ".cxx", ".cc"))]
    except (OSError, ValueError, KeyError, TypeError) as error:
        print("%s: cannot read its compile commands: %s" % (args.compile_commands, error), file=sys.stderr)
        return 2
    if args.each_source:
        entries = [one for e in entries for one in each_source(e)]
    # Shared by all shards, so that they make the same precompiled headers.
    headers = None if args.no_pch else PrecompiledHeaders(
        os.path.join(os.path.dirname(os.path.abspath(args.compile_commands)), "clang-syntax-check"), clang, entries)
    entries = sorted(entries, key=lambda e: e["file"])[shard - 1::shards]
    if not entries:
        print("no C++ sources in %s (shard %d/%d)" % (args.compile_commands, shard, shards), file=sys.stderr)
        return 1
    failed = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for file, code, output in pool.map(check, [(e, clang, headers) for e in entries]):
            if code != 0 or output.strip():
                failed += 1
                print("== " + file + "\n" + output, end="" if output.endswith("\n") else "\n")
    for header in headers.failed if headers else []:
        print("could not precompile " + header + ": its commands were checked without it")
    print("%d of %d compile commands checked with %s: %s" %
          (len(entries) - failed, len(entries), clang, "all compile" if not failed else "%d fail" % failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
