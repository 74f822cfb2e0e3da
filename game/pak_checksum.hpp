#pragma once
// The checksum the game gives a pk3 (FS_LoadZipFile), which iortcw holds the game's own pk3s to:
// worked out from the archive's directory alone, so it needs none of the files' bytes.
// Standard C++ only.

#include <cstdint>
#include <string_view>
#include <vector>

namespace game {

/// The MD4 digest of `bytes` (RFC 1320), the hash the game's Com_BlockChecksum folds.
std::vector<std::uint8_t> md4Digest(std::string_view bytes);

/// The pk3's checksum: Com_BlockChecksum (the four little-endian words of the MD4 digest, XORed)
/// of the CRC-32s its directory states for its entries of one byte or more, in the directory's
/// order, each as four little-endian bytes.
std::uint32_t pakChecksum(const std::vector<std::uint32_t>& statedCrcs);

/// Whether `checksum` is that of one of the game's own pk3s as iortcw knows them (pak_checksums
/// and mppak_checksums: pak0.pk3 and mp_pak0.pk3 to mp_pak5.pk3 of release 1.41).
bool isStockPakChecksum(std::uint32_t checksum);

} // namespace game
