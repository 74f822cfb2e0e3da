"""Start-up of RTCW Brenlow, launch to the end of the main window's first paint, in a private X
server, against two floors: an empty QWidget of the window's size, and the same window's widgets
built with bare Qt and no program around them (bench/startup/).

The X server runs with -noreset: without it, Xvfb resets once its last client has gone and
compiles its keymap again, which the next program waits for. No window manager: it would add the
same round trip before each window is mapped on every side.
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
         "-noreset"],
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
    sides = [rounds.Side(name, [os.path.join(programs, program)]) for name, program in (
        ("rtcw-brenlow", "brenlow_first_paint"),
        ("the same widgets in bare Qt", "floor_first_paint"),
        ("an empty QWidget", "empty_first_paint"))]
    for side in sides:
        if not os.access(side.argv[0], os.X_OK):
            sys.exit(f"{side.argv[0]} is missing: build it with cmake --build --preset dev")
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
        rounds.time_row("start-up to first paint", program, empty, TIME_TARGET),
        rounds.time_row("start-up to first paint", program, widgets),
        rounds.memory_row("start-up, peak memory", program, widgets),
        rounds.memory_row("start-up, peak memory", program, empty),
    ]
