"""`rtcw-arena write` and `rtcw-arena --version`, whole processes, against a trivial C++ program
that writes one small file (bench/trivial_write.cpp), against the shell's printf into a file, and
against the physical floor (bench/floor/floor_write.c: open with O_TRUNC, one write, close).
Nearly all of such a command is start-up: loading the program and its libraries."""

import os
import tempfile

import rounds

FLOOR_TARGET = 1.3  # against floor_write, in C
CXX_TARGET = 1.1  # against the C++ program with the same runtime
ARENA = '{\r\nmap\t\t\t"beach"\r\n}\r\n\r\n'


def measure(launcher, build, runs):
    program = os.path.join(build, "cli", "rtcw-arena")
    trivial = os.path.join(build, "bench", "trivial_write")
    with tempfile.TemporaryDirectory(prefix="brenlow-write-") as scratch:
        write = rounds.Side("rtcw-arena write", [program, "write", "beach.arena"], cwd=scratch)
        version = rounds.Side("rtcw-arena --version", [program, "--version"], cwd=scratch)
        cxx = rounds.Side("a C++ program writing one file", [trivial, "trivial.arena"],
                          cwd=scratch)
        floor = rounds.Side("floor_write", [os.path.join(build, "bench", "floor_write"),
                                            "floor.arena"], cwd=scratch)
        shell = rounds.Side("printf > file", ["sh", "-c", 'printf "%s" "$1" > printf.arena',
                                              "sh", ARENA], cwd=scratch)
        rounds.run_in_turns(launcher, [write, version, cxx, floor, shell], runs)
    return [
        rounds.time_row("write", write, cxx, CXX_TARGET, floor, FLOOR_TARGET),
        rounds.time_row("--version", version, cxx, None, floor),
        rounds.time_row("write", write, shell),
        rounds.memory_row("write, peak memory", write, cxx),
    ]
