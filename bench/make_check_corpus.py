#!/usr/bin/env python3
"""Writes the corpus of the check benchmark, unless it is there already:
    FOLDER/pk3/    300 pk3 archives, each with three maps/*.bsp, one stored 4 MiB texture of
                   random bytes between them and its three scripts/*.arena;
    FOLDER/arena/  1,000 arena files.
Every arena names a map of its own archive, so the checker finds no errors (past the game's 64
arenas it warns that the menus keep no more, as it would for any set this large).

    bench/make_check_corpus.py [FOLDER]     (default build/bench-corpus)
"""

import os
import random
import sys
import zipfile

ARCHIVES = 300
MAPS_PER_ARCHIVE = 3
BSP_BYTES = 64 * 1024
TEXTURE_BYTES = 4 * 1024 * 1024
ARENA_FILES = 1000
# Changing what is written changes this, so an older corpus is written anew.
LAYOUT = f"{ARCHIVES} {MAPS_PER_ARCHIVE} {BSP_BYTES} {TEXTURE_BYTES} {ARENA_FILES} 2\n"


def arena_text(map_name, long_name):
    lines = ["{", f'map\t\t\t"{map_name}"', f'longname\t\t"{long_name}"', 'type\t\t\t"wolfmp "',
             "timelimit\t\t10", "axisRespawnTime\t\t30", "alliedRespawnTime\t30", "}", ""]
    return "\r\n".join(lines) + "\r\n"


def add(archive, name, data, compression):
    # A fixed date, so a corpus written again holds the same bytes.
    entry = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
    entry.compress_type = compression
    archive.writestr(entry, data)


def write_archive(path, number):
    noise = random.Random(number)
    maps = [f"m{number:03d}{chr(ord('a') + k)}" for k in range(MAPS_PER_ARCHIVE)]
    with zipfile.ZipFile(path, "w") as archive:
        for name in maps:
            add(archive, f"maps/{name}.bsp", noise.randbytes(BSP_BYTES), zipfile.ZIP_STORED)
        add(archive, f"textures/m{number:03d}/terrain.tga", noise.randbytes(TEXTURE_BYTES),
            zipfile.ZIP_STORED)
        for name in maps:
            add(archive, f"scripts/{name}.arena", arena_text(name, f"Map {name.upper()}"),
                zipfile.ZIP_DEFLATED)


def make_corpus(folder):
    """Writes the corpus into `folder` unless a complete one of this layout is there; returns
    the folders of archives and of arena files."""
    pk3 = os.path.join(folder, "pk3")
    arenas = os.path.join(folder, "arena")
    stamp = os.path.join(folder, "complete")
    if os.path.exists(stamp) and open(stamp).read() == LAYOUT:
        return pk3, arenas
    print(f"writing the check corpus into {folder} ...", file=sys.stderr)
    os.makedirs(pk3, exist_ok=True)
    os.makedirs(arenas, exist_ok=True)
    for number in range(ARCHIVES):
        write_archive(os.path.join(pk3, f"map{number:03d}.pk3"), number)
    for number in range(ARENA_FILES):
        name = f"a{number:04d}"
        with open(os.path.join(arenas, name + ".arena"), "w", newline="") as file:
            file.write(arena_text(name, f"Arena {number}"))
    # Last, so a corpus cut short by an interruption is written again.
    with open(stamp, "w") as file:
        file.write(LAYOUT)
    return pk3, arenas


if __name__ == "__main__":
    make_corpus(sys.argv[1] if len(sys.argv) > 1 else os.path.join("build", "bench-corpus"))
