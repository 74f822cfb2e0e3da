"""`rtcw-arena pack` of a realistic map against `zip -9 -X` of the same files.

The map is written once into BENCH-CORPUS/pack/main/, laid out as a map maker's game folder: a
10 MB .bsp (a shaders lump of 236 shaders, 20,000 surfaces, 7.5 MB of lightmaps that deflate to
about two thirds, an entity lump naming 61 sounds), and the 300 files it uses, 51 MB in all:
156 TGA textures that deflate to about half, 80 JPEG textures named by a shader script that do
not deflate, 61 WAV sounds, the shader script, the arena file and the levelshot, with a stock
pak0.pk3 of 3,000 entries and 30 shader scripts beside them, as the game's own. Nothing else is
below the root, so both sides pack the same 301 files.

pack follows the map, packs, checks the archive it wrote, alone and among the root's pk3 files,
and renames it into place; zip is given the list and packs it, into an archive removed before
each of its runs (zip adds to one that is there). Both write to the same folder. pack deflates on
every core it is given: every side runs on the same 4 CPUs (BENCH_PACK_CPUS, by default the last
four), and pack is held against zip -9 -X (one thread) and against itself on one thread
(--jobs 1, zlib at level 9 as zip's), with its archive no more than 0.5% larger than zip's.
"""

import os
import random
import struct
import zipfile

import rounds

TARGET = 0.5
SIZE_TARGET = 1.005  # the archive against zip's
CORES = 4
STAMP = "pack-corpus-3"
HOSTILE_STAMP = "pack-hostile-2"
HOSTILE_MB = 50  # the hostile root's peak


def bsp_bytes(shaders, surfaces, lightmap_bytes, entities, rnd, fogs=()):
    lumps = [b""] * 17
    lumps[0] = entities.encode() + b"\0"
    lumps[1] = b"".join(struct.pack("<64sii", name.encode(), 0, 1) for name in shaders)
    # A plane, a node, a leaf and the world model: the server refuses a map without them.
    for lump, size in ((2, 16), (3, 36), (4, 48), (7, 40)):
        lumps[lump] = bytes(size)
    lumps[12] = b"".join(struct.pack("<64sii", name.encode(), 0, -1) for name in fogs)
    lumps[13] = b"".join(struct.pack("<i", surfaces[i]) + rnd.randbytes(100)
                         .translate(bytes(range(16)) * 16) for i in range(len(surfaces)))
    # Lightmaps: smooth light with a little noise, which deflates to about two thirds.
    lumps[14] = rnd.randbytes(lightmap_bytes).translate(bytes(x % 48 for x in range(256)))
    header = b"IBSP" + struct.pack("<i", 47)
    body = b""
    start = 8 + 17 * 8
    for lump in lumps:
        header += struct.pack("<ii", start + len(body), len(lump))
        body += lump
    return header + body


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def make_map(folder):
    """The game folder and the paths below it of the files pack puts in the archive."""
    root = os.path.join(folder, "pack", "main")
    names_file = os.path.join(folder, "pack", "files.txt")
    stamp = os.path.join(folder, "pack", "stamp")
    if os.path.exists(stamp) and open(stamp).read() == STAMP:
        return root, open(names_file).read().split("\n")
    rnd = random.Random(25)
    files = {}
    half = bytes(x % 16 for x in range(256))  # 4 bits a byte: deflates to about half
    for i in range(156):
        files[f"textures/bench/wall{i:03}.tga"] = rnd.randbytes(200_000).translate(half)
    for i in range(80):
        files[f"textures/bench/photo{i:03}.jpg"] = b"\xff\xd8" + rnd.randbytes(150_000)
    for i in range(61):
        files[f"sound/bench/noise{i:03}.wav"] = b"RIFF" + rnd.randbytes(130_000).translate(
            bytes(x % 64 for x in range(256)))
    script = "".join(f"textures/bench/photo{i:03}\n{{\n\tqer_editorimage "
                     f"textures/bench/photo{i:03}.jpg\n\t{{\n\t\tmap "
                     f"textures/bench/photo{i:03}.jpg\n\t}}\n\t{{\n\t\tmap $lightmap\n\t}}\n}}\n"
                     for i in range(80))
    files["scripts/bench.shader"] = script.encode()
    files["scripts/bench.arena"] = (b'{\r\nmap\t\t\t"bench"\r\nlongname\t\t"Bench"\r\n'
                                    b'type\t\t\t"wolfmp "\r\n}\r\n')
    files["levelshots/bench.jpg"] = b"\xff\xd8" + rnd.randbytes(40_000)
    shaders = ([f"textures/bench/wall{i:03}" for i in range(156)] +
               [f"textures/bench/photo{i:03}" for i in range(80)])
    entities = "{\n\"classname\" \"worldspawn\"\n}\n" + "".join(
        f"{{\n\"classname\" \"target_speaker\"\n\"origin\" \"{i} 0 0\"\n"
        f"\"noise\" \"sound/bench/noise{i:03}.wav\"\n}}\n" for i in range(61))
    surfaces = [i % len(shaders) for i in range(20_000)]
    files["maps/bench.bsp"] = bsp_bytes(shaders, surfaces, 7_500_000, entities, rnd)
    for name, data in files.items():
        write(os.path.join(root, name), data)
    with zipfile.ZipFile(os.path.join(root, "pak0.pk3"), "w") as stock:
        for i in range(3000):
            stock.writestr(f"textures/stock{i // 100}/image{i:04}.jpg", b"stock")
        for i in range(30):
            stock.writestr(f"scripts/stock{i:02}.shader", "".join(
                f"textures/stock{i}/shader{j:03}\n{{\n\t{{\n\t\tmap textures/stock{i}/"
                f"image{j:04}.jpg\n\t}}\n}}\n" for j in range(100)))
    names = sorted(files)
    write(names_file, "\n".join(names).encode())
    write(stamp, STAMP.encode())
    return root, names


def make_hostile(folder):
    """A root of the worst shapes pack was once quadratic or worse in: a folder 20,000 levels
    deep, 30,000 shaders chained by sunshader, a shader script of 20,000 comments holding a
    quote, a fogs lump of 80,000 names and a 1 MB sound script listed 5,000 times."""
    root = os.path.join(folder, "pack-hostile", "main")
    stamp = os.path.join(folder, "pack-hostile", "stamp")
    if os.path.exists(stamp) and open(stamp).read() == HOSTILE_STAMP:
        return root
    rnd = random.Random(31)
    chain = "".join(f"s{i}\n{{\n\tsunshader s{i + 1}\n}}\n" for i in range(30_000))
    write(os.path.join(root, "scripts/chain.shader"), chain.encode())
    comments = "".join(f"c{i} // \"\n" for i in range(20_000))
    write(os.path.join(root, "scripts/comments.shader"), comments.encode())
    write(os.path.join(root, "sound/scripts/filelist.txt"), b"w.sounds\n" * 5_000)
    sounds = "".join(f"sound{i}\n{{\n\tsound sound/w/s{i}.wav\n}}\n" for i in range(25_000))
    write(os.path.join(root, "sound/scripts/w.sounds"), ("birds\n{\n\tsound sound/bird.wav\n}\n"
                                                       + sounds).encode())
    write(os.path.join(root, "sound/bird.wav"), b"RIFF")
    # What the map uses besides, so that it packs without an error: the chain's last shader and
    # the fogs' as images, and the levelshot.
    for name in ["s30000"] + [f"f{i}" for i in range(100)]:
        write(os.path.join(root, name + ".tga"), b"tga")
    write(os.path.join(root, "levelshots/hostile.jpg"), b"\xff\xd8")
    write(os.path.join(root, "scripts/hostile.arena"),
          b'{\r\nmap\t\t\t"hostile"\r\nlongname\t\t"Hostile"\r\ntype\t\t\t"wolfmp "\r\n}\r\n')
    entities = ("{\n\"classname\" \"worldspawn\"\n}\n"
                "{\n\"classname\" \"target_speaker\"\n\"noise\" \"birds\"\n}\n")
    write(os.path.join(root, "maps/hostile.bsp"),
          bsp_bytes(["s0"], [0], 0, entities, rnd,
                    [f"f{i % 100}" for i in range(80_000)]))
    # Made one level at a time by descriptor: no path the system takes names the bottom.
    at = os.open(root, os.O_RDONLY)
    for _ in range(0 if os.path.lexists(os.path.join(root, "d")) else 20_000):
        os.mkdir("d", dir_fd=at)
        below = os.open("d", os.O_RDONLY, dir_fd=at)
        os.close(at)
        at = below
    os.close(at)
    write(stamp, HOSTILE_STAMP.encode())
    return root


def pack_cpus():
    """The CPUs pack's sides run on: BENCH_PACK_CPUS, or the machine's last four."""
    given = os.environ.get("BENCH_PACK_CPUS")
    if given:
        return given
    last = os.cpu_count() - 1
    return ",".join(str(cpu) for cpu in range(max(0, last - CORES + 1), last + 1))


def measure(launcher, build, folder, runs):
    program = os.path.join(build, "cli", "rtcw-arena")
    root, names = make_map(folder)
    pinned = ["taskset", "-c", pack_cpus()]
    pack = rounds.Side("pack", [*pinned, program, "pack", "-q", "-o", "../pack.pk3",
                                "maps/bench.bsp"], cwd=root)
    one = rounds.Side("pack --jobs 1", [*pinned, program, "pack", "-q", "--jobs", "1", "-o",
                                        "../one.pk3", "maps/bench.bsp"], cwd=root)
    zip_side = rounds.Side("zip -9 -X", [*pinned, "sh", "-c", 'rm -f ../zip.pk3 && exec zip -q '
                                         '-9 -X ../zip.pk3 "$@"', "sh", *names], cwd=root)
    rounds.run_in_turns(launcher, [pack, one, zip_side], runs)
    size = os.path.getsize(os.path.join(root, "..", "pack.pk3"))
    zipped = os.path.getsize(os.path.join(root, "..", "zip.pk3"))
    with open(os.path.join(root, "..", "pack.pk3"), "rb") as many, \
            open(os.path.join(root, "..", "one.pk3"), "rb") as single:
        same = many.read() == single.read()
    figure = (f"pack of a 10 MB map and 300 files on {CORES} CPUs ({size / 1e6:.2f} MB, "
              f"{size / zipped:.4f}x zip's {zipped / 1e6:.2f} MB")
    against_zip = rounds.time_row(figure + ")", pack, zip_side, TARGET)
    against_zip.target += f", size ≤ {SIZE_TARGET:.3f}x zip's"
    against_zip.met = against_zip.met and size <= SIZE_TARGET * zipped
    on_one = rounds.time_row(figure + (", the same bytes as on one thread)" if same else
                                       ", **not the bytes of one thread**)"), pack, one)
    if not same:
        on_one.met = False
    # The worst shapes, planned as a dry run, against the same of the realistic map.
    hostile_root = make_hostile(folder)
    hostile = rounds.Side("pack --dry-run hostile", [program, "pack", "-q", "--dry-run",
                                                     "maps/hostile.bsp"], cwd=hostile_root)
    realistic = rounds.Side("pack --dry-run", [program, "pack", "-q", "--dry-run",
                                               "maps/bench.bsp"], cwd=root)
    rounds.run_in_turns(launcher, [hostile, realistic], runs)
    shapes = ("pack --dry-run of a root 20,000 folders deep, 30,000 chained shaders, 20,000 "
              "quoted comments, 80,000 fogs and a sound script listed 5,000 times")
    return [against_zip, on_one, rounds.time_row(shapes, hostile, realistic),
            rounds.memory_row(shapes, hostile, None, HOSTILE_MB)]
