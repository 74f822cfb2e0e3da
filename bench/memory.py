"""Peak memory of `rtcw-arena check` on one archive of 32,767 empty scripts/*.arena entries, the
most the retail build reads of one archive (an end record that counts more is refused, as the
game crashes on it), against the same archive with one entry; and the launcher's own floor, what
any program measured through it shows at least."""

import os

import corpus
import rounds

PEAK_MB = 64


def measure(launcher, build, folder, runs):
    program = os.path.join(build, "cli", "rtcw-arena")
    # Every empty entry is a finding; a status 1 is the check's answer, not a failure.
    many = rounds.Side(f"check of {corpus.MANY_ENTRIES:,} entries",
                       [program, "check", os.path.basename(corpus.entries_archive(folder))],
                       cwd=folder, ok_status=(0, 1))
    one = rounds.Side("check of one entry", [program, "check", "one-entry.pk3"], cwd=folder,
                      ok_status=(0, 1))
    true = rounds.Side("true", ["true"])
    rounds.run_in_turns(launcher, [many, one, true], runs)
    return [
        rounds.memory_row(f"check of a pk3 of {corpus.MANY_ENTRIES:,} entries, peak memory", many,
                          one, PEAK_MB),
        rounds.memory_row("the launcher's floor: true, peak memory", true),
    ]
