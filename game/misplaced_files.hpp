#pragma once
// The files of an archive that stand where the game does not look for them, and where they
// belong: what a map maker most likely meant by an arena file saved with Notepad's ".txt" or put
// in the wrong folder, a map in map/ and a levelshot in levelshot/, and the metadata macOS adds
// to a zip. The game reads none of these; the findings say which file is there and the fix.
// Standard C++ only.

#include <optional>
#include <string>
#include <string_view>

#include "arena/arena.hpp"
#include "base/ascii_case.hpp"
#include "game/entry_name.hpp"

namespace game {
struct Diagnostic; // game/diagnostic.hpp: the file-name rules here are read where no finding is
}

namespace game::misplaced {

/// What Notepad's Save As adds to a name unless "All files" is chosen.
inline constexpr std::string_view kNotepadExtension = ".txt";

/// True for an arena file Notepad saved with its ".txt" added: ".arena.txt", in any letter case.
/// The menu lists none; the checks name each with its right name.
inline bool isArenaSavedAsText(std::string_view name) {
    return base::endsWithIgnoringCase(name, kNotepadExtension) &&
           base::endsWithIgnoringCase(name.substr(0, name.size() - kNotepadExtension.size()),
                                      arena::kArenaExtension);
}

// Each takes an entry's name as the game sees it (paths::untilNul), in any letter case and with
// either separator, or the name taken apart once (EntryName), which the pass over a directory
// hands every check; none makes a key of its own for the many entries (textures, sounds) that
// are none of these.

/// Whether an entry is macOS metadata: anything below "__MACOSX/", a ".DS_Store" file, or a
/// Finder "._" file (AppleDouble) anywhere.
bool isMacMetadata(const EntryName& entry);
bool isMacMetadata(std::string_view name);

/// Whether `bytes` start as an AppleDouble file does (the magic number 0x00051607): a "._" file
/// that holds Finder's metadata, not what its name says.
bool isAppleDouble(std::string_view bytes);

/// For an entry the menu does not list as an arena file but whose name says it is one (it ends
/// in ".arena" or ".arena.txt", in any letter case): why the menu does not list it and where to
/// put it, as one clause ("the name ends in .txt ...: rename it to scripts/x.arena"). Nothing for
/// any other entry.
std::optional<std::string> arenaFileFix(const EntryName& entry);

/// The map an arena file that arenaFileFix() names is most likely of: its file name less
/// ".arena" or ".arena.txt", lowered, as the window and rtcw-arena write name it.
std::string arenaFileMap(std::string_view name);

/// The map a `.bsp` entry outside maps/ would be if it were there (its file name less ".bsp",
/// lowered), or nothing for any other entry.
std::optional<std::string> strayBspMap(const EntryName& entry);

/// The map a picture outside levelshots/ would be the levelshot of, for a picture in a
/// folder whose name is close to it ("levelshot/", "levelshots/<folder>/") or at the top of the
/// archive: its file name less its extension, lowered. Nothing for any other entry.
std::optional<std::string> strayLevelshotMap(const EntryName& entry);

/// The command that zips the files of the current folder into `../<pk3Name>` without what macOS
/// adds (a plain `zip -X -r` keeps .DS_Store and ._ files), as a shell takes it.
std::string zipWithoutMacMetadata(std::string_view pk3Name);

/// The kind of archive `head` (a file's first 512 bytes, or all of a shorter one) starts as when
/// it is none the game reads: "RAR", "7-Zip", "gzip", "bzip2", "xz" or "tar", told by their
/// signatures. Nothing for a zip or anything else.
std::optional<std::string_view> otherArchiveKind(std::string_view head);

/// The finding (AR330) of a pk3 that is an archive of `kind` (one otherArchiveKind() names):
/// the game passes over it, and the fix is to pack its files again as a zip.
Diagnostic otherArchiveFinding(std::string_view kind);

} // namespace game::misplaced
