"""The files the check benchmarks read, written once into build/bench-corpus and reused while
their layout is unchanged (a stamp file records it):

    pk3/1000/       1,000 map archives of about 3 MB, as a map's pk3 looks: one maps/NAME.bsp of
                    2 MiB of incompressible bytes, 20–40 textures and sounds of 4–64 KiB, a
                    levelshot and one scripts/NAME.arena naming the map;
    pk3/N/          the first N of them (N = 1, 10, 100, 300), as hard links;
    arena/N/        N arena files (N = 1,000, 10,000, 100,000), 1,000 to a folder;
    entries.pk3     one archive of 500,000 empty scripts/N.arena entries;
    one-entry.pk3   the same with one entry, its baseline.
"""

import os
import random
import sys
import zipfile

ARCHIVE_SETS = (1, 10, 100, 300, 1000)
ARENA_SETS = (1000, 10_000, 100_000)
FILES_PER_FOLDER = 1000
BSP_BYTES = 2 << 20
MANY_ENTRIES = 500_000
LAYOUT = f"{ARCHIVE_SETS} {ARENA_SETS} {FILES_PER_FOLDER} {BSP_BYTES} {MANY_ENTRIES} 3\n"


def arena_text(map_name, long_name):
    lines = ["{", f'map\t\t\t"{map_name}"', f'longname\t\t"{long_name}"', 'type\t\t\t"wolfmp "',
             "timelimit\t\t10", "axisRespawnTime\t\t30", "alliedRespawnTime\t30", "}", ""]
    return "\r\n".join(lines) + "\r\n"


def add(archive, name, data, compression=zipfile.ZIP_STORED):
    # A fixed date, so a corpus written again holds the same bytes.
    entry = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
    entry.compress_type = compression
    archive.writestr(entry, data)


def write_map_archive(path, number):
    noise = random.Random(number)
    name = f"m{number:04d}"
    with zipfile.ZipFile(path, "w") as archive:
        add(archive, f"maps/{name}.bsp", noise.randbytes(BSP_BYTES))
        for k in range(noise.randint(20, 40)):
            folder, extension = ("sound", "wav") if k % 3 == 0 else ("textures", "jpg")
            add(archive, f"{folder}/{name}/{k:02d}.{extension}",
                noise.randbytes(noise.randint(4, 64) << 10))
        add(archive, f"levelshots/{name}.jpg", noise.randbytes(32 << 10))
        add(archive, f"scripts/{name}.arena", arena_text(name, f"Map {name.upper()}"),
            zipfile.ZIP_DEFLATED)


def write_entries_archive(path, count):
    with zipfile.ZipFile(path, "w") as archive:
        for number in range(count):
            add(archive, f"scripts/{number}.arena", b"")


def archive_set(folder, count):
    return os.path.join(folder, "pk3", str(count))


def arena_set(folder, count):
    return os.path.join(folder, "arena", str(count))


def arena_names(count):
    """The files of an arena set, relative to its folder, in the order the check reports them."""
    return [f"d{number // FILES_PER_FOLDER:03d}/a{number:06d}.arena" for number in range(count)]


def make_corpus(folder):
    """Writes the corpus into `folder` unless a complete one of this layout is there."""
    stamp = os.path.join(folder, "complete")
    if os.path.exists(stamp) and open(stamp).read() == LAYOUT:
        return
    print(f"writing the benchmark corpus into {folder} (about 3 GB, once) ...", file=sys.stderr)
    pool = archive_set(folder, max(ARCHIVE_SETS))
    os.makedirs(pool, exist_ok=True)
    for number in range(max(ARCHIVE_SETS)):
        write_map_archive(os.path.join(pool, f"map{number:04d}.pk3"), number)
    for count in ARCHIVE_SETS:
        target = archive_set(folder, count)
        if target == pool:
            continue
        os.makedirs(target, exist_ok=True)
        for number in range(count):
            name = f"map{number:04d}.pk3"
            if not os.path.exists(os.path.join(target, name)):
                os.link(os.path.join(pool, name), os.path.join(target, name))
    for count in ARENA_SETS:
        root = arena_set(folder, count)
        for number, name in enumerate(arena_names(count)):
            path = os.path.join(root, name)
            if number % FILES_PER_FOLDER == 0:
                os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", newline="") as file:
                file.write(arena_text(f"a{number:06d}", f"Arena {number}"))
    write_entries_archive(os.path.join(folder, "entries.pk3"), MANY_ENTRIES)
    write_entries_archive(os.path.join(folder, "one-entry.pk3"), 1)
    # Last, so a corpus cut short by an interruption is written again.
    with open(stamp, "w") as file:
        file.write(LAYOUT)


if __name__ == "__main__":
    make_corpus(sys.argv[1] if len(sys.argv) > 1 else os.path.join("build", "bench-corpus"))
