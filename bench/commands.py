"""`rtcw-arena write` and `rtcw-arena --version`, whole processes, against a trivial C++ program
that writes one small file (bench/trivial_write.cpp) and against the shell's printf into a file.
Nearly all of such a command is start-up: loading the program and its libraries."""

import os
import tempfile

import rounds

TARGET = 1.3
ARENA = '{\r\nmap\t\t\t"beach"\r\n}\r\n\r\n'


def measure(launcher, build, runs):
    program = os.path.join(build, "cli", "rtcw-arena")
    trivial = os.path.join(build, "bench", "trivial_write")
    with tempfile.TemporaryDirectory(prefix="brenlow-write-") as scratch:
        write = rounds.Side("rtcw-arena write", [program, "write", "beach.arena"], cwd=scratch)
        version = rounds.Side("rtcw-arena --version", [program, "--version"], cwd=scratch)
        floor = rounds.Side("a C++ program writing one file", [trivial, "floor.arena"],
                            cwd=scratch)
        shell = rounds.Side("printf > file", ["sh", "-c", 'printf "%s" "$1" > printf.arena',
                                              "sh", ARENA], cwd=scratch)
        rounds.run_in_turns(launcher, [write, version, floor, shell], runs)
    return [
        rounds.time_row("write", write, floor, TARGET),
        rounds.time_row("--version", version, floor, TARGET),
        rounds.time_row("write", write, shell),
        rounds.memory_row("write, peak memory", write, floor),
    ]
