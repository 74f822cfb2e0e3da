/*
 * Turns the script list into paths and one script's text into named sounds with their files; both
 * pull tokens across line ends until the tokenizer gives none.
 */
#include "game/sound_script.hpp"

#include "base/ascii_case.hpp"
#include "game/arena_reader.hpp"

namespace game {

std::vector<std::string> soundScriptFiles(std::string_view listText) {
    std::vector<std::string> files;
    ArenaTokenizer tokens(listText, GameBuild::retail);
    while (auto token = tokens.next(LineEnd::cross)) {
        // An empty token would otherwise give the bare folder as a path.
        if (!token->text.empty()) {
            files.push_back("sound/scripts/" + token->text);
        }
    }
    return files;
}

std::vector<ScriptedSound> readSoundScript(std::string_view text) {
    std::vector<ScriptedSound> sounds;
    ArenaTokenizer tokens(text, GameBuild::retail);
    bool inSound = false;
    while (auto token = tokens.next(LineEnd::cross)) {
        if (token->text == "{") {
            // A brace before the first name opens nothing, so sounds.back() below is never called
            // on an empty vector.
            inSound = !sounds.empty();
        } else if (token->text == "}") {
            inSound = false;
        } else if (!inSound) {
            // A word outside braces names the next sound (the client stops on a second one).
            sounds.push_back({std::move(token->text), {}});
        } else if (base::equalsIgnoringCase(token->text, "sound")) {
            if (auto file = tokens.next(LineEnd::cross)) {
                sounds.back().files.push_back(std::move(file->text));
            }
        }
    }
    return sounds;
}

} // namespace game
