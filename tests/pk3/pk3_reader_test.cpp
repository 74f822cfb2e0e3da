// The pk3 reader against crafted archives, each row with what the retail build and iortcw make of
// it: what each lists and what it reads of each arena file, as each build's own unzip code was
// seen to do, compiled and run on the same bytes in the calls its loader makes (FS_LoadZipFile,
// FS_FOpenFileRead, FS_Read). Where a row's verdict comes from the loader's code beyond them, or
// the build's result is undefined, the row says so.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pk3/pk3_reader.hpp"
#include "tests/support/zip_builder.hpp"

namespace {

using pk3::Unzip;
using testsupport::putAt;
using testsupport::ZipBytes;
using testsupport::ZipEntry;
using testsupport::ZipLayout;
using testsupport::zipLayout;

std::string le(std::uint64_t value, int width) {
    std::string bytes;
    for (int i = 0; i < width; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
    return bytes;
}

/// A name or text as the summary shows it: printable ASCII, other bytes as \xNN.
std::string shown(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
            out += c;
        } else {
            const char* digits = "0123456789abcdef";
            out += std::string("\\x") + digits[byte >> 4] + digits[byte & 15];
        }
    }
    return out + "\"";
}

/// The entries whose reading the summary shows, and whose reading readsAlike() compares.
bool isArena(std::string_view name) {
    return name.ends_with(".arena");
}

/// What `build` makes of the archive: "not opened: WHY", or the count of entries it lists, then
/// each arena file it lists with what it reads of it, then why the listing stopped early.
std::string readingOf(const std::string& bytes, Unzip unzip) {
    pk3::Pk3Archive archive(pk3::archiveInMemory(bytes));
    const auto [reader, problem] = archive.reader(unzip);
    if (!reader) {
        return "not opened: " + pk3::describe(*problem);
    }
    struct Arena {
        std::string name;
        std::uint64_t position;
        std::uint64_t size;
    };
    std::vector<Arena> arenas;
    std::size_t count = 0;
    const auto stop = reader->forEachEntry([&](const pk3::ArchiveEntry& entry) {
        ++count;
        if (isArena(entry.name)) {
            arenas.push_back({std::string(entry.name), entry.position, entry.statedSize});
        }
    });
    auto summary = std::to_string(count) + " entries";
    for (const auto& arena : arenas) {
        const auto read = reader->read(arena.position, static_cast<std::size_t>(arena.size));
        summary +=
            ", " + shown(arena.name) +
            (read.problem ? ": " + pk3::describe(*read.problem) : " reads " + shown(read.bytes));
    }
    return stop ? summary + "; stops: " + pk3::describe(*stop) : summary;
}

constexpr char kArena[] = "scripts/good.arena";

/// An arena file among the files of a map, as a packer writes them.
std::vector<ZipEntry> mapEntries(int method = Z_DEFLATED) {
    return {{"maps/good.bsp", "IBSP", method}, {kArena, "good", method}};
}

ZipBytes plain(int method = Z_DEFLATED) {
    return zipLayout(ZipLayout(mapEntries(method)));
}

/// A Zip64 end record of the directory at `offset`, `size` bytes long, of `count` records.
std::string zip64End(std::uint64_t count, std::uint64_t size, std::uint64_t offset) {
    return le(0x06064b50, 4) + le(44, 8) + le(45, 2) + le(45, 2) + le(0, 4) + le(0, 4) +
           le(count, 8) + le(count, 8) + le(size, 8) + le(offset, 8);
}

/// A Zip64 locator pointing at a Zip64 end record at `at`, on one disk of `disks`.
std::string zip64Locator(std::uint64_t at, std::uint32_t disks = 1) {
    return le(0x07064b50, 4) + le(0, 4) + le(at, 8) + le(disks, 4);
}

/// A Zip64 end record and its locator right before the classic end record, as Python's zipfile
/// and Info-ZIP's zip -fz write them; the classic record keeps its fields.
std::string withZip64BeforeEnd(ZipBytes zip) {
    const auto size = zip.end - zip.directory;
    const auto tail = zip64End(zip.central.size(), size, zip.directory) + zip64Locator(zip.end);
    zip.bytes.insert(zip.end, tail);
    return zip.bytes;
}

/// Entries named e/00000 and on, empty and stored, then the arena file.
ZipBytes manyEntries(std::size_t count, std::uint16_t endCount) {
    ZipLayout layout;
    for (std::size_t i = 0; i < count; ++i) {
        auto name = std::to_string(i);
        layout.entries.push_back({"e/" + std::string(5 - name.size(), '0') + name, "", 0});
    }
    layout.entries.push_back({kArena, "good", 0});
    layout.endCount = endCount;
    return zipLayout(layout);
}

/// Info-ZIP's extended timestamp and Unix owner blocks: longer in the local header.
const std::string kInfoZipLocal = std::string("UT\x09\x00\x03", 5) + le(1700000000, 4) +
                                  le(1700000000, 4) + std::string("ux\x0b\x00\x01\x04", 6) +
                                  le(1000, 4) + std::string("\x04", 1) + le(1000, 4);
const std::string kInfoZipCentral = std::string("UT\x05\x00\x03", 5) + le(1700000000, 4) +
                                    std::string("ux\x0b\x00\x01\x04", 6) + le(1000, 4) +
                                    std::string("\x04", 1) + le(1000, 4);
/// The NTFS times block 7-Zip and Windows' own zip folders write.
const std::string kNtfsTimes = le(0x000a, 2) + le(32, 2) + le(0, 4) + le(1, 2) + le(24, 2) +
                               le(133000000000000000ull, 8) + le(133000000000000000ull, 8) +
                               le(133000000000000000ull, 8);

struct Case {
    const char* name;
    std::function<std::string()> bytes;
    std::string retail;
    std::string iortcw;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const std::string kReads = R"(2 entries, "scripts/good.arena" reads "good")";
const std::string kJumpsBack =
    "1 entries; stops: the retail build reckons its position in 32 bits, and a 16-bit length of "
    "32768 or more before it, which it reads as negative, sends it past 2 GiB, where fseek "
    "refuses to go";
const std::string kLocalHeaderFails = "2 entries, \"scripts/good.arena\": its local header is "
                                      "missing or does not match its directory record";

/// The archive of mapEntries() with `change` made to its second entry, the arena file.
std::function<std::string()> withArena(std::function<void(ZipEntry&)> change,
                                       int method = Z_DEFLATED) {
    return [change, method] {
        auto entries = mapEntries(method);
        change(entries[1]);
        return zipLayout(ZipLayout(entries)).bytes;
    };
}

/// The archive of mapEntries() with `change` made to its bytes afterwards.
std::function<std::string()> patched(std::function<void(ZipBytes&)> change,
                                     int method = Z_DEFLATED) {
    return [change, method] {
        auto zip = plain(method);
        change(zip);
        return zip.bytes;
    };
}

/// mapEntries() with an end record that counts `count` entries.
std::function<std::string()> counted(std::uint16_t count) {
    return [count] {
        ZipLayout layout(mapEntries());
        layout.endCount = count;
        return zipLayout(layout).bytes;
    };
}

/// What the retail build does with an end record counting 32768 or more.
std::string crashes(int count) {
    return "not opened: its end record counts " + std::to_string(count) +
           " entries; the retail build reads 32768 or more as a negative count and crashes "
           "loading the archive (FS_LoadZipFile)";
}

const std::string kReadsThenStops = kReads + "; stops: its directory is damaged";

/// The stored arena file of mapEntries() claiming `packedSize` packed bytes, with 20000 bytes of
/// another entry after its own.
std::function<std::string()> storedClaiming(std::uint32_t packedSize) {
    return [packedSize] {
        ZipLayout layout(mapEntries(0));
        layout.entries.push_back({"sound/fill.wav", std::string(20000, 's'), 0});
        auto zip = zipLayout(layout);
        putAt(zip.bytes, zip.central[1] + 20, packedSize, 4);
        putAt(zip.bytes, zip.local[1] + 18, packedSize, 4);
        return zip.bytes;
    };
}

const std::vector<Case> kCases = {
    {"deflated", [] { return plain().bytes; }, kReads, kReads},
    {"stored", [] { return plain(0).bytes; }, kReads, kReads},
    // Extra fields as packers write them.
    {"info_zip_extra_fields", withArena([](ZipEntry& e) {
         e.localExtra = kInfoZipLocal;
         e.centralExtra = kInfoZipCentral;
     }),
     kReads, kReads},
    {"ntfs_times_extra_field", withArena([](ZipEntry& e) {
         e.localExtra = kNtfsTimes;
         e.centralExtra = kNtfsTimes;
     }),
     kReads, kReads},
    {"extra_block_longer_than_its_field",
     withArena([](ZipEntry& e) { e.centralExtra = std::string("\x99\x99\xff\xff", 4); }), kReads,
     kReads},
    {"extra_block_longer_than_its_field_before_the_arena",
     [] {
         auto entries = mapEntries();
         entries[0].centralExtra = std::string("\x99\x99\xff\xff", 4);
         return zipLayout(ZipLayout(entries)).bytes;
     },
     kReads, kReads},
    {"extra_field_of_half_a_block_header",
     withArena([](ZipEntry& e) { e.centralExtra = std::string("\x99\x99", 2); }), kReads, kReads},
    {"data_descriptor_deflated", withArena([](ZipEntry& e) { e.dataDescriptor = true; }), kReads,
     kReads},
    {"data_descriptor_stored", withArena([](ZipEntry& e) { e.dataDescriptor = true; }, 0), kReads,
     kReads},
    {"bytes_before_the_archive",
     [] {
         ZipLayout layout(mapEntries());
         layout.before = std::string(1000, 'x');
         return zipLayout(layout).bytes;
     },
     kReads, kReads},
    {"archive_comment",
     [] {
         ZipLayout layout(mapEntries());
         layout.comment = "made by hand";
         return zipLayout(layout).bytes;
     },
     kReads, kReads},
    // Names with a NUL: the loader's buffer ends there.
    {"nul_then_junk_in_name",
     withArena([](ZipEntry& e) { e.name = std::string("scripts/good.arena\0junk", 23); }), kReads,
     kReads},
    {"nul_then_a_climb_in_name",
     withArena([](ZipEntry& e) { e.name = std::string("scripts/good.arena\0/../x", 24); }), kReads,
     kReads},
    {"nul_then_300_bytes_in_name",
     withArena([](ZipEntry& e) { e.name = std::string(kArena) + '\0' + std::string(300, 'x'); }),
     kReads, kReads},
    // The end record's count.
    {"count_0", counted(0), "0 entries", "0 entries"},
    {"count_1_of_2", counted(1), "1 entries", "1 entries"},
    {"count_3_of_2", counted(3), kReadsThenStops, kReadsThenStops},
    // The retail build lists these, then sizes its tables by the count it sign-extended: the
    // sizes wrap to negative ints, and Z_Malloc's clearing of about 4 GiB crashes the game.
    {"count_0x8000_of_2", counted(0x8000), crashes(32768), kReadsThenStops},
    {"count_0xffff_of_2", counted(0xffff), crashes(65535), kReadsThenStops},
    {"count_0xffff_of_70004", [] { return manyEntries(70003, 0xffff).bytes; }, crashes(65535),
     "65535 entries"},
    {"count_40001_of_40001", [] { return manyEntries(40000, 40001).bytes; }, crashes(40001),
     "40001 entries, \"scripts/good.arena\" reads \"good\""},
    {"python_zip64_of_70004", [] { return withZip64BeforeEnd(manyEntries(70003, 0xffff)); },
     crashes(65535), "70004 entries, \"scripts/good.arena\" reads \"good\""},
    // 16-bit lengths of 32768 or more before the arena's record.
    {"comment_of_32768_before_the_arena",
     [] {
         auto entries = mapEntries();
         entries[0].comment = std::string(32768, 'c');
         return zipLayout(ZipLayout(entries)).bytes;
     },
     kJumpsBack, kReads},
    {"extra_field_of_32768_before_the_arena",
     [] {
         auto entries = mapEntries();
         entries[0].centralExtra = le(0x9999, 2) + le(32764, 2) + std::string(32764, 'e');
         return zipLayout(ZipLayout(entries)).bytes;
     },
     kJumpsBack, kReads},
    // Zip64 end records, where packers put them and where they do not.
    {"zip64_end_before_the_end_record", [] { return withZip64BeforeEnd(plain()); },
     "0 entries; stops: its directory is damaged", kReads},
    {"zip64_end_of_classic_fields_0xffff",
     [] {
         auto zip = plain();
         putAt(zip.bytes, zip.end + 8, 0xffff, 2);
         putAt(zip.bytes, zip.end + 10, 0xffff, 2);
         putAt(zip.bytes, zip.end + 12, 0xffffffff, 4);
         putAt(zip.bytes, zip.end + 16, 0xffffffff, 4);
         return withZip64BeforeEnd(zip);
     },
     "not opened: not a zip archive, or its directory is damaged", kReads},
    // Info-ZIP's zip -fz: the Zip64 records, and the classic end record's offset 0xffffffff.
    // The retail build's unzip.c (its long 32 bits) adds the offset to the directory's place
    // and finds no record there; iortcw's takes the Zip64 end record.
    {"info_zip_forced_zip64",
     [] {
         auto zip = plain();
         putAt(zip.bytes, zip.end + 16, 0xffffffff, 4);
         return withZip64BeforeEnd(zip);
     },
     "0 entries; stops: its directory is damaged", kReads},
    {"zip64_directory_beside_a_classic_one",
     [] {
         // A classic directory of a bad arena, then a Zip64 end record of a directory of a good
         // one, and the locator in the archive's comment.
         auto bad = mapEntries();
         bad[1].content = "bad!";
         auto zip = zipLayout(ZipLayout(bad));
         const auto good = zipLayout(ZipLayout(mapEntries()));
         const auto goodAt = zip.bytes.size();
         auto comment = good.bytes.substr(0, good.end);
         const auto directoryAt = goodAt + good.directory;
         const auto endAt = goodAt + comment.size();
         comment += zip64End(2, good.end - good.directory, directoryAt) + zip64Locator(endAt);
         // The good archive's local offsets count from its own start.
         for (std::size_t i = 0; i < good.central.size(); ++i) {
             putAt(comment, good.central[i] + 42, goodAt + good.local[i], 4);
         }
         putAt(zip.bytes, zip.end + 20, comment.size(), 2);
         return zip.bytes + comment;
     },
     "2 entries, \"scripts/good.arena\" reads \"bad!\"", kReads},
    {"zip64_locator_of_0_disks",
     [] {
         auto zip = plain();
         const auto size = zip.end - zip.directory;
         zip.bytes.insert(zip.end, zip64End(2, size, zip.directory) + zip64Locator(zip.end, 0));
         return zip.bytes;
     },
     "0 entries; stops: its directory is damaged", "0 entries; stops: its directory is damaged"},
    {"zip64_end_alone",
     [] {
         auto zip = plain();
         const auto size = zip.end - zip.directory;
         return zip.bytes.substr(0, zip.end) + zip64End(2, size, zip.directory) +
                zip64Locator(zip.end);
     },
     "not opened: not a zip archive, or its directory is damaged", kReads},
    {"local_sizes_0xffffffff",
     [] {
         // What Python's zipfile writes with force_zip64: the local sizes in a Zip64 block.
         auto entries = mapEntries();
         const auto packed = testsupport::detail::deflated(entries[1].content);
         entries[1].localExtra = le(1, 2) + le(16, 2) + le(4, 8) + le(packed.size(), 8);
         auto zip = zipLayout(ZipLayout(entries));
         putAt(zip.bytes, zip.local[1] + 18, 0xffffffff, 4);
         putAt(zip.bytes, zip.local[1] + 22, 0xffffffff, 4);
         return zip.bytes;
     },
     kLocalHeaderFails, kReads},
    // The local header against its record.
    {"local_name_length_differs",
     patched([](ZipBytes& zip) { putAt(zip.bytes, zip.local[1] + 26, 17, 2); }), kLocalHeaderFails,
     kLocalHeaderFails},
    {"local_method_differs",
     patched([](ZipBytes& zip) { putAt(zip.bytes, zip.local[1] + 8, 0, 2); }), kLocalHeaderFails,
     kLocalHeaderFails},
    {"local_checksum_differs",
     patched([](ZipBytes& zip) { putAt(zip.bytes, zip.local[1] + 14, 1, 4); }), kLocalHeaderFails,
     kLocalHeaderFails},
    {"local_header_missing",
     patched([](ZipBytes& zip) { putAt(zip.bytes, zip.central[1] + 42, 3, 4); }), kLocalHeaderFails,
     kLocalHeaderFails},
    // Packed data.
    // The retail build's stored copy makes no progress once its packed bytes are used up: run,
    // its read of this entry never returned.
    {"stored_packed_size_short",
     patched(
         [](ZipBytes& zip) {
             putAt(zip.bytes, zip.central[1] + 20, 2, 4);
             putAt(zip.bytes, zip.local[1] + 18, 2, 4);
         },
         0),
     "2 entries, \"scripts/good.arena\": its stored bytes end before its stated size, and the "
     "retail build's unzip code waits for the rest forever: the game hangs",
     "2 entries, \"scripts/good.arena\" reads \"go\""},
    {"stored_packed_size_40000_of_20000", storedClaiming(40000),
     "3 entries, \"scripts/good.arena\": the file ends inside it",
     "3 entries, \"scripts/good.arena\" reads \"good\""},
    {"stored_packed_size_70000_of_20000", storedClaiming(70000),
     "3 entries, \"scripts/good.arena\": the file ends inside it",
     "3 entries, \"scripts/good.arena\" reads \"good\""},
    {"stored_past_the_end_of_the_file",
     patched(
         [](ZipBytes& zip) {
             putAt(zip.bytes, zip.central[1] + 20, 1000000, 4);
             putAt(zip.bytes, zip.local[1] + 18, 1000000, 4);
         },
         0),
     "2 entries, \"scripts/good.arena\": the file ends inside it",
     "2 entries, \"scripts/good.arena\": the file ends inside it"},
    {"deflate_damaged",
     withArena([](ZipEntry& e) { e.packed = std::string("\xff\xff\xff\xff", 4); }),
     "2 entries, \"scripts/good.arena\": its deflated data is damaged",
     "2 entries, \"scripts/good.arena\": its deflated data is damaged"},
    {"deflate_cut_short", withArena([](ZipEntry& e) {
         e.content = std::string(3000, 'a') + "good";
         e.packed = testsupport::detail::deflated(e.content).substr(0, 5);
     }),
     "2 entries, \"scripts/good.arena\": its deflated data ends before its stated size",
     "2 entries, \"scripts/good.arena\": its deflated data ends before its stated size"},
    {"bzip2_method", withArena([](ZipEntry& e) {
         e.method = 12;
         e.content = "BZh9raw";
     }),
     kLocalHeaderFails, "2 entries, \"scripts/good.arena\" reads \"BZh9raw\""},
    {"lzma_method", withArena([](ZipEntry& e) {
         e.method = 14;
         e.content = "raw";
     }),
     kLocalHeaderFails, kLocalHeaderFails},
    // The end record.
    // A field the file ends inside: iortcw's reads there repeat the last byte they got.
    {"end_record_cut_in_its_comment_length",
     patched([](ZipBytes& zip) { zip.bytes.resize(zip.bytes.size() - 1); }), kReads, kReads},
    // The retail build's unzlocal_getLong leaves in the offset's missing byte what its read of
    // the directory size put there; iortcw repeats the last byte it read.
    {"end_record_cut_in_its_offset",
     patched([](ZipBytes& zip) { zip.bytes.resize(zip.bytes.size() - 3); }), kReads, kReads},
    {"end_record_at_the_far_end_of_the_search",
     [] {
         auto zip = plain();
         zip.bytes.append(0xffff - (zip.bytes.size() - zip.end), 'c');
         return zip.bytes;
     },
     kReads, kReads},
    {"end_record_beyond_the_search",
     [] {
         auto zip = plain();
         zip.bytes.append(0x10000 - (zip.bytes.size() - zip.end), 'c');
         return zip.bytes;
     },
     "not opened: not a zip archive, or its directory is damaged",
     "not opened: not a zip archive, or its directory is damaged"},
};

class Pk3ReaderTest : public ::testing::TestWithParam<Case> {};

TEST_P(Pk3ReaderTest, ReadsAsEachBuild) {
    const auto& row = GetParam();
    const auto bytes = row.bytes();
    EXPECT_EQ(readingOf(bytes, Unzip::retail), row.retail) << "the retail build";
    EXPECT_EQ(readingOf(bytes, Unzip::minizip), row.iortcw) << "iortcw";
    // One check holds for both only where they read alike.
    EXPECT_EQ(pk3::Pk3Archive(pk3::archiveInMemory(bytes)).readsAlike(isArena),
              row.retail == row.iortcw);
}

INSTANTIATE_TEST_SUITE_P(Archives, Pk3ReaderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

/// The bytes read of the entry at `index`, at most `limit` of them, or why they could not be.
std::string firstBytes(const std::string& bytes, Unzip unzip, std::size_t index,
                       std::size_t limit) {
    const auto reader = pk3::openPk3(pk3::archiveInMemory(bytes), unzip).reader;
    std::uint64_t position = 0;
    std::size_t at = 0;
    reader->forEachEntry([&](const pk3::ArchiveEntry& entry) {
        position = at++ == index ? entry.position : position;
    });
    const auto read = reader->read(position, limit);
    return read.problem ? "problem: " + pk3::describe(*read.problem) : read.bytes;
}

// An entry's first bytes (a map's header) are read as far as they go, yet fail where the game's
// read of its first block would: the file ending inside that block fails the retail build's
// 64 KiB read, not iortcw's of 16 KiB.
TEST(Pk3ReaderFirstBytes, ReadAsFarAsNeededWithTheGamesBlocks) {
    // Bytes that do not pack well, so the packed map is longer than a block.
    std::mt19937 noise(1);
    std::string map(300000, '\0');
    for (auto& byte : map) {
        byte = static_cast<char>(noise() >> 24);
    }
    const auto packed = zipLayout(ZipLayout({{"maps/big.bsp", map}})).bytes;
    for (const auto unzip : {Unzip::retail, Unzip::minizip}) {
        EXPECT_EQ(firstBytes(packed, unzip, 0, 152), map.substr(0, 152));
        EXPECT_EQ(firstBytes(packed, unzip, 0, map.size()), map);
    }
    const auto claiming = storedClaiming(40000)();
    EXPECT_EQ(firstBytes(claiming, Unzip::retail, 1, 2), "problem: the file ends inside it");
    EXPECT_EQ(firstBytes(claiming, Unzip::minizip, 1, 2), "go");
}

// The builds are compared on the entries the caller names alone: a map the two unzip codes read
// otherwise leaves an archive whose arena files they read alike.
TEST(Pk3ReaderAlike, ComparesTheEntriesItIsAskedAbout) {
    ZipLayout layout(mapEntries(0));
    layout.entries.push_back({"sound/fill.wav", std::string(20000, 's'), 0});
    auto zip = zipLayout(layout);
    // The map claims more stored bytes than the file holds past it: the retail build's block of
    // 64 KiB runs past the end, iortcw's of 16 KiB does not.
    putAt(zip.bytes, zip.central[0] + 20, 40000, 4);
    putAt(zip.bytes, zip.local[0] + 18, 40000, 4);
    pk3::Pk3Archive archive(pk3::archiveInMemory(zip.bytes));
    EXPECT_TRUE(archive.readsAlike(isArena));
    EXPECT_FALSE(archive.readsAlike([](std::string_view name) { return name.ends_with(".bsp"); }));
}

} // namespace
