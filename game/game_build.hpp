#pragma once
// The builds of the game whose reading of arena text, pk3 archives and game folders differs, and
// a set of them: every finding says which builds it holds for, and a run chooses which builds
// count. Standard C++ only.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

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

/// The build's name on the command line and in JSON: "retail", "iortcw", "iortcw-arm".
std::string_view buildId(GameBuild build);
/// The build of a name buildId() gives, or nothing.
std::optional<GameBuild> buildOfId(std::string_view id);
/// The build as a finding's suffix names it: "retail", "iortcw", "iortcw on ARM".
std::string_view buildLabel(GameBuild build);
/// The build as a sentence of a message names it: "the retail build", "iortcw on x86", ...
std::string_view buildName(GameBuild build);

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

/// The builds' ids joined by commas, e.g. "retail,iortcw", as --builds takes them.
std::string buildIds(BuildSet builds);

/// The suffix a finding of `builds` gets in a run that checks `checked`: empty when it holds for
/// every build checked, else " (retail)", " (iortcw)" (both of iortcw's builds), " (iortcw on
/// ARM)", " (iortcw on x86)" (that one alone, where ARM is checked too), or two of those.
std::string buildSuffix(BuildSet builds, BuildSet checked);

} // namespace game
