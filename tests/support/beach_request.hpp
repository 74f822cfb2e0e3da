#pragma once
// The request of the typical run: the window's start values and a file named beach.arena.

#include <filesystem>

#include "arena/arena.hpp"

namespace testsupport {

inline arena::ArenaRequest beachRequest(const std::filesystem::path& target = "beach.arena") {
    arena::ArenaRequest request;
    request.targetPath = target;
    request.fileTitle = target.filename().string();
    request.longName = "Beach Landing";
    request.gameTypes.multiplayer = true;
    request.timeLimit = "10";
    request.axisRespawnTime = "30";
    request.alliedRespawnTime = "30";
    return request;
}

} // namespace testsupport
