"""Measuring commands in interleaved rounds on a shared, noisy machine.

Every run goes through bench_measure (bench/measure.cpp), a launcher far smaller than anything it
measures: it forks, runs the command and reports the wall time and the peak resident memory that
wait4() gives for the child. In each round every side runs once, in an order shuffled anew, so
load that comes and goes hits all sides alike; each ratio pairs the figures of one round.
"""

import os
import random
import resource
import statistics
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field


@dataclass
class Side:
    name: str
    argv: list
    cwd: str = None
    env: dict = None
    ok_status: tuple = (0,)
    launcher: str = None  # another launcher than bench_measure, taking the same arguments
    seconds: list = field(default_factory=list)
    max_rss_kib: list = field(default_factory=list)


class Launcher:
    def __init__(self, build):
        self.path = os.path.join(build, "bench", "bench_measure")
        if not os.access(self.path, os.X_OK):
            sys.exit(f"{self.path} is missing: build it with cmake --build --preset dev")
        # A command given 100,000 file names needs more room for arguments than the usual
        # quarter of an 8 MiB stack; the launcher and what it starts get the same.
        soft, hard = resource.getrlimit(resource.RLIMIT_STACK)
        wanted = 256 << 20
        if soft != resource.RLIM_INFINITY and soft < wanted:
            resource.setrlimit(resource.RLIMIT_STACK, (
                wanted if hard == resource.RLIM_INFINITY else min(wanted, hard), hard))

    def run(self, side, scratch):
        """One run of the side's command: (seconds, peak KiB)."""
        err = os.path.join(scratch, "stderr")
        argv = [side.launcher or self.path, "--err", err]
        if side.cwd:
            argv += ["--cwd", side.cwd]
        output = subprocess.run(argv + ["--", *side.argv], env=side.env, check=True,
                                capture_output=True, text=True).stdout
        nanoseconds, kib, status = (int(word) for word in output.split())
        if status not in side.ok_status:
            with open(err, errors="replace") as message:
                sys.exit(f"{side.name} ({' '.join(side.argv)}) ended with status {status}:\n"
                         f"{message.read()[-2000:]}")
        return nanoseconds / 1e9, kib


def run_in_turns(launcher, sides, rounds, shuffle_key=1):
    """One unmeasured run of each side (page cache and libraries warm for all), then `rounds`
    rounds in which every side runs once, in a shuffled order."""
    order = random.Random(shuffle_key)
    with tempfile.TemporaryDirectory(prefix="brenlow-bench-") as scratch:
        for side in sides:
            launcher.run(side, scratch)
        for _ in range(rounds):
            for side in order.sample(sides, len(sides)):
                seconds, kib = launcher.run(side, scratch)
                side.seconds.append(seconds)
                side.max_rss_kib.append(kib)


def quartiles(values):
    """Median and interquartile range."""
    if len(values) < 2:
        return values[0], values[0], values[0]
    q1, median, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return median, q1, q3


@dataclass
class Row:
    """One line of the table: a figure, its baseline and the ratio of the two, the physical floor
    and the ratio to it, and the targets the figure is held to (ratios, or an absolute bound in
    MB for memory)."""
    figure: str
    value: str
    baseline: str
    baseline_value: str
    ratio: tuple = None          # median, q1, q3 of the per-round ratios
    target: str = ""
    met: bool = None
    floor_value: str = ""
    floor_ratio: tuple = None


def paired(a, b):
    return quartiles([x / y for x, y in zip(a.seconds, b.seconds)])


def time_row(figure, a, b=None, target=None, floor=None, floor_target=None):
    """A's time against baseline B and against the floor, either of them left out with None."""
    ratio = paired(a, b) if b else None
    floor_ratio = paired(a, floor) if floor else None
    targets, met = [], None
    if target is not None:
        targets.append(f"≤ {target:.2f}x" + (" baseline" if floor else ""))
        met = ratio[0] <= target
    if floor_target is not None:
        targets.append(f"≤ {floor_target:.2f}x floor")
        met = (met is not False) and floor_ratio[0] <= floor_target
    return Row(figure, shown_seconds(a.seconds), b.name if b else "",
               shown_seconds(b.seconds) if b else "", ratio, ", ".join(targets), met,
               f"{floor.name} {shown_seconds(floor.seconds)}" if floor else "", floor_ratio)


def memory_row(figure, a, b=None, bound_mb=None, flat=None):
    """Peak memory of A (median over rounds), against B when given; held to an absolute bound,
    and to a ratio against B when the figure is to stay flat."""
    ratio = quartiles([x / y for x, y in zip(a.max_rss_kib, b.max_rss_kib)]) if b else None
    targets, met = [], None
    if bound_mb is not None:
        targets.append(f"≤ {bound_mb} MB")
        met = megabytes(statistics.median(a.max_rss_kib)) <= bound_mb
    if flat is not None:
        targets.append(f"≤ {flat:.2f}x")
        met = (met is not False) and ratio[0] <= flat
    return Row(figure, shown_memory(a.max_rss_kib), b.name if b else "",
               shown_memory(b.max_rss_kib) if b else "", ratio, ", ".join(targets), met)


def megabytes(kib):
    return kib * 1024 / 1e6


def shown_seconds(values):
    median, q1, q3 = quartiles(values)
    if median >= 1:
        return f"{median:.2f} s ({q1:.2f}–{q3:.2f})"
    return f"{median * 1e3:.1f} ms ({q1 * 1e3:.1f}–{q3 * 1e3:.1f})"


def shown_memory(kib_values):
    median, q1, q3 = quartiles([megabytes(k) for k in kib_values])
    return f"{median:.1f} MB" if q1 == q3 else f"{median:.1f} MB ({q1:.1f}–{q3:.1f})"


def shown_ratio(ratio):
    return f"{ratio[0]:.3f}x ({ratio[1]:.3f}–{ratio[2]:.3f})" if ratio else ""


def print_table(rows, out=sys.stdout):
    print("| figure | median (IQR) | baseline | baseline median (IQR) | ratio: median (IQR) "
          "| floor: median (IQR) | ratio to the floor | target | met? |", file=out)
    print("| --- | --- | --- | --- | --- | --- | --- | --- | --- |", file=out)
    for row in rows:
        met = "" if row.met is None else ("yes" if row.met else "**MISSED**")
        print(f"| {row.figure} | {row.value} | {row.baseline} | {row.baseline_value} "
              f"| {shown_ratio(row.ratio)} | {row.floor_value} | {shown_ratio(row.floor_ratio)} "
              f"| {row.target} | {met} |", file=out)
    missed = [row.figure for row in rows if row.met is False]
    print(file=out)
    print("Targets missed: " + ("; ".join(missed) if missed else "none"), file=out)
