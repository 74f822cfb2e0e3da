#!/usr/bin/env python3
"""Create, in-process: composing and writing the default request (Google Benchmark's
composeAndWriteDefault in arena_bench) against writing the same bytes to the same path with one
POSIX write() between open() and close() (writeSameBytesOnce).

Each round is one arena_bench process that runs the two side by side, in an order Google
Benchmark shuffles each time (neither always gets the file system first); each ratio pairs the
two figures of one round.
"""

import argparse
import json
import os
import subprocess
import sys

import paired_runs

CREATE = "composeAndWriteDefault"
FLOOR = "writeSameBytesOnce"


def one_round(executable):
    """Nanoseconds of wall time per iteration of each benchmark, from one run of both."""
    output = subprocess.run(
        [executable, f"--benchmark_filter=^({CREATE}|{FLOOR})$", "--benchmark_format=json",
         "--benchmark_enable_random_interleaving=true"],
        check=True, capture_output=True, text=True).stdout
    runs = json.loads(output)["benchmarks"]
    if any(run["time_unit"] != "ns" for run in runs):
        sys.exit("arena_bench reported in a unit other than ns")
    times = {run["name"]: run["real_time"] for run in runs}
    return times[CREATE], times[FLOOR]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/dev", help="build folder (default build/dev)")
    parser.add_argument("--runs", type=int, default=15, help="rounds measured (default 15)")
    args = parser.parse_args()
    executable = os.path.join(args.build, "bench", "arena_bench")
    if not os.access(executable, os.X_OK):
        sys.exit(f"{executable} is missing: build it with cmake --build --preset dev")

    create = paired_runs.Side("compose+write", [])
    floor = paired_runs.Side("one write()", [])
    for _ in range(args.runs):
        create_ns, floor_ns = one_round(executable)
        create.seconds.append(create_ns / 1e9)
        floor.seconds.append(floor_ns / 1e9)

    print("Create of the default request, in-process (Google Benchmark, wall time per Create)\n")
    paired_runs.print_comparison(f"Per file written ({args.runs} rounds)", create, floor,
                                 create.seconds, floor.seconds, " µs", 1e6, 1)


if __name__ == "__main__":
    main()
