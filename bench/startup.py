"""Start-up of RTCW Brenlow, launch to the main window's first paint on the screen, in a private
X server, against two floors: an empty QWidget of the window's size, and the same window's
widgets built with bare Qt and no program around them (bench/startup/).

The time ends at the first damage the server reports on its screen (bench_first_paint, through
XDamage), when the window's pixels are there to see; the programs end right after it, and their
teardown is not in the figure. The X server runs with -noreset: without it, Xvfb resets once its
last client has gone and compiles its keymap again, which the next program waits for; and with
-nocursor, whose drawing would be damage too. No window manager: it would add the same round trip
before each window is mapped on every side.
"""

import os
import subprocess
import sys
import tempfile

import rounds

TIME_TARGET = 1.5


def start_xvfb(scratch):
    """Starts Xvfb on a free display; returns the process and the display's name."""
    read_end, write_end = os.pipe()
    log = open(os.path.join(scratch, "xvfb.log"), "w")
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
         "-noreset", "-nocursor"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=log)
    os.close(write_end)
    with os.fdopen(read_end) as announced:
        number = announced.readline().strip()
    if not number:
        server.kill()
        sys.exit("Xvfb did not start; see its log: " + log.name)
    return server, ":" + number


def measure(launcher, build, runs):
    programs = os.path.join(build, "bench", "startup")
    first_paint = os.path.join(programs, "bench_first_paint")
    sides = [rounds.Side(name, [os.path.join(programs, program)], launcher=first_paint)
             for name, program in (
        ("rtcw-brenlow", "brenlow_first_paint"),
        ("the same widgets in bare Qt", "floor_first_paint"),
        ("an empty QWidget", "empty_first_paint"))]
    for side in sides:
        for program in (side.argv[0], first_paint):
            if not os.access(program, os.X_OK):
                sys.exit(f"{program} is missing: build it with cmake --build --preset dev")
    with tempfile.TemporaryDirectory(prefix="brenlow-startup-") as scratch:
        server, display = start_xvfb(scratch)
        try:
            runtime = os.path.join(scratch, "runtime")
            os.mkdir(runtime, 0o700)
            env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                       XDG_RUNTIME_DIR=runtime)
            for side in sides:
                side.env = env
            rounds.run_in_turns(launcher, sides, runs)
        finally:
            server.terminate()
            server.wait()
    program, widgets, empty = sides
    return [
        rounds.time_row("start-up to first paint (XDamage)", program, empty, TIME_TARGET),
        rounds.time_row("start-up to first paint (XDamage)", program, widgets),
        rounds.memory_row("start-up, peak memory", program, widgets),
        rounds.memory_row("start-up, peak memory", program, empty),
    ]
