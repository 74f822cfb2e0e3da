// The pk3 writer: what it writes reads back through the project's own pk3 reader as the game
// reads it, every entry stored or deflated, whichever is smaller, with one fixed date, and the
// same entries give the same bytes, on one thread or many. Other zip readers (unzip, Python's
// zipfile, 7-Zip) accept it.

#include <cstdlib>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pk3/pk3_reader.hpp"
#include "pk3/pk3_writer.hpp"
#include "pk3/replaced_file.hpp"
#include "tests/support/map_files.hpp"
#include "tests/support/read_bytes.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

using ::testing::ElementsAre;

/// `size` random bytes, each of `bits` bits: 8 do not deflate, fewer deflate to about bits/8.
std::string randomBytes(std::size_t size, unsigned bits = 8) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(random() & ((1u << bits) - 1));
    }
    return bytes;
}

const std::vector<std::pair<std::string, std::string>>& entries() {
    static const std::vector<std::pair<std::string, std::string>> kEntries{
        {"levelshots/beach.jpg", randomBytes(3000)}, // deflate would not make it smaller
        {"maps/beach.bsp", std::string(20000, 'b') + "IBSP"},
        {"maps/large.bsp", randomBytes(900000, 4)}, // deflated in blocks, on threads of their own
        {"music/noise.wav", randomBytes(300000)},   // in blocks too, and stored at the end
        {"scripts/beach.arena", "{\r\nmap \"beach\"\r\nlongname \"Beach Landing\"\r\n"
                                "type \"wolfmp wolfsw wolfcp\"\r\ntimelimit 10\r\n"
                                "axisRespawnTime 30\r\nalliedRespawnTime 30\r\n}\r\n"},
        {"scripts/tiny.arena", "{}"}, // too short for deflate to save a byte
        {"sound/empty.wav", ""},
    };
    return kEntries;
}

std::string archiveOf(pk3::ZipTime time = {}, unsigned jobs = 1) {
    std::string bytes;
    pk3::Pk3Writer writer([&bytes](std::string_view part) { bytes += part; }, time, jobs);
    for (const auto& [name, content] : entries()) {
        writer.add(name, content);
    }
    writer.finish();
    EXPECT_EQ(writer.bytesWritten(), bytes.size());
    return bytes;
}

TEST(Pk3Writer, ItsArchiveReadsBackAsTheGameReadsIt) {
    const auto bytes = archiveOf();
    auto [reader, problem] = pk3::openPk3(pk3::archiveInMemory(bytes), pk3::Unzip::retail);
    ASSERT_TRUE(reader) << pk3::describe(problem.value());
    std::vector<std::string> seen;
    std::vector<pk3::ArchiveEntry> listed;
    EXPECT_EQ(reader->forEachEntry([&](const pk3::ArchiveEntry& entry) {
        seen.push_back(std::string(entry.name) + " " + std::to_string(entry.compressionMethod));
        listed.push_back(entry);
    }),
              std::nullopt);
    EXPECT_THAT(seen, ElementsAre("levelshots/beach.jpg 0", "maps/beach.bsp 8", "maps/large.bsp 8",
                                  "music/noise.wav 0", "scripts/beach.arena 8",
                                  "scripts/tiny.arena 0", "sound/empty.wav 0"));
    for (std::size_t index = 0; index < listed.size(); ++index) {
        const auto read = reader->read(listed[index].position, 1 << 20);
        EXPECT_EQ(read.problem, std::nullopt) << seen[index];
        EXPECT_EQ(read.bytes, entries()[index].second) << seen[index];
    }
}

TEST(Pk3Writer, TheSameEntriesGiveTheSameBytesOnAnyThreadsAndTheDateIsTheOneGiven) {
    const auto one = archiveOf();
    EXPECT_EQ(archiveOf(), one);
    for (const unsigned jobs : {2u, 8u}) {
        EXPECT_EQ(archiveOf({}, jobs), one) << jobs << " jobs";
    }
    const auto dated = archiveOf(pk3::zipTimeOf(1700000000)); // 2023-11-14 22:13:20 UTC
    EXPECT_NE(dated, archiveOf());
    // The local header's time and date of the first entry.
    const auto at = [&](std::size_t offset) {
        return static_cast<unsigned>(static_cast<unsigned char>(dated[offset])) |
               static_cast<unsigned>(static_cast<unsigned char>(dated[offset + 1])) << 8;
    };
    EXPECT_EQ(at(10), (22u << 11) | (13u << 5) | 10u);
    EXPECT_EQ(at(12), (43u << 9) | (11u << 5) | 14u);
}

TEST(Pk3Writer, EachRecordStatesTheZipVersionItsMethodNeeds) {
    // APPNOTE 4.4.3: 1.0 extracts a stored entry, 2.0 a deflated one; a reader may refuse an
    // entry that states a version above its own, so neither is stated higher than needed.
    const auto bytes = archiveOf();
    const auto u16 = [&](std::size_t offset) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes.at(offset))) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes.at(offset + 1))) << 8;
    };
    const auto u32 = [&](std::size_t offset) { return u16(offset) | u16(offset + 2) << 16; };
    std::vector<std::string> local, directory;
    std::size_t at = 0;
    while (u32(at) == 0x04034b50) { // the local headers, one after the other
        local.push_back(std::to_string(u16(at + 8)) + " needs " + std::to_string(u16(at + 4)));
        at += 30 + u16(at + 26) + u16(at + 28) + u32(at + 18);
    }
    for (; u32(at) == 0x02014b50; at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32)) {
        directory.push_back(std::to_string(u16(at + 10)) + " needs " + std::to_string(u16(at + 6)));
    }
    EXPECT_EQ(u32(at), 0x06054b50u); // the end record follows the directory
    const auto expected = ElementsAre("0 needs 10", "8 needs 20", "8 needs 20", "0 needs 10",
                                      "8 needs 20", "0 needs 10", "0 needs 10");
    EXPECT_THAT(local, expected);
    EXPECT_THAT(directory, expected);
}

TEST(Pk3Writer, TimesOutsideWhatAZipHoldsAreClamped) {
    // Unix time 0 is in 1970, before the first year a zip can hold, so it becomes midnight on 1
    // January 1980.
    const auto first = pk3::zipTimeOf(0);
    EXPECT_EQ(first.date, (0 << 9) | (1 << 5) | 1);
    EXPECT_EQ(first.time, 0);
    const auto leap = pk3::zipTimeOf(951782400); // 2000-02-29 00:00:00
    EXPECT_EQ(leap.date, (20 << 9) | (2 << 5) | 29);
    // 2^40 seconds lies more than 34,000 years ahead. The year field has seven bits, so the latest
    // date is 31 December of 1980 + 127 = 2107.
    const auto last = pk3::zipTimeOf(std::int64_t{1} << 40);
    EXPECT_EQ(last.date, (127 << 9) | (12 << 5) | 31);
}

#ifndef _WIN32
/// Runs `command`, returns its exit status; skips the test when `tool` is not installed.
int runTool(const std::string& tool, const std::string& command) {
    if (std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) != 0) {
        // The caller takes -1 as "not installed" and goes on to the next tool.
        return -1;
    }
    return std::system((command + " > /dev/null 2>&1").c_str());
}
#endif

TEST(Pk3Writer, OtherZipReadersAcceptItsArchives) {
#ifdef _WIN32
    GTEST_SKIP() << "the zip tools are the Linux build's";
#else
    testsupport::TempFolder folder;
    const auto path = folder.path() / "beach.pk3";
    testsupport::putFile(path, archiveOf(pk3::zipTimeOf(1700000000)));
    const auto quoted = "'" + path.string() + "'";
    // Each command must end with status 0 for a sound archive. Python's testzip() returns None
    // when no entry is bad, so the comparison yields False, which exits as 0.
    const struct {
        std::string tool, command;
    } readers[] = {
        {"unzip", "unzip -t " + quoted},
        {"python3", "python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                    "sys.exit(z.testzip() is not None)\" " +
                        quoted},
        {"7z", "7z t " + quoted},
    };
    // Counts the tools that really ran, so that a machine with none reports a skip, not a pass
    // that checked nothing.
    int ran = 0;
    for (const auto& reader : readers) {
        const int status = runTool(reader.tool, reader.command);
        if (status == -1) {
            continue;
        }
        ++ran;
        EXPECT_EQ(status, 0) << reader.command;
    }
    if (ran == 0) {
        GTEST_SKIP() << "none of unzip, python3 and 7z is installed (scripts/packages.txt)";
    }
#endif
}

TEST(ReplacedFile, TheTargetIsReplacedWholeOrNotAtAll) {
    testsupport::TempFolder folder;
    const auto target = folder.path() / "beach.pk3";
    testsupport::putFile(target, "old");
    {
        // The inner block destroys the object before the target is read, which is how an abandoned
        // run ends.
        pk3::ReplacedFile file(target);
        file.write("half");
        // No commit: the run stopped before the end.
    }
    EXPECT_EQ(testsupport::readBytes(target), "old");
    {
        pk3::ReplacedFile file(target);
        file.write("new ");
        file.write("bytes");
        file.commit();
    }
    EXPECT_EQ(testsupport::readBytes(target), "new bytes");
    std::size_t files = 0;
    // Counts what both the abandoned and the committed run left in the folder.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++files;
    }
    EXPECT_EQ(files, 1u); // no new file left beside it
}

TEST(ReplacedFile, TellsAnArchivePackMadeByItsComment) {
    testsupport::TempFolder folder;
    const auto made = folder.path() / "made.pk3";
    testsupport::putFile(made, archiveOf());
    EXPECT_TRUE(pk3::endsWithZipComment(made, pk3::kPackComment));
    const auto other = folder.path() / "other.pk3";
    // The first entry alone stores 3000 bytes, so a cut at 100 falls inside it and loses the end
    // record with its comment.
    testsupport::putFile(other, archiveOf().substr(0, 100));
    EXPECT_FALSE(pk3::endsWithZipComment(other, pk3::kPackComment));
    EXPECT_FALSE(pk3::endsWithZipComment(folder.path() / "none.pk3", pk3::kPackComment));
}

} // namespace
