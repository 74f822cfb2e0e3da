/*
 * Builds small trees in a temporary folder and compares the order in which they are walked, either
 * by calling cli::walkFolder directly or through the `check` command run in-process. The files
 * checked hold an arena with an error, so a file that was reached is named in the output, and
 * where it is named shows its turn. Where the system is not Windows, further tests cover missing
 * rights, symbolic links and a tree whose paths exceed PATH_MAX. Their helpers bring output back
 * from a child process through a pipe, and make and remove the deep tree by descriptor.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cli/folder_handle.hpp"
#include "cli/folder_walk.hpp"
#include "tests/cli/cli_run.hpp"
#include "tests/support/temp_folder.hpp"

#ifndef _WIN32
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using testsupport::runCli;

const std::string kBroken = "map beach\n"; // an error on line 1 wherever it is found

class FolderWalk : public ::testing::Test {
  protected:
    // Makes the parent folders as needed and returns the path with the system's own separators, as
    // it is later looked for in printed text. The stream is a temporary that closes at the end of
    // its statement, so the bytes are in the file before the path is returned.
    std::string put(const std::string& name, const std::string& bytes = kBroken) const {
        const auto path = (folder.path() / name).make_preferred();
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    /// Where each path is first named in `text`, failing for one that is not.
    static std::vector<std::size_t> positions(const std::string& text,
                                              const std::vector<std::string>& paths) {
        std::vector<std::size_t> found;
        for (const auto& path : paths) {
            // The colon ends the match, so a path that only begins a longer one is not taken for
            // it. A path that is missing still adds its npos, which keeps one position per path
            // and lets callers index the result.
            found.push_back(text.find(path + ":"));
            EXPECT_NE(found.back(), std::string::npos) << path << " not in:\n" << text;
        }
        return found;
    }

    // GoogleTest constructs the fixture anew for each test, so no test sees the files of another.
    testsupport::TempFolder folder;
};

TEST_F(FolderWalk, HandsOverEachFoldersOwnArenaSourcesSortedThenWalksItsSubfolders) {
    put("maps/b.pk3", "");
    put("maps/A.ARENA");
    put("maps/notes.txt");
    put("maps/sub/x.arena");
    put("maps/sub/deeper/y.Arena");
    put("maps/a/z.arena");
    fs::create_directories(folder.path() / "maps/empty");
#ifndef _WIN32
    fs::create_directory_symlink("..", folder.path() / "maps/sub/loop"); // never followed
    fs::create_symlink("../A.ARENA", folder.path() / "maps/sub/link.arena");
#endif
    std::vector<std::pair<fs::path, std::vector<std::string>>> visited;
    std::vector<std::string> problems;
    const auto root = folder.path() / "maps";
    cli::walkFolder(
        root,
        [&](const cli::WalkedFolder& found) {
            visited.emplace_back(found.path(), found.files());
            EXPECT_EQ(found.name(), base::displayPath(found.path().filename()));
            for (const auto& name : found.files()) {
                // A bare name is enough, as the walked folder opens it relative to itself. On
                // POSIX this includes link.arena, a link to a file in the folder above.
                EXPECT_GE(found.open(name).descriptor(), 0) << name;
            }
        },
        [&](const pk3::ReadError& error) { problems.push_back(error.what()); });
    // notes.txt is left out as no arena source, while the folder without files is still handed
    // over, with an empty list. The link to a file is listed like a file, but the link to a
    // folder, loop, gets no visit.
    const std::vector<std::pair<fs::path, std::vector<std::string>>> expected = {
        {root, {"A.ARENA", "b.pk3"}},
        {root / "a", {"z.arena"}},
        {root / "empty", {}},
#ifdef _WIN32
        {root / "sub", {"x.arena"}},
#else
        {root / "sub", {"link.arena", "x.arena"}},
#endif
        {root / "sub" / "deeper", {"y.Arena"}},
    };
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(problems, std::vector<std::string>{});
}

TEST_F(FolderWalk, CheckReportsAFoldersFilesBeforeThoseOfItsSubfolders) {
    // The names are chosen so that sorting whole paths would fail: maps/a/first.arena sorts before
    // maps/zz.arena, yet zz.arena has to come first as the folder's own file.
    const auto top = put("maps/zz.arena");
    const auto below = put("maps/a/first.arena");
    const auto run = runCli({"check", (folder.path() / "maps").string()});
    EXPECT_EQ(run.status, 1) << run.err;
    const auto at = positions(run.out, {top, below});
    EXPECT_LT(at[0], at[1]) << run.out;
}

#ifndef _WIN32

/// The command line run as the user nobody when the tests run as root, who reads every folder
/// whatever its mode; unset when the rights cannot be given up.
std::optional<testsupport::CliRun> runCliUnprivileged(const std::vector<std::string>& arguments) {
    if (::geteuid() != 0) {
        return runCli(arguments);
    }
    // Carries the child's output back, since what a forked process writes into its own strings is
    // not seen by its parent.
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        constexpr gid_t kNobody = 65534;
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. It happens in the child, so the test process keeps its rights. Exit codes from
        // 100 up mark a failure of this helper, apart from the command line's own statuses.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(100);
        }
        const auto run = runCli(arguments);
        // The length of the output goes first so that the two texts can be parted again: "ab"
        // printed and "c" as the error text travel as "2\nabc".
        const auto message = std::to_string(run.out.size()) + "\n" + run.out + run.err;
        // A write to a pipe may take fewer bytes than it was given, so the rest is sent until
        // nothing is left.
        for (std::size_t sent = 0; sent < message.size();) {
            const auto wrote = ::write(pipe[1], message.data() + sent, message.size() - sent);
            if (wrote <= 0) {
                ::_exit(101);
            }
            sent += static_cast<std::size_t>(wrote);
        }
        ::_exit(run.status);
    }
    ::close(pipe[1]);
    // The parent has closed its own writing end, without which read would never report the end. It
    // reads everything before waiting: a child whose message is larger than the pipe holds blocks
    // in write, and would never exit if the parent waited first.
    std::string message;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        message.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) >= 100) {
        return std::nullopt;
    }
    // Only the first newline is the separator; later ones belong to the output. In "2\nabc" it is
    // at 1, so two characters from 2 on are the output, "ab", and the rest from 4 on is the error
    // text, "c".
    const auto newline = message.find('\n');
    const auto outSize = std::stoul(message.substr(0, newline));
    return testsupport::CliRun{WEXITSTATUS(status), message.substr(newline + 1, outSize),
                               message.substr(newline + 1 + outSize)};
}

TEST_F(FolderWalk, UnreadableFolderOrFileIsReportedAndEveryReadableOneChecked) {
    const auto before = put("maps/a/x.arena");
    const auto secret = put("maps/b/secret.arena");
    const auto after = put("maps/z/y.arena");
    const auto locked = folder.path() / "maps" / "m";
    fs::create_directories(locked / "inside");
    put("maps/m/inside/hidden.arena");
    fs::permissions(locked, fs::perms::owner_all);
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    const auto run = runCliUnprivileged({"check", (folder.path() / "maps").string()});
    if (!run) {
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    }
    // Something unreadable gives status 2, although the two files with errors would alone give 1.
    EXPECT_EQ(run->status, 2);
    EXPECT_EQ(run->err, "rtcw-arena: cannot read " + secret + ": Permission denied\n" +
                            "rtcw-arena: cannot read " + locked.string() + ": Permission denied\n");
    const auto at = positions(run->out, {before, after});
    EXPECT_LT(at[0], at[1]);
    // x.arena and y.arena are the files checked, with one error each. The unreadable ones are
    // secret.arena and the folder m, which counts once; hidden.arena below it is never seen and so
    // not counted.
    EXPECT_NE(run->out.find("2 arena files checked: 2 errors, 0 warnings, 2 unreadable"),
              std::string::npos)
        << run->out;
}

/// A chain of `levels` folders called `name` below `parent`, made one level at a time by
/// descriptor since its whole path is longer than the system takes; `file` goes into the
/// bottom one and `middle` into the one halfway.
void makeDeepChain(int parent, int levels, const std::string& name, const std::string& middle,
                   const std::string& file) {
    // A duplicate, so that the loop can close the folder it leaves at each step while the caller's
    // descriptor stays open.
    int folder = ::dup(parent);
    for (int level = 0; level < levels; ++level) {
        ASSERT_EQ(::mkdirat(folder, name.c_str(), 0755), 0) << std::strerror(errno);
        const int below = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(folder);
        folder = below;
        // With 120 levels, `middle` goes in at level 60 and `file` at level 119.
        if (level == levels / 2 || level == levels - 1) {
            const auto& placed = level == levels - 1 ? file : middle;
            const int out = ::openat(folder, placed.c_str(), O_WRONLY | O_CREAT, 0644);
            ASSERT_EQ(::write(out, kBroken.data(), kBroken.size()),
                      static_cast<ssize_t>(kBroken.size()));
            ::close(out);
        }
    }
    ::close(folder);
}

/// Removes everything below `folder` by descriptor, where a path would be too long to name it.
void removeBelow(int folder) {
    // closedir also closes the descriptor that fdopendir was given, so it gets a duplicate and
    // `folder` stays usable for openat and unlinkat below.
    DIR* entries = ::fdopendir(::dup(folder));
    // Names are gathered before anything is removed, since removing entries during a readdir loop
    // leaves open what it still returns.
    std::vector<std::pair<std::string, bool>> names;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name, entry->d_type == DT_DIR);
        }
    }
    ::closedir(entries);
    for (const auto& [name, isFolder] : names) {
        if (isFolder) {
            const int below = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
            // A folder has to be empty before AT_REMOVEDIR takes it, so its contents go first.
            removeBelow(below);
            ::close(below);
        }
        ::unlinkat(folder, name.c_str(), isFolder ? AT_REMOVEDIR : 0);
    }
}

TEST_F(FolderWalk, OpensBelowAFolderFollowingLinksOnlyInsideIt) {
    const auto root = folder.path() / "root";
    put("outside.txt", "outside");
    put("root/textures/real.tga", "real");
    fs::create_directories(root / "sound");
    fs::create_symlink("../textures/real.tga", root / "sound/inside.wav");
    fs::create_symlink(fs::canonical(root) / "textures", root / "absolute");
    fs::create_symlink("../../outside.txt", root / "sound/out.wav");
    fs::create_symlink(folder.path(), root / "up");
    fs::create_symlink("loop.wav", root / "sound/loop.wav");
    struct Case {
        const char* below;
        const char* bytes;  // what is read, or empty for an error
        const char* reason; // the error's reason
    };
    const Case cases[] = {
        {"textures/real.tga", "real", ""},
        {"sound/inside.wav", "real", ""},
        {"absolute/real.tga", "real", ""},
        {"sound/../textures/real.tga", "real", ""},
        {"sound/out.wav", "",
         "it is a symbolic link to ../../outside.txt, which leads out of the root"},
        {"up/outside.txt", "", "up on the way is a symbolic link to ", /* the temporary folder */},
        {"../outside.txt", "", "its name leads out of the root"},
        {"sound/loop.wav", "", "Too many levels of symbolic links"},
        {"sound/none.wav", "", "No such file or directory"},
    };
    const auto handle = cli::FolderHandle::open(root);
    for (const auto& c : cases) {
        try {
            std::string room;
            const auto file = handle.openBelow(c.below, c.below);
            EXPECT_EQ(std::string(pk3::readAtMost(file, 100, c.below, room)), c.bytes) << c.below;
        } catch (const pk3::ReadError& error) {
            EXPECT_EQ(std::string(c.bytes), "") << c.below << ": " << error.what();
            // Only as much as the case gives is compared, which lets the reason for `up` stop
            // before the temporary folder's path, different on each run.
            EXPECT_EQ(error.reason().substr(0, std::strlen(c.reason)), c.reason) << c.below;
            // Leading out of the root is a fault of its own, told apart from a link loop or a
            // missing file. The case of `up` is recognised by its beginning, as its text is cut
            // before the words looked for.
            EXPECT_EQ(error.fault() == pk3::ReadFault::outsideRoot,
                      std::string(c.reason).find("out of the root") != std::string::npos ||
                          std::string(c.reason).starts_with("up on"))
                << c.below;
        }
    }
}

TEST_F(FolderWalk, TreeDeeperThanTheLongestPathIsWalkedWholeAndLeftInOrder) {
    constexpr int kLevels = 120; // well past the folders the walk holds open at once
    // Each level adds 51 bytes with its separator, so 120 levels come to 6120, past the 4096 of
    // Linux's PATH_MAX.
    const std::string name(50, 'd');
    const auto top = put("maps/a.arena");
    const auto after = put("maps/next/after.arena");
    const int maps = ::open((folder.path() / "maps").c_str(), O_RDONLY | O_DIRECTORY);
    makeDeepChain(maps, kLevels, name, "middle.arena", "bottom.arena");
    // This path is only text to look for in the output; the system would refuse to open it.
    std::string bottom = (folder.path() / "maps").string();
    for (int level = 0; level < kLevels; ++level) {
        bottom += "/" + name;
    }
    bottom += "/bottom.arena";
    ASSERT_GT(bottom.size(), static_cast<std::size_t>(PATH_MAX));

    const auto run = runCli({"check", (folder.path() / "maps").string()});
    // Empties maps, the two ordinary files included. The checks that follow need only the printed
    // text and the paths kept as strings.
    removeBelow(maps);
    ::close(maps);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    // The order shows that the walk goes down the whole chain and then comes back up to maps/next.
    // middle.arena is looked for by the end of its path alone.
    const auto at = positions(run.out, {top, "/middle.arena", bottom, after});
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << run.out;
    EXPECT_NE(run.out.find("4 arena files checked: 4 errors"), std::string::npos) << run.out;
}

#endif

} // namespace
