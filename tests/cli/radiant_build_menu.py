#!/usr/bin/env python3
"""The Build-menu entries for GtkRadiant (resources/radiant/build-menu.xml) read as GtkRadiant reads
a project file, and their Linux command run as GtkRadiant runs a Build-menu command, on a compiled
map: it packs the map's pk3 beside it and then checks that pk3.

GtkRadiant's source (radiant/qe3.cpp and radiant/main.cpp of TTimo/GtkRadiant) defines the format:
a project file is XML with a DOCTYPE named project and a <project> element of <key> elements,
each with a name attribute and then a value attribute; the Build menu lists the keys whose name
starts with "bsp_", less those four characters. In a command, "$" becomes the map's file in
double quotes (after "-fs_game NAME " when the project names a game folder of a mod), "@" a
double quote, "!" the remote shell (none here), "#" nothing (no build monitoring), and "&&"
starts another step; the steps are written into a script that sh runs on Linux, each followed
by a cmd line sh does not know, so that a failed step does not stop the next; on Windows into a
batch file that cmd runs, where a failed step ends the run.

Usage: radiant_build_menu.py linux PROGRAM ENTRIES BSP MD3
       radiant_build_menu.py windows WINE_RUN PROGRAM.exe ENTRIES BSP MD3
(BSP and MD3: a compiled map and the model it uses)"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.dom.minidom

system = sys.argv[1]
wine_run = sys.argv.pop(2) if system == "windows" else None
program, entries_path, bsp, md3 = sys.argv[2:6]
wine_run = wine_run and os.path.abspath(wine_run)
program = os.path.abspath(program)
# What the map uses besides its model, as stand-ins: pack takes them in by their names.
USED = ["textures/beach/sand.tga", "textures/beach/water.tga", "textures/beach/fog.tga",
        "textures/fx/boom.tga", "b.tga", "models/crate.tga", "models/lid.tga",
        "sound/music/a.wav", "sound/music/b.wav", "sound/door.wav", "levelshots/beach.jpg"]
ARENA = '{\nmap "beach"\nlongname "Beach Landing"\ntype "wolfmp"\n}\n'
failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


document = xml.dom.minidom.parse(entries_path)
expect(document.doctype is not None and document.doctype.name == "project",
       "the file has the DOCTYPE of a project file")
project = document.documentElement
expect(project.tagName == "project", "the top element is <project>")
menu = {}
for key in project.getElementsByTagName("key"):
    names = list(key.attributes.keys())
    expect(names == ["name", "value"], f"a key has its name and then its value, not {names}")
    if key.getAttribute("name").startswith("bsp_"):
        menu[key.getAttribute("name")[4:]] = key.getAttribute("value")
expect(sorted(menu) == ["RTCW Brenlow: pack and check (Linux)",
                        "RTCW Brenlow: pack and check (Windows)"],
       f"the Build menu's entries, not {sorted(menu)}")


def steps_of(command, map_argument):
    """The steps GtkRadiant runs for `command` on the map `map_argument` stands for."""
    out = [""]
    i = 0
    while i < len(command):
        c = command[i]
        if c == "$":
            out[-1] += map_argument
        elif c == "@":
            out[-1] += '"'
        elif c in "!#":
            pass
        elif command.startswith("&&", i):
            out.append("")
            i += 2
            continue
        else:
            out[-1] += c
        i += 1
    return out


for name, command in menu.items():
    # Each step names the map once, and nothing else of the command is taken for Radiant's own.
    for step in command.split("&&"):
        expect(step.count("$") == 1, f"{name}: a step names the map once ($): {step}")
    expect(not re.search("[!#@]", command), f"{name}: no ! # @, which Radiant replaces")
steps = menu.get("RTCW Brenlow: pack and check (Windows)", "").split("&&")
expect(len(steps) == 2 and " pack " in steps[0] and " check " in steps[-1],
       "Windows: pack, then check as a step of its own")

def make_game_folder(scratch):
    """A game folder whose maps/beach.bsp packs without an error; the .map beside it."""
    main = os.path.join(scratch, "My Maps", "main")
    maps = os.path.join(main, "maps")
    for name, data in [(n, "stand-in") for n in USED] + [("scripts/beach.arena", ARENA)]:
        os.makedirs(os.path.dirname(os.path.join(main, name)), exist_ok=True)
        with open(os.path.join(main, name), "w") as f:
            f.write(data)
    os.makedirs(maps)
    shutil.copy(bsp, os.path.join(maps, "beach.bsp"))
    shutil.copy(md3, os.path.join(main, "models", "door.md3"))
    open(os.path.join(maps, "beach.map"), "w").close()
    return maps


def run_linux(command, scratch):
    maps = make_game_folder(scratch)
    source = os.path.join(maps, "beach.map")
    pk3 = os.path.join(maps, "beach.pk3")
    environment = dict(os.environ, PATH=os.path.dirname(os.path.abspath(program)) + ":" +
                       os.environ["PATH"])

    def run(map_argument, check_line):
        script = os.path.join(scratch, "qe3bsp.sh")
        with open(script, "w") as f:
            f.write("#!/bin/sh \n\necho off\n")
            for step in steps_of(command, map_argument):
                f.write(step + ("\nIF %ERRORLEVEL% NEQ 0 goto error\n" if check_line else "\n"))
        # Radiant starts it from its own folder, not the map's.
        done = subprocess.run(["sh", script], cwd=scratch, env=environment, capture_output=True,
                              text=True, timeout=120)
        return done.returncode, done.stdout + done.stderr

    for map_argument in (f'"{source}"', f'-fs_game main "{source}"'):
        if os.path.exists(pk3):
            os.remove(pk3)
        _, output = run(map_argument, True)
        expect(os.path.isfile(pk3), f"Linux ({map_argument}): no pk3 beside the map:\n{output}")
        expect("in   maps/beach.bsp (the map)" in output, f"Linux: pack's list:\n{output}")
        # The pk3 beside the map, in maps/, is one the game never loads (AR413, a warning).
        expect("1 arena file checked: 0 errors, 1 warning" in output and "[AR413]" in output,
               f"Linux ({map_argument}): check of the pk3:\n{output}")

    # A map that does not pack: check never runs on an old or missing pk3.
    os.remove(pk3)
    os.remove(os.path.join(maps, "beach.bsp"))
    status, output = run(f'"{source}"', False)
    expect(status != 0 and "checked" not in output, f"Linux: check ran after pack failed:\n{output}")


def run_windows(command, scratch):
    maps = make_game_folder(scratch)
    windows = lambda path: "Z:" + os.path.abspath(path).replace("/", "\\")
    # The install for the user alone, in a folder of its own for the test.
    local = os.path.join(scratch, "Local")
    installed = os.path.join(local, "Programs", "RTCW Brenlow")
    os.makedirs(installed)
    shutil.copy(program, os.path.join(installed, "rtcw-arena.exe"))
    pk3 = os.path.join(maps, "beach.pk3")
    for map_argument in (f'"{windows(maps)}\\beach.map"', f'-fs_game main "{windows(maps)}\\beach.map"'):
        if os.path.exists(pk3):
            os.remove(pk3)
        script = os.path.join(scratch, "qe3bsp.bat")
        with open(script, "w", newline="\r\n") as f:
            f.write(f"set LOCALAPPDATA={windows(local)}\necho off\n")
            for step in steps_of(command, map_argument):
                f.write(step + "\nIF %ERRORLEVEL% NEQ 0 goto error\n")
            f.write("goto end\n:error\nECHO BSP STEP FAILED\n:end\n")
        done = subprocess.run([wine_run, "cmd", "/c", windows(script)], cwd=scratch,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              errors="replace", timeout=120)
        output = done.stdout + done.stderr
        expect(os.path.isfile(pk3), f"Windows ({map_argument}): no pk3 beside the map:\n{output}")
        expect("1 arena file checked: 0 errors, 1 warning" in output and "[AR413]" in output
               and "BSP STEP FAILED" not in output,
               f"Windows ({map_argument}): check of the pk3:\n{output}")


with tempfile.TemporaryDirectory() as scratch:
    if system == "windows":
        run_windows(menu.get("RTCW Brenlow: pack and check (Windows)", ""), scratch)
    else:
        run_linux(menu.get("RTCW Brenlow: pack and check (Linux)", ""), scratch)

if failures:
    sys.exit("FAIL: " + "\n".join(failures))
print(f"PASS: {len(menu)} Build-menu entries read as GtkRadiant reads them; the {system} one packs "
      "and checks a map")
