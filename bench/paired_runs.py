#!/usr/bin/env python3
"""Two commands run in turns, A B A B ..., on a machine shared with other work: each figure is a
ratio against the other side measured in the same round, so load that comes and goes hits both.

Used by the benchmark commands beside this file; run alone it compares two shell-quoted commands:
    bench/paired_runs.py [--runs N] "COMMAND A" "COMMAND B"
"""

import argparse
import os
import resource
import shlex
import signal
import statistics
import sys
import tempfile
import threading
import time
from dataclasses import dataclass, field

TIMEOUT_SECONDS = 30


@dataclass
class Side:
    name: str
    argv: list
    seconds: list = field(default_factory=list)
    max_rss_kib: list = field(default_factory=list)


def run_once(side, env, stderr_path):
    """Runs the command to its end with standard output discarded; returns wall seconds from
    launch to exit and the process's peak resident memory (KiB), as wait4 reports them. Linux
    carries the spawning process's resident size over exec into that peak, so it only tells of
    programs well above this script's own size (print_memory refuses the rest)."""
    actions = [
        (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
        (os.POSIX_SPAWN_OPEN, 2, stderr_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
    ]
    start = time.perf_counter()
    pid = os.posix_spawnp(side.argv[0], side.argv, env, file_actions=actions)
    # A run that hangs ends the benchmark rather than stalling it.
    watchdog = threading.Timer(TIMEOUT_SECONDS, os.kill, (pid, signal.SIGKILL))
    watchdog.start()
    _, status, usage = os.wait4(pid, 0)
    seconds = time.perf_counter() - start
    watchdog.cancel()
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        why = (f"did not end within {TIMEOUT_SECONDS} s" if seconds >= TIMEOUT_SECONDS
               else f"ended with status {code}")
        with open(stderr_path, errors="replace") as err:
            sys.exit(f"{side.name} ({shlex.join(side.argv)}) {why}:\n{err.read()}")
    return seconds, usage.ru_maxrss


def run_in_turns(a, b, runs, env=None):
    """One unmeasured run of each first, so both meet the same warm page cache and loaded
    libraries; then `runs` rounds of A then B."""
    env = dict(os.environ if env is None else env)
    with tempfile.TemporaryDirectory(prefix="brenlow-bench-") as scratch:
        stderr_path = os.path.join(scratch, "stderr")
        for side in (a, b):
            run_once(side, env, stderr_path)
        for _ in range(runs):
            for side in (a, b):
                seconds, rss = run_once(side, env, stderr_path)
                side.seconds.append(seconds)
                side.max_rss_kib.append(rss)


def spread(values):
    """Median, interquartile range and range of at least two values."""
    q1, median, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return median, (q1, q3), (min(values), max(values))


def ratios(a_values, b_values):
    return [x / y for x, y in zip(a_values, b_values)]


def figure_line(label, width, values, unit, scale=1.0, digits=1):
    median, (q1, q3), (low, high) = spread([v * scale for v in values])

    def shown(*numbers):
        return "–".join(f"{n:.{digits}f}" for n in numbers) + unit

    return (f"  {label:<{width}} median {shown(median):>11}   IQR {shown(q1, q3):>18}"
            f"   min–max {shown(low, high):>18}")


def print_comparison(title, a, b, a_values, b_values, unit, scale, digits, target=None):
    """Prints each side and the ratio A/B of each round; with a target, whether the median ratio
    meets it."""
    print(title)
    ratio_label = f"ratio {a.name}/{b.name}"
    width = len(ratio_label)
    print(figure_line(a.name, width, a_values, unit, scale, digits))
    print(figure_line(b.name, width, b_values, unit, scale, digits))
    each = ratios(a_values, b_values)
    print(figure_line(ratio_label, width, each, "x", 1.0, 3))
    if target is not None:
        verdict = "met" if statistics.median(each) <= target else "MISSED"
        print(f"  target: median ratio at most {target:.2f}x: {verdict}")
    print()


def print_time(a, b, target=None):
    print_comparison(f"Wall time, launch to exit ({len(a.seconds)} rounds)", a, b, a.seconds,
                     b.seconds, " ms", 1000.0, 1, target)


def print_memory(a, b, target=None):
    own_kib = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    if min(a.max_rss_kib + b.max_rss_kib) <= own_kib:
        sys.exit(f"a peak memory figure is no larger than this script's own {own_kib} KiB, "
                 "so it tells nothing of the program measured")
    print_comparison(f"Peak memory, max RSS ({len(a.max_rss_kib)} rounds)", a, b, a.max_rss_kib,
                     b.max_rss_kib, " MiB", 1 / 1024, 2, target)


def main():
    parser = argparse.ArgumentParser(description="Runs two commands in turns and compares them.")
    parser.add_argument("--runs", type=int, default=15, help="rounds measured (default 15)")
    parser.add_argument("a", help="command A, shell-quoted")
    parser.add_argument("b", help="command B, shell-quoted")
    args = parser.parse_args()
    a = Side("A", shlex.split(args.a))
    b = Side("B", shlex.split(args.b))
    run_in_turns(a, b, args.runs)
    print_time(a, b)


if __name__ == "__main__":
    main()
