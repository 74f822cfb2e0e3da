"""`rtcw-arena check` over the generated corpus (corpus.py), against the plainest tools doing the
same reading and against the physical floor (bench/floor/, the system calls and the inflating no
check can do without):
    - N map packs of each shape against `unzip -p` of their scripts/*.arena entries, unzip's own
      wildcard over the archives in one process (it reads each archive's directory and inflates
      every arena entry), and against floor_pk3;
    - N arena files against `head -q -c 8192` of them, the game's limit on an arena file's size,
      and against floor_arena;
    - N folders each in the one before (an arena file in the deepest) against floor_arena.
    - `check --builds retail` of 100 oacmp1-like packs against `check` of all three builds: a
      check asked about fewer builds is never to take longer.
Every side runs in the set's own folder, so the paths they name are the same length. Past the
game's 64 arenas the checker finds every further arena dropped, so it prints a line for most of
them; that is part of its work here, and floor_arena prints a line for each file too.
"""

import os

import corpus
import rounds

ARCHIVE_TARGET = 1.0
# Against the floor that reads the last 64 KiB of each archive, as iortcw does.
ARCHIVE_FLOOR_TARGETS = {"single": 1.3, "oacmp1": 1.5}
ARENA_FLOOR_TARGET = 1.2
FEWER_BUILDS_TARGET = 1.0
FEWER_BUILDS_SET = ("oacmp1", 100)
NESTED_FLOOR_TARGET = 2.0
PEAK_MB = 16
SHAPE_NAMES = {"single": "single-map pk3", "oacmp1": "oacmp1-like pk3"}


def measure(launcher, build, folder, runs):
    program = os.path.join(build, "cli", "rtcw-arena")
    floors = os.path.join(build, "bench")
    rows = []
    for shape in corpus.SHAPES:
        for count in corpus.ARCHIVE_SETS:
            where = corpus.archive_set(folder, shape, count)
            check = rounds.Side("check", [program, "check", "."], cwd=where, ok_status=(0, 1))
            unzip = rounds.Side("unzip -p", ["unzip", "-p", "*.pk3", "scripts/*.arena"],
                                cwd=where)
            floor = rounds.Side("floor_pk3", [os.path.join(floors, "floor_pk3")], cwd=where)
            rounds.run_in_turns(launcher, [check, unzip, floor], runs)
            rows.append(rounds.time_row(f"check of {count:,} {SHAPE_NAMES[shape]}", check, unzip,
                                        ARCHIVE_TARGET, floor, ARCHIVE_FLOOR_TARGETS[shape]))
    shape, count = FEWER_BUILDS_SET
    where = corpus.archive_set(folder, shape, count)
    retail = rounds.Side("check --builds retail", [program, "check", "--builds", "retail", "."],
                         cwd=where, ok_status=(0, 1))
    every = rounds.Side("check of all three builds", [program, "check", "."], cwd=where,
                        ok_status=(0, 1))
    rounds.run_in_turns(launcher, [retail, every], runs)
    rows.append(rounds.time_row(f"check --builds retail of {count:,} {SHAPE_NAMES[shape]}",
                                retail, every, FEWER_BUILDS_TARGET))
    arena_sides = {}
    for count in corpus.ARENA_SETS:
        where = corpus.arena_set(folder, count)
        # Status 1: past the game's 64 arenas every further one is an error.
        check = rounds.Side("check", [program, "check", "."], cwd=where, ok_status=(0, 1))
        head = rounds.Side("head -q -c 8192", ["head", "-q", "-c", "8192",
                                               *corpus.arena_names(count)], cwd=where)
        floor = rounds.Side("floor_arena", [os.path.join(floors, "floor_arena")], cwd=where)
        rounds.run_in_turns(launcher, [check, head, floor],
                            max(3, runs if count < 100_000 else runs // 2))
        rows.append(rounds.time_row(f"check of {count:,} arena files", check, head, None, floor,
                                    ARENA_FLOOR_TARGET))
        arena_sides[count] = check
    for count in corpus.NESTED_SETS:
        where = corpus.nested_set(folder, count)
        check = rounds.Side("check", [program, "check", "."], cwd=where, ok_status=(0, 1))
        floor = rounds.Side("floor_arena", [os.path.join(floors, "floor_arena")], cwd=where)
        rounds.run_in_turns(launcher, [check, floor], runs)
        rows.append(rounds.time_row(f"check of {count:,} nested folders", check, None, None,
                                    floor, NESTED_FLOOR_TARGET))
    smallest, largest = min(corpus.ARENA_SETS), max(corpus.ARENA_SETS)
    arena_sides[smallest].name = f"check of {smallest:,} arena files"
    rows.append(rounds.memory_row(f"check of {largest:,} arena files, peak memory",
                                  arena_sides[largest], arena_sides[smallest], PEAK_MB, 1.10))
    return rows
