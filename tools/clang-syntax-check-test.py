#!/usr/bin/env python3
"""Checks that tools/clang-syntax-check.py finds the same faults with its
precompiled headers as without them.

Two sources with the same options share a precompiled header; one of them
includes a header of ours with a warning that only clang gives. Each way of
running the check (a fresh precompiled header, a kept one, one made
unreadable, one that cannot be made, none) must fail on that source alone,
and pass once the warning is gone. Its options are taken in any order
among its operands, a shard checks its share alone, and arguments that make
no sense are named.

    tools/clang-syntax-check-test.py [CLANG++]
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "clang-syntax-check.py")

WARNS = """#pragma once
inline int capturesForNothing() {
    int unused = 1;
    auto f = [unused]() { return 2; };
    return f();
}
"""
CLEAN = "#pragma once\ninline int capturesForNothing() { return 2; }\n"


def main():
    clang = sys.argv[1] if len(sys.argv) > 1 else "clang++"
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        def write(name, text):
            with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
                f.write(text)

        write("plain.cpp", "#include <cstddef>\n#include <utility>\nstd::pair<std::size_t, int> sizes;\n")
        write("warns.cpp", '#include <cstddef>\n#include "ours.h"\nstd::size_t value = capturesForNothing();\n')
        write("compile_commands.json", json.dumps([
            {"directory": folder, "file": os.path.join(folder, name),
             "command": "c++ -std=c++20 -Wall -Wextra -O1 -c %s -o %s.o" % (os.path.join(folder, name), name)}
            for name in ("plain.cpp", "warns.cpp")]))
        # A clang that cannot precompile a header.
        refuses = os.path.join(folder, "refuses-headers")
        write("refuses-headers",
              '#!/bin/sh\nfor a in "$@"; do [ "$a" = c++-header ] && exit 1; done\nexec %s "$@"\n' % clang)
        os.chmod(refuses, 0o755)
        made = os.path.join(folder, "clang-syntax-check")

        def spoil():
            for name in os.listdir(made):
                if name.endswith(".pch"):
                    with open(os.path.join(made, name), "w") as f:
                        f.write("not a precompiled header")

        ways = [("a fresh precompiled header", [], clang, None),
                ("a kept precompiled header", [], clang, None),
                ("an unreadable precompiled header", [], clang, spoil),
                ("no precompiled header", ["--no-pch"], clang, None),
                ("a header that cannot be precompiled", [], refuses, lambda: shutil.rmtree(made))]
        for header, expect in ((WARNS, 1), (CLEAN, 0)):
            write("ours.h", header)
            for way, options, compiler, before in ways:
                if before:
                    before()
                result = subprocess.run([sys.executable, CHECK, "--jobs", "2"] + options +
                                        [os.path.join(folder, "compile_commands.json"), compiler],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                named = [line[3:] for line in result.stdout.splitlines() if line.startswith("== ")]
                wanted = [os.path.join(folder, "warns.cpp")] if expect else []
                if way == ways[0][0] and not any(name.endswith(".pch") for name in os.listdir(made)):
                    failures.append("%s: no precompiled header was made" % way)
                if result.returncode != expect or named != wanted or \
                        (expect and "-Wunused-lambda-capture" not in result.stdout):
                    failures.append("%s, %s: exit %d\n%s" % ("warning" if expect else "clean", way,
                                                              result.returncode, result.stdout))

        # The options stand anywhere among the operands; a shard checks its
        # share of the sorted sources (plain.cpp, then warns.cpp). Arguments
        # that make no sense are named, with the usage.
        write("ours.h", WARNS)
        commands = os.path.join(folder, "compile_commands.json")
        warns = os.path.join(folder, "warns.cpp")
        orders = [([commands, "--jobs", "1", clang], 1, [warns], "2 compile commands"),
                  (["--shard", "2/2", commands, clang], 1, [warns], "1 compile commands"),
                  ([commands, "--shard", "1/2", clang, "--no-pch"], 0, [], "1 compile commands"),
                  ([commands, clang, "--no-pch", "--shard", "2/2", "--jobs", "1"], 1, [warns], "1 compile commands"),
                  (["--shard", "3/2", commands, clang], 2, [], "--shard"),
                  ([commands, "--jobs", "0", clang], 2, [], "--jobs"),
                  ([commands, "--jobs"], 2, [], "--jobs"),
                  ([], 2, [], "BUILD/compile_commands.json"),
                  ([os.path.join(folder, "missing.json"), clang], 2, [], "missing.json: cannot read")]
        for arguments, expect, wanted, said in orders:
            result = subprocess.run([sys.executable, CHECK] + arguments,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            named = [line[3:] for line in result.stdout.splitlines() if line.startswith("== ")]
            if result.returncode != expect or named != wanted or said not in result.stdout or \
                    "Traceback" in result.stdout:
                failures.append("%s: exit %d, wanted %d naming %s and saying %r\n%s" % (
                    " ".join(arguments), result.returncode, expect, wanted, said, result.stdout))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
