#!/usr/bin/env python3
"""Start-up of RTCW Brenlow against the toolkit's floor, in a private X server (Xvfb).

Each side is a whole process, from launch to the exit it takes right after its main window's
first paint (bench/startup/): brenlow_first_paint is the program as it ships, floor_first_paint
the same visible window built with bare Qt. Both are measured the same way, in turns.

No window manager by default: it would only add its own round trip before each window is mapped,
the same for both sides, and its scheduling noise. --openbox runs one to see that for oneself.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

import paired_runs

TIME_TARGET = 1.15
MEMORY_TARGET = 1.10


def start_xvfb(scratch):
    """Starts Xvfb on a free display; returns the process and the display's name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL,
        stderr=open(os.path.join(scratch, "xvfb.log"), "w"))
    os.close(write_end)
    with os.fdopen(read_end) as announced:
        number = announced.readline().strip()
    if not number:
        server.kill()
        sys.exit("Xvfb did not start; see its log: " + os.path.join(scratch, "xvfb.log"))
    return server, ":" + number


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/dev", help="build folder (default build/dev)")
    parser.add_argument("--runs", type=int, default=20, help="rounds measured (default 20)")
    parser.add_argument("--openbox", action="store_true", help="run openbox in the X server")
    args = parser.parse_args()

    programs = os.path.join(args.build, "bench", "startup")
    brenlow = paired_runs.Side("rtcw-brenlow", [os.path.join(programs, "brenlow_first_paint")])
    floor = paired_runs.Side("Qt floor", [os.path.join(programs, "floor_first_paint")])
    for side in (brenlow, floor):
        if not os.access(side.argv[0], os.X_OK):
            sys.exit(f"{side.argv[0]} is missing: build it with cmake --build --preset dev")

    with tempfile.TemporaryDirectory(prefix="brenlow-startup-") as scratch:
        server, display = start_xvfb(scratch)
        helpers = [server]
        try:
            runtime = os.path.join(scratch, "runtime")
            os.mkdir(runtime, 0o700)
            env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                       XDG_RUNTIME_DIR=runtime)
            if args.openbox:
                helpers.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                                stderr=subprocess.DEVNULL))
                time.sleep(0.5)
            paired_runs.run_in_turns(brenlow, floor, args.runs, env)
        finally:
            for helper in reversed(helpers):
                helper.terminate()
                helper.wait()

    where = "Xvfb with openbox" if args.openbox else "Xvfb, no window manager"
    print(f"Start-up to the main window's first paint ({where})\n")
    paired_runs.print_time(brenlow, floor, TIME_TARGET)
    paired_runs.print_memory(brenlow, floor, MEMORY_TARGET)


if __name__ == "__main__":
    main()
