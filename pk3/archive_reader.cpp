/*
 * Words an archive problem for the reports: the system's own reason wins where there is one,
 * otherwise the fault picks a sentence, and negativeCount alone adds the problem's count.
 */
#include "pk3/archive_reader.hpp"

namespace pk3 {

std::string describe(const ArchiveProblem& problem) {
    // openPk3From() stores a ReadError's reason under systemOpening, so testing this first shows
    // that reason instead of the general sentence below.
    if (!problem.systemReason.empty()) {
        return problem.systemReason;
    }
    switch (problem.fault) {
    case ArchiveFault::systemOpening:
        return "the system could not read it";
    case ArchiveFault::systemReading:
        return "the system could not read the archive";
    case ArchiveFault::notZip:
        return "not a zip archive, or its directory is damaged";
    case ArchiveFault::negativeCount:
        // The count, sign-extended, sizes FS_LoadZipFile's tables: their sizes wrap to negative
        // ints and Z_Malloc clears about 4 GiB.
        return "its end record counts " + std::to_string(problem.count) +
               " entries; the retail build reads 32768 or more as a negative count and crashes "
               "loading the archive (FS_LoadZipFile)";
    case ArchiveFault::recordCut:
        return "the file ends inside its next record";
    case ArchiveFault::entryCut:
        return "the file ends inside it";
    case ArchiveFault::beyondSeek:
        // A position of 1000 plus a length read as -32768 gives -31768, which as an unsigned
        // 32-bit value is 4294935528, above the 2147483647 a signed long of that width holds.
        return "the retail build reckons its position in 32 bits, and a 16-bit length of 32768 "
               "or more before it, which it reads as negative, sends it past 2 GiB, where fseek "
               "refuses to go";
    case ArchiveFault::damagedDirectory:
        return "its directory is damaged";
    case ArchiveFault::localHeader:
        return "its local header is missing or does not match its directory record";
    case ArchiveFault::deflateDamaged:
        return "its deflated data is damaged";
    case ArchiveFault::deflateShort:
        return "its deflated data ends before its stated size";
    case ArchiveFault::outOfMemory:
        return "out of memory";
    case ArchiveFault::zlibFailed:
        return "zlib cannot unpack it";
    case ArchiveFault::storedNeverEnds:
        return "its stored bytes end before its stated size, and the retail build's unzip code "
               "waits for the rest forever: the game hangs";
    case ArchiveFault::noSuchEntry:
        return "no such entry";
    case ArchiveFault::noSuchArchive:
        return "no such archive";
    case ArchiveFault::notReopened:
        return "the archive cannot be opened again";
    }
    // Every enumerator returns above, so this serves only a value outside them and keeps the
    // function from ending without a result.
    return "the system could not read the archive";
}

} // namespace pk3
