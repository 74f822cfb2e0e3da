#pragma once
// The game's sound scripts (sound/scripts/*.sounds, named in sound/scripts/filelist.txt) read as
// the client reads them (CG_SoundLoadSoundFiles, CG_SoundParseSounds): each names a sound an
// entity or a map script can play by name, and the .wav files it picks from. Standard C++ only.

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Where the client finds the list of sound scripts; one list serves every map.
inline constexpr std::string_view kSoundScriptList = "sound/scripts/filelist.txt";

/// One named sound of a sound script.
struct ScriptedSound {
    std::string name;
    std::vector<std::string> files; // each `sound` of it
};

/// The names of the sound scripts the list holds, as paths below the game folder.
std::vector<std::string> soundScriptFiles(std::string_view listText);

/// The sounds one script defines, in its order.
std::vector<ScriptedSound> readSoundScript(std::string_view text);

} // namespace game
