#include "game/file_name_checks.hpp"

#include "arena/arena.hpp"
#include "base/ascii_case.hpp"
#include "game/misplaced_files.hpp"

namespace game {
void checkFileName(const ArenaSource& source, std::vector<Diagnostic>& out) {
    const auto& name = source.fileName;
    if (name.empty()) {
        return;
    }
    // The game's file list takes the extension in any letter case (FS_GetFileList).
    if (!base::endsWithIgnoringCase(name, arena::kArenaExtension)) {
        // Notepad's Save As adds ".txt" to any name unless "All files" is chosen.
        const auto notepad = misplaced::isArenaSavedAsText(name);
        out.push_back(finding(
            rule("AR114"), 0,
            "the file's name does not end in \".arena\": the game's menu lists scripts/*.arena "
            "only and never reads this file" +
                (notepad ? "; rename it to " +
                               name.substr(0, name.size() - misplaced::kNotepadExtension.size()) +
                               " (Notepad adds \".txt\" unless \"All files\" is chosen)"
                         : std::string())));
    }
    // The Windows builds get the name in the ANSI code page, the others as the system spells it
    // (UTF-8 here); the longer of the two counts.
    // ASCII is itself in every code page: only another name is converted to be measured.
    const auto bytes = base::isAscii(name)
                           ? name.size()
                           : std::max(name.size(), arena::toAnsiCodePage(name).size());
    if (bytes > kLongestArenaFileName) {
        out.push_back(finding(rule("AR115"), 0,
                              "the file's name is " + std::to_string(bytes) +
                                  " bytes: the menu copies \"scripts/\" and the name into " +
                                  std::to_string(kArenaPathBuffer) +
                                  " bytes, which hold a name of " +
                                  std::to_string(kLongestArenaFileName) +
                                  " at most; a longer one overflows that buffer"));
    }
}

} // namespace game
