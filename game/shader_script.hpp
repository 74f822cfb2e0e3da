#pragma once
// A shader script (scripts/*.shader) read as the renderer reads it: the names it defines, in the
// way FindShaderInShaderText finds them, and for each definition the files its stages and sky
// load at run time (ParseShader, ParseStage, ParseSkyParms). Editor and compiler keywords
// (qer*, q3map*, tesssize) are passed over as the renderer passes over them. Standard C++ only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/diagnostic.hpp"
#include "game/map_entities.hpp"

namespace game {

/// One file or shader a definition names.
struct ShaderReference {
    ReferenceKind kind = ReferenceKind::image; // image, shader (sunshader) or file (a video)
    std::string name;
    int line = 0;
    /// The renderer draws the shader without it in some set-ups (map16, map32, mapcomp,
    /// mapnocomp, animmapcomp, animmapnocomp pick one per set-up), so it missing is a warning.
    bool optional = false;
    /// `sunshader`: the retail build draws the sun with the shader named, iortcw always with
    /// the shader "sun" (ParseShader), so only the retail build loads it.
    bool retailOnly = false;
};

/// Why ParseShader fails on a definition.
struct ShaderProblem {
    enum class Fault : std::uint8_t {
        notOpened,        ///< its name is followed by `word` (none: nothing) instead of "{"
        neverClosed,      ///< its "{" is never closed
        stageNeverClosed, ///< a stage's "{" is never closed
        namesNoImage,     ///< the keyword `word` on `line` names no image
    };
    /// Not explicit: a fault alone is a problem.
    ShaderProblem(Fault fault, std::optional<std::string> word = std::nullopt, int line = 0)
        : fault(fault), word(std::move(word)), line(line) {}

    Fault fault;
    std::optional<std::string> word;
    int line;
};

/// The problem in words, as a finding says it.
std::string describe(const ShaderProblem& problem);

/// One shader the script defines.
struct ShaderDefinition {
    std::string name; // as written
    int line = 0;
    std::vector<ShaderReference> references;
    /// Why ParseShader would fail on it, leaving the default shader (the missing-texture
    /// pattern) in its place; none when it reads.
    std::optional<ShaderProblem> problem;
};

/// One shader script: the names it defines, found when it is made, and each definition read
/// when asked for, so a script that is read for a few of its names costs no more than the scan
/// of its text and those few definitions.
class ShaderScript {
  public:
    /// Scans `text`; the script keeps it.
    explicit ShaderScript(std::string text);
    ShaderScript(ShaderScript&&) noexcept;
    ShaderScript& operator=(ShaderScript&&) noexcept;
    ~ShaderScript();

    /// The names where the game's scan looks for one, in the order of the text, as written:
    /// the first of a name is the one the game finds. Words the scan takes for a name that no
    /// one looks up (a keyword of a definition whose `{` stands on its name's line) are among
    /// them, as they are for the game.
    const std::vector<std::string>& names() const { return names_; }
    /// The line of names()[index].
    int lineOf(std::size_t index) const;
    /// The definition that follows names()[index], read as ParseShader reads it.
    ShaderDefinition definition(std::size_t index) const;
    /// Findings about the script as a whole (a `{` never closed).
    const std::vector<Diagnostic>& findings() const { return findings_; }

  private:
    struct Start;
    std::unique_ptr<const std::string> text_; // where it stays when the script is moved

    std::vector<std::string> names_;
    std::vector<Start> starts_;
    std::vector<Diagnostic> findings_;
};

/// The name a shader is looked up by (R_FindShader): cut at its first `.`, letter case ignored.
std::string shaderKey(std::string_view name);

} // namespace game
