#!/usr/bin/env python3
"""Measures the processor time of every ctest entry of a build.

ctest reports wall times, which on a loaded machine say little about what
the entries cost. This runs the entries that ctest would run (the same
commands, folders and environments, as `ctest --show-only=json-v1` gives
them, with the same selection options) N at a time, and reports each
entry's user and system time together with those of the processes it
waited for, costliest first, then their sum and what the entries would
take on two quiet cores, where wall time is about processor time.

    tools/test-cpu.py [--jobs N] [--limit SECONDS] BUILD_FOLDER [CTEST_OPTIONS...]

    tools/test-cpu.py --jobs 4 --limit 120 build -LE single

Each entry's time limit is its ctest TIMEOUT (1500 s where it has none);
an entry past it is stopped and reported as such. With --limit, an entry
that took more processor time than that is reported as over the limit,
and the run fails.
"""
import json
import os
import signal
import subprocess
import sys
import time

DEFAULT_TIMEOUT = 1500


def entries(build, options):
    shown = subprocess.run(['ctest', '--show-only=json-v1'] + options, cwd=build,
                           check=True, stdout=subprocess.PIPE, text=True).stdout
    found = []
    for test in json.loads(shown)['tests']:
        props = {p['name']: p['value'] for p in test.get('properties', [])}
        env = dict(os.environ)
        for item in props.get('ENVIRONMENT', []):
            key, _, value = item.partition('=')
            env[key] = value
        found.append({
            'name': test['name'],
            'command': test['command'],
            'cwd': props.get('WORKING_DIRECTORY', build),
            'env': env,
            'timeout': float(props.get('TIMEOUT', DEFAULT_TIMEOUT)) or DEFAULT_TIMEOUT,
        })
    return found


def run(tests, jobs):
    """Runs the tests, jobs at a time; each result as (name, cpu, wall, outcome)."""
    waiting = list(tests)
    running = {}
    results = []
    while waiting or running:
        while waiting and len(running) < jobs:
            test = waiting.pop(0)
            process = subprocess.Popen(test['command'], cwd=test['cwd'], env=test['env'],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       start_new_session=True)
            # The process is kept: a Popen dropped while running would be
            # waited for by the next one's start, and its times lost.
            running[process.pid] = (test, time.monotonic(), process)
        now = time.monotonic()
        for pid, (test, started, _) in running.items():
            if now - started > test['timeout']:
                os.killpg(pid, signal.SIGKILL)
                test['timed_out'] = True
        pid, status, usage = os.wait4(-1, os.WNOHANG)
        if pid == 0:
            time.sleep(0.1)
            continue
        if pid not in running:
            continue
        test, started, _ = running.pop(pid)
        code = os.waitstatus_to_exitcode(status)
        outcome = 'timeout' if test.get('timed_out') else ('ok' if code == 0 else 'failed (%d)' % code)
        results.append((test['name'], usage.ru_utime + usage.ru_stime, time.monotonic() - started, outcome))
    return results


def main():
    argv = sys.argv[1:]
    jobs, limit = 2, None
    while len(argv) >= 2 and argv[0] in ('--jobs', '--limit'):
        if argv[0] == '--jobs':
            jobs = int(argv[1])
        else:
            limit = float(argv[1])
        argv = argv[2:]
    if not argv:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build, options = os.path.abspath(argv[0]), argv[1:]
    results = run(entries(build, options), jobs)
    if limit is not None:
        results = [(name, cpu, wall, 'over the limit' if outcome == 'ok' and cpu > limit else outcome)
                   for name, cpu, wall, outcome in results]
    results.sort(key=lambda r: -r[1])
    for name, cpu, wall, outcome in results:
        print('%8.1f s CPU %8.1f s wall  %-14s %s' % (cpu, wall, outcome, name))
    total = sum(r[1] for r in results)
    print('%d entries, %.0f s of CPU in all (%.1f min on two quiet cores), the costliest %.1f s; %d not ok' %
          (len(results), total, total / 120, results[0][1] if results else 0,
           sum(1 for r in results if r[3] != 'ok')))
    return 0 if all(r[3] == 'ok' for r in results) else 1


if __name__ == '__main__':
    sys.exit(main())
