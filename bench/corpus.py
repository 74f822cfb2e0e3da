"""The files the check benchmarks read, written once into build/bench-corpus and reused while
their layout is unchanged (a stamp file records it):

    pk3-single/1000/  1,000 single-map packs of 117 entries (a map, its textures and sounds);
    pk3-oacmp1/1000/  1,000 packs of 370 entries laid out as Debian's openarena-oacmp1 is;
    pk3-*/N/          the first N of them (N = 1, 10, 100, 300), as hard links;
    arena/N/          N arena files (N = 1,000, 10,000, 100,000), 1,000 to a folder;
    nested/N/         N folders each inside the one before, an arena file in the deepest
                      (N = 1,000, 3,000);
    entries-32767.pk3 one archive of 32,767 empty scripts/N.arena entries, the most the retail
                      build reads of one archive (it takes 32,768 or more for a negative count);
    one-entry.pk3     the same with one entry, its baseline.

The packs copy the shape of real ones (bench/README.md has the figures `zipinfo` gives for
them): the order of their folders, their entry counts, each kind's unpacked size and packed
ratio, every entry deflated but folders, the arena file early and megabytes before the end, and
a directory of 9 and 28 KB. Only the bytes a reader of the check's kind ever reads are written:
the local headers, the arena file (deflated for real) and the directory. Every other entry's
packed bytes are a hole, so the 37 MB packs take about 1.5 MB of disk each, and `unzip -t` finds
those entries damaged; nothing here inflates them.
"""

import math
import os
import random
import struct
import sys
import zipfile
import zlib

ARCHIVE_SETS = (1, 10, 100, 300, 1000)
ARENA_SETS = (1000, 10_000, 100_000)
NESTED_SETS = (1000, 3000)
FILES_PER_FOLDER = 1000
MANY_ENTRIES = 32_767
SHAPES = ("single", "oacmp1")
LAYOUT = f"{ARCHIVE_SETS} {ARENA_SETS} {NESTED_SETS} {FILES_PER_FOLDER} {SHAPES} 5\n"

# One run of entries of a kind: (folder, extension, count, median unpacked bytes, packed ratio).
# An extension "/" is the folder's own record. These follow z_oacmp-volume1-v3.pk3's runs as
# zipinfo lists them (13 maps, their levelshots, textures and sounds); its names are not used.
OACMP1_RUNS = (
    ("", "cfg", 9, 80, 0.47),
    ("levelshots", "/", 1, 0, 0),
    ("maps", "/", 1, 0, 0), ("maps", "aas", 13, 445_468, 0.30), ("maps", "bsp", 13, 2_463_788, 0.22),
    ("scripts", "/", 1, 0, 0), ("scripts", "shader", 12, 2398, 0.16), ("scripts", "arena", 1, 0, 0),
    ("scripts", "shader", 1, 2398, 0.16),
    ("sound", "/", 2, 0, 0), ("sound", "wav", 3, 239_858, 0.67),
    ("textures", "/", 22, 0, 0), ("textures", "tga", 131, 80_954, 0.36),
    ("textures", "jpg", 100, 37_478, 0.95),
    ("", "txt", 1, 17_992, 0.38), ("", "cfg", 2, 57, 0.52),
    ("textures", "/", 1, 0, 0), ("textures", "jpg", 3, 13_197, 0.99),
    ("scripts", "shader", 2, 25_564, 0.07),
    ("textures", "/", 2, 0, 0), ("textures", "jpg", 2, 51_524, 1.0),
    ("textures", "tga", 1, 262_188, 0.35),
    ("scripts", "shader", 1, 323, 0.56),
    ("textures", "/", 1, 0, 0), ("textures", "jpg", 3, 52_005, 1.0),
    ("sources", "/", 2, 0, 0), ("sources", "map", 13, 1_182_380, 0.10),
    ("", "txt", 2, 2810, 0.42),
    ("levelshots", "tga", 13, 49_170, 0.40),
    ("", "txt", 11, 2459, 0.43),
)
# A pack of one map, as a mapper zips it: its levelshot, the map and its bot file, the arena
# file and shader, its sounds and about a hundred textures (oacmp1's sizes and ratios per kind).
SINGLE_RUNS = (
    ("levelshots", "tga", 1, 49_170, 0.40),
    ("maps", "/", 1, 0, 0), ("maps", "bsp", 1, 2_463_788, 0.22), ("maps", "aas", 1, 445_468, 0.30),
    ("scripts", "/", 1, 0, 0), ("scripts", "arena", 1, 0, 0), ("scripts", "shader", 1, 2398, 0.16),
    ("sound", "/", 1, 0, 0), ("sound", "wav", 6, 239_858, 0.67),
    ("textures", "/", 3, 0, 0), ("textures", "tga", 55, 80_954, 0.36),
    ("textures", "jpg", 44, 37_478, 0.95),
    ("", "txt", 1, 2459, 0.43),
)
RUNS = {"single": SINGLE_RUNS, "oacmp1": OACMP1_RUNS}
MAPS = {"single": 1, "oacmp1": 13}


def arena_text(map_name, long_name):
    lines = ["{", f'map\t\t\t"{map_name}"', f'longname\t\t"{long_name}"', 'type\t\t\t"wolfmp "',
             "timelimit\t\t10", "axisRespawnTime\t\t30", "alliedRespawnTime\t30", "}", ""]
    return "\r\n".join(lines) + "\r\n"


DOS_TIME, DOS_DATE = 0, (2024 - 1980) << 9 | 1 << 5 | 1  # a fixed date: the same bytes each time


class SparseZip:
    """A zip written record by record, whose entries' packed bytes are a hole unless given."""

    def __init__(self, path):
        self.file = open(path, "wb")
        self.records = []

    def add(self, name, size, packed, method, data=None, crc=0):
        encoded = name.encode()
        offset = self.file.tell()
        self.file.write(struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, method, DOS_TIME,
                                    DOS_DATE, crc, packed, size, len(encoded), 0) + encoded)
        if data is None:
            self.file.seek(packed, os.SEEK_CUR)
        else:
            self.file.write(data)
        self.records.append(struct.pack(
            "<IHHHHHHIIIHHHHHII", 0x02014B50, 0x031E, 20, 0, method, DOS_TIME, DOS_DATE, crc,
            packed, size, len(encoded), 0, 0, 0, 0, 0o100644 << 16, offset) + encoded)

    def close(self):
        start = self.file.tell()
        directory = b"".join(self.records)
        self.file.write(directory)
        self.file.write(struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(self.records),
                                    len(self.records), len(directory), start, 0))
        self.file.close()


def sized(noise, median):
    """A size around `median`, spread as the real pack's sizes of one kind are."""
    return max(64, int(median * math.exp(noise.gauss(0, 0.7))))


def write_pack(path, shape, number):
    noise = random.Random(number * 7 + len(shape))
    stem = f"{shape[0]}{number:04d}"
    maps = [f"{stem}{chr(ord('a') + k)}" if MAPS[shape] > 1 else stem for k in range(MAPS[shape])]
    archive = SparseZip(path)
    counters = {}
    for folder, extension, count, median, ratio in RUNS[shape]:
        for _ in range(count):
            k = counters.get((folder, extension), 0)
            counters[(folder, extension)] = k + 1
            if extension == "/":
                archive.add(f"{folder}/{stem}_{k}/", 0, 0, zipfile.ZIP_STORED)
                continue
            if extension == "arena":
                text = "".join(arena_text(m, f"Map {m.upper()} of pack {stem}") for m in maps)
                packer = zlib.compressobj(9, zlib.DEFLATED, -15)
                data = packer.compress(text.encode()) + packer.flush()
                archive.add(f"scripts/{stem}.arena", len(text), len(data), zipfile.ZIP_DEFLATED,
                            data, zlib.crc32(text.encode()))
                continue
            if extension in ("bsp", "aas", "map") or (folder == "levelshots" and k < len(maps)):
                name = maps[k % len(maps)]
            else:
                name = f"{stem}_{k:03d}_{noise.choice(('wall', 'floor', 'trim', 'light'))}"
            where = f"{folder}/{stem}/" if folder in ("textures", "sound") else (
                f"{folder}/" if folder else "")
            size = sized(noise, median)
            archive.add(f"{where}{name}.{extension}", size, max(2, int(size * ratio)),
                        zipfile.ZIP_DEFLATED)
    archive.close()


def add(archive, name, data, compression=zipfile.ZIP_STORED):
    entry = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
    entry.compress_type = compression
    archive.writestr(entry, data)


def write_entries_archive(path, count):
    with zipfile.ZipFile(path, "w") as archive:
        for number in range(count):
            add(archive, f"scripts/{number}.arena", b"")


def archive_set(folder, shape, count):
    return os.path.join(folder, f"pk3-{shape}", str(count))


def arena_set(folder, count):
    return os.path.join(folder, "arena", str(count))


def nested_set(folder, count):
    return os.path.join(folder, "nested", str(count))


def arena_names(count):
    """The files of an arena set, relative to its folder, in the order the check reports them."""
    return [f"d{number // FILES_PER_FOLDER:03d}/a{number:06d}.arena" for number in range(count)]


def write_nested(root, depth):
    """`depth` folders named "d", each in the one before, with one arena file in the last; made
    relative to each folder in turn, as the path grows past what the system takes whole."""
    os.makedirs(root, exist_ok=True)
    here = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    for _ in range(depth):
        try:
            os.mkdir("d", dir_fd=here)
        except FileExistsError:
            pass
        below = os.open("d", os.O_RDONLY | os.O_DIRECTORY, dir_fd=here)
        os.close(here)
        here = below
    file = os.open("deep.arena", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644, dir_fd=here)
    os.write(file, arena_text("deep", "Deep").encode())
    os.close(file)
    os.close(here)


def entries_archive(folder):
    return os.path.join(folder, f"entries-{MANY_ENTRIES}.pk3")


def make_corpus(folder):
    """Writes the corpus into `folder` unless a complete one of this layout is there."""
    for path, count in ((entries_archive(folder), MANY_ENTRIES),
                        (os.path.join(folder, "one-entry.pk3"), 1)):
        if not os.path.exists(path):
            os.makedirs(folder, exist_ok=True)
            write_entries_archive(path + ".part", count)
            os.replace(path + ".part", path)
    stamp = os.path.join(folder, "complete")
    if os.path.exists(stamp) and open(stamp).read() == LAYOUT:
        return
    print(f"writing the benchmark corpus into {folder} (about 2 GB of disk, once) ...",
          file=sys.stderr)
    for shape in SHAPES:
        pool = archive_set(folder, shape, max(ARCHIVE_SETS))
        os.makedirs(pool, exist_ok=True)
        for number in range(max(ARCHIVE_SETS)):
            write_pack(os.path.join(pool, f"pack{number:04d}.pk3"), shape, number)
        for count in ARCHIVE_SETS:
            target = archive_set(folder, shape, count)
            if target == pool:
                continue
            os.makedirs(target, exist_ok=True)
            for number in range(count):
                name = f"pack{number:04d}.pk3"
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
    for count in NESTED_SETS:
        write_nested(nested_set(folder, count), count)
    # Last, so a corpus cut short by an interruption is written again.
    with open(stamp, "w") as file:
        file.write(LAYOUT)


if __name__ == "__main__":
    make_corpus(sys.argv[1] if len(sys.argv) > 1 else os.path.join("build", "bench-corpus"))
