"""`rtcw-arena check` over the generated corpus (corpus.py), against the plainest tools doing the
same reading:
    - N map archives against `unzip -p` of their scripts/*.arena entries, unzip's own wildcard
      over the archives in one process: both read each archive's directory and inflate its arena
      entry, nothing else;
    - N arena files against `head -q -c 8192` of them, the game's limit on an arena file's size.
Both sides run in the set's own folder, so the paths they name are the same length. Past the
game's 64 arenas the checker warns about every further arena, so it prints a line for most of
them; that is part of its work here.
"""

import os

import corpus
import rounds

ARCHIVE_TARGET = 1.2
ARENA_TARGET = 1.5
PEAK_MB = 16


def measure(launcher, build, folder, runs):
    program = os.path.join(build, "cli", "rtcw-arena")
    rows = []
    for count in corpus.ARCHIVE_SETS:
        where = corpus.archive_set(folder, count)
        check = rounds.Side("check", [program, "check", "."], cwd=where)
        unzip = rounds.Side("unzip -p", ["unzip", "-p", "*.pk3", "scripts/*.arena"], cwd=where)
        rounds.run_in_turns(launcher, [check, unzip], runs)
        rows.append(rounds.time_row(f"check of {count:,} pk3", check, unzip, ARCHIVE_TARGET))
    arena_sides = {}
    for count in corpus.ARENA_SETS:
        where = corpus.arena_set(folder, count)
        check = rounds.Side("check", [program, "check", "."], cwd=where)
        head = rounds.Side("head -q -c 8192", ["head", "-q", "-c", "8192",
                                               *corpus.arena_names(count)], cwd=where)
        rounds.run_in_turns(launcher, [check, head], max(3, runs if count < 100_000 else runs // 2))
        rows.append(rounds.time_row(f"check of {count:,} arena files", check, head,
                                    ARENA_TARGET))
        arena_sides[count] = check
    smallest, largest = min(corpus.ARENA_SETS), max(corpus.ARENA_SETS)
    arena_sides[smallest].name = f"check of {smallest:,} arena files"
    rows.append(rounds.memory_row(f"check of {largest:,} arena files, peak memory",
                                  arena_sides[largest], arena_sides[smallest], PEAK_MB, 1.10))
    return rows
