#!/usr/bin/env python3
"""Every benchmark of RTCW Brenlow, printed as one table: each figure, its baseline, the ratio of
the two (median and interquartile range of the per-round ratios) and the target it is held to.

    bench/bench.py [--build DIR] [--runs N] [startup|commands|check|memory|pack]...
"""

import argparse
import os
import platform
import subprocess
import sys
import time

import check
import commands
import corpus
import memory
import pack
import rounds
import startup

PARTS = ("startup", "commands", "check", "memory", "pack")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/dev", help="build folder (default build/dev)")
    parser.add_argument("--corpus", help="corpus folder (default BUILD/../bench-corpus)")
    parser.add_argument("--runs", type=int, default=21, help="rounds measured (default 21)")
    parser.add_argument("parts", nargs="*", metavar="PART", help=f"any of {', '.join(PARTS)}")
    args = parser.parse_args()
    parts = args.parts or list(PARTS)
    for part in parts:
        if part not in PARTS:
            parser.error(f"no part {part}: choose from {', '.join(PARTS)}")
    args.build = os.path.abspath(args.build)  # the commands run in folders of their own
    folder = args.corpus or os.path.join(os.path.dirname(os.path.normpath(args.build)),
                                         "bench-corpus")
    launcher = rounds.Launcher(args.build)
    if "check" in parts or "memory" in parts:
        corpus.make_corpus(folder)

    started = time.time()
    load = os.getloadavg()[0]
    rows = []
    for part in parts:
        print(f"measuring {part} ...", file=sys.stderr)
        if part == "startup":
            rows += startup.measure(launcher, args.build, args.runs)
        elif part == "commands":
            rows += commands.measure(launcher, args.build, args.runs * 2)
        elif part == "check":
            rows += check.measure(launcher, args.build, folder, args.runs)
        elif part == "memory":
            rows += memory.measure(launcher, args.build, folder, max(3, args.runs // 3))
        elif part == "pack":
            rows += pack.measure(launcher, args.build, folder, max(3, args.runs // 3))
    cpus = sorted(os.sched_getaffinity(0))
    print(f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime(started))}, {args.runs} rounds, "
          f"on CPUs {','.join(map(str, cpus))} of {os.cpu_count()}, load average {load:.1f} "
          f"at the start, {time.time() - started:.0f} s; {platform.platform()}\n")
    rounds.print_table(rows)


if __name__ == "__main__":
    main()
