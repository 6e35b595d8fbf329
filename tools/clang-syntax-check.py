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

With --jobs N at most N clang++ run at once (one a core unless given);
with --shard K/N only the commands K, K + N, K + 2N, ... of the sorted
list (K from 1) are checked, so that N runs side by side check them all.

    tools/clang-syntax-check.py [--each-source] [--jobs N] [--shard K/N] BUILD/compile_commands.json [CLANG++]
"""

import json
import os
import re
import shlex
import subprocess
import sys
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


def check(job):
    entry, clang = job
    result = subprocess.run(clang_command(entry, clang), cwd=entry.get("directory", "."),
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return entry["file"], result.returncode, result.stdout


def main():
    argv = sys.argv[1:]
    split = "--each-source" in argv
    argv = [a for a in argv if a != "--each-source"]
    jobs, shard, shards = os.cpu_count() or 2, 1, 1
    try:
        while len(argv) >= 2 and argv[0] in ("--jobs", "--shard"):
            if argv[0] == "--jobs":
                jobs = int(argv[1])
            else:
                shard, shards = (int(n) for n in argv[1].split("/"))
            argv = argv[2:]
        if jobs < 1 or shards < 1 or not 1 <= shard <= shards:
            raise ValueError
    except ValueError:
        argv = []
    if not argv:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    clang = argv[1] if len(argv) > 1 else "clang++"
    with open(argv[0], encoding="utf-8") as f:
        entries = [e for e in json.load(f) if e["file"].endswith((".cpp", ".cxx", ".cc"))]
    if split:
        entries = [one for e in entries for one in each_source(e)]
    entries = sorted(entries, key=lambda e: e["file"])[shard - 1::shards]
    if not entries:
        print("no C++ sources in " + sys.argv[1], file=sys.stderr)
        return 1
    failed = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for file, code, output in pool.map(check, [(e, clang) for e in entries]):
            if code != 0 or output.strip():
                failed += 1
                print("== " + file + "\n" + output, end="" if output.endswith("\n") else "\n")
    print("%d of %d compile commands checked with %s: %s" %
          (len(entries) - failed, len(entries), clang, "all compile" if not failed else "%d fail" % failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
