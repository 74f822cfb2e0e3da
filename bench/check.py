#!/usr/bin/env python3
"""rtcw-arena check over a generated corpus (make_check_corpus.py), against the plainest reading
of the same files:
    - the folder of 300 pk3 archives against `unzip -l` of them (unzip's own wildcard, one
      process): the checker reads each archive's directory and its small arena entries, never
      the big ones, so it should stay within 1.5x of a listing;
    - the folder of 1,000 arena files against `cat` of the same files.
Both sides of a pair run in turns, A B A B, after one unmeasured run of each, so both find the
files in the page cache.
"""

import argparse
import glob
import os
import shutil
import sys

import make_check_corpus
import paired_runs

ARCHIVE_TARGET = 1.5


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build/dev", help="build folder (default build/dev)")
    parser.add_argument("--corpus", help="corpus folder (default BUILD/../bench-corpus)")
    parser.add_argument("--runs", type=int, default=20, help="rounds measured (default 20)")
    args = parser.parse_args()
    checker = os.path.join(args.build, "cli", "rtcw-arena")
    if not os.access(checker, os.X_OK):
        sys.exit(f"{checker} is missing: build it with cmake --build --preset dev")
    for tool in ("unzip", "cat"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing: scripts/setup bench/packages.txt installs it")
    corpus = args.corpus or os.path.join(os.path.dirname(os.path.normpath(args.build)),
                                         "bench-corpus")
    pk3_folder, arena_folder = make_check_corpus.make_corpus(corpus)

    check = paired_runs.Side("check", [checker, "check", pk3_folder])
    listing = paired_runs.Side("unzip -l", ["unzip", "-l", os.path.join(pk3_folder, "*.pk3")])
    paired_runs.run_in_turns(check, listing, args.runs)
    print(f"rtcw-arena check of {make_check_corpus.ARCHIVES} pk3 archives "
          f"({make_check_corpus.TEXTURE_BYTES >> 20} MiB each and more) "
          "against unzip -l of them\n")
    paired_runs.print_time(check, listing, ARCHIVE_TARGET)

    arena_files = sorted(glob.glob(os.path.join(arena_folder, "*.arena")))
    check = paired_runs.Side("check", [checker, "check", arena_folder])
    concatenation = paired_runs.Side("cat", ["cat", *arena_files])
    paired_runs.run_in_turns(check, concatenation, args.runs)
    print(f"rtcw-arena check of a folder of {len(arena_files)} arena files against cat of them\n")
    paired_runs.print_time(check, concatenation)


if __name__ == "__main__":
    main()
