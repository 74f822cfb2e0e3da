#pragma once
// The builds of the game whose reading of arena text, pk3 archives and game folders differs, and
// a set of them: every finding says which builds it holds for, and a run chooses which builds
// count. Their names for people are build_names.hpp's. Standard C++ only.

#include <array>
#include <cstdint>
#include <initializer_list>

namespace game {

/// One build of the game. The order is the order builds are named in everywhere.
enum class GameBuild : std::uint8_t {
    /// id's retail release, 1.41 for Windows x86 (whose _vsnprintf leaves a key and value longer
    /// than an arena's store without its NUL, so the pair is dropped; the Linux x86 release's
    /// vsnprintf cuts it to fit instead, and reads alike otherwise): signed
    /// char, its own token and store limits, its own unzip code (no Zip64).
    retail,
    /// iortcw on x86 and x86-64 (Windows, Linux, macOS on Intel): signed char.
    iortcw,
    /// iortcw where char is unsigned (Linux on ARM and on other platforms whose C ABI makes
    /// char unsigned): bytes of 0x80 or more are letters to its parser.
    iortcwUnsignedChar,
};

inline constexpr std::array<GameBuild, 3> kGameBuilds = {GameBuild::retail, GameBuild::iortcw,
                                                         GameBuild::iortcwUnsignedChar};

/// Whether the build's `char` is signed, which decides how its parser and its name compares
/// (FS_PathCmp) take a byte of 0x80 or more.
constexpr bool hasSignedChar(GameBuild build) {
    return build != GameBuild::iortcwUnsignedChar;
}

/// A set of builds: those a finding holds for, or those a run checks.
class BuildSet {
  public:
    constexpr BuildSet() = default;
    constexpr BuildSet(std::initializer_list<GameBuild> builds) {
        for (const auto build : builds) {
            insert(build);
        }
    }
    static constexpr BuildSet all() { return {kGameBuilds[0], kGameBuilds[1], kGameBuilds[2]}; }

    constexpr bool contains(GameBuild build) const { return (bits_ & bit(build)) != 0; }
    constexpr void insert(GameBuild build) { bits_ |= bit(build); }
    constexpr void erase(GameBuild build) { bits_ &= ~bit(build); }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr int size() const {
        int count = 0;
        for (const auto build : kGameBuilds) {
            count += contains(build) ? 1 : 0;
        }
        return count;
    }
    constexpr bool containsAll(BuildSet other) const {
        return (bits_ & other.bits_) == other.bits_;
    }

    constexpr BuildSet operator|(BuildSet other) const { return fromBits(bits_ | other.bits_); }
    constexpr BuildSet operator&(BuildSet other) const { return fromBits(bits_ & other.bits_); }
    constexpr BuildSet& operator|=(BuildSet other) { return *this = *this | other; }
    constexpr BuildSet& operator&=(BuildSet other) { return *this = *this & other; }
    constexpr bool operator==(const BuildSet&) const = default;

    /// Calls `visit` for each build of the set, in the order of kGameBuilds.
    template <typename Visit> constexpr void forEach(Visit&& visit) const {
        for (const auto build : kGameBuilds) {
            if (contains(build)) {
                visit(build);
            }
        }
    }

  private:
    static constexpr std::uint8_t bit(GameBuild build) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(build));
    }
    static constexpr BuildSet fromBits(std::uint8_t bits) {
        BuildSet set;
        set.bits_ = bits;
        return set;
    }
    std::uint8_t bits_ = 0;
};

} // namespace game
