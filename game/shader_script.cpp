#include "game/shader_script.hpp"

#include "base/ascii_case.hpp"
#include "game/arena_reader.hpp"

namespace game {
namespace {

using base::equalsIgnoringCase;

/// The images the renderer makes itself ($lightmap and the like): no file behind them.
bool isBuiltInImage(std::string_view name) {
    return equalsIgnoringCase(name, "$lightmap") || equalsIgnoringCase(name, "$whiteimage") ||
           equalsIgnoringCase(name, "*white") || equalsIgnoringCase(name, "$dlight");
}

/// Reads the tokens of one definition after its name, as ParseShader and ParseStage take them.
class DefinitionReader {
  public:
    DefinitionReader(ArenaTokenizer& tokens, ShaderDefinition& definition)
        : tokens_(tokens), definition_(definition) {}

    void read() {
        const auto open = tokens_.next(LineEnd::cross);
        if (!open || open->text != "{") {
            definition_.problem = {ShaderProblem::Fault::notOpened,
                                   open ? std::optional<std::string>(open->text) : std::nullopt};
            return;
        }
        for (;;) {
            auto token = tokens_.next(LineEnd::cross);
            if (!token) {
                definition_.problem = {ShaderProblem::Fault::neverClosed};
                return;
            }
            if (token->text == "}") {
                return;
            }
            if (token->text == "{") {
                if (!readStage()) {
                    return;
                }
            } else if (equalsIgnoringCase(token->text, "skyparms")) {
                readSky(token->line);
            } else if (equalsIgnoringCase(token->text, "sunshader")) {
                if (auto name = tokens_.next(LineEnd::stop)) {
                    add(ReferenceKind::shader, name->text, name->line);
                    definition_.references.back().retailOnly = true;
                    restOfLine();
                }
            } else {
                // Editor and compiler keywords, and every parameter the renderer takes, stand
                // on their keyword's line.
                restOfLine();
            }
        }
    }

  private:
    bool readStage() {
        for (;;) {
            auto token = tokens_.next(LineEnd::cross);
            if (!token) {
                definition_.problem = {ShaderProblem::Fault::stageNeverClosed};
                return false;
            }
            if (token->text == "}") {
                return true;
            }
            const auto& word = token->text;
            const bool optionalMap =
                equalsIgnoringCase(word, "map16") || equalsIgnoringCase(word, "map32") ||
                equalsIgnoringCase(word, "mapcomp") || equalsIgnoringCase(word, "mapnocomp");
            const bool optionalAnim = equalsIgnoringCase(word, "animmapcomp") ||
                                      equalsIgnoringCase(word, "animmapnocomp");
            if (equalsIgnoringCase(word, "map") || equalsIgnoringCase(word, "clampmap") ||
                optionalMap) {
                auto name = tokens_.next(LineEnd::stop);
                if (!name) {
                    definition_.problem = {ShaderProblem::Fault::namesNoImage, word, token->line};
                    return false;
                }
                if (!isBuiltInImage(name->text)) {
                    add(ReferenceKind::image, name->text, name->line, optionalMap);
                }
                restOfLine();
            } else if (equalsIgnoringCase(word, "animmap") || optionalAnim) {
                if (!tokens_.next(LineEnd::stop)) { // the frequency
                    definition_.problem = {ShaderProblem::Fault::namesNoImage, word, token->line};
                    return false;
                }
                // MAX_IMAGE_ANIMATIONS (8) are loaded; the rest are read and dropped.
                int frames = 0;
                while (auto name = tokens_.next(LineEnd::stop)) {
                    if (frames++ < 8) {
                        add(ReferenceKind::image, name->text, name->line, optionalAnim);
                    }
                }
            } else if (equalsIgnoringCase(word, "videomap")) {
                // CIN_PlayCinematic looks below video/; a video that cannot play leaves the
                // stage without an image, as an image that is missing does.
                if (auto name = tokens_.next(LineEnd::stop)) {
                    add(ReferenceKind::file, "video/" + name->text, name->line);
                    restOfLine();
                }
            } else {
                restOfLine();
            }
        }
    }

    /// skyparms <outer box> <cloud height> <inner box>: each box other than "-" is six images
    /// named <box>_rt.tga and so on (ParseSkyParms).
    void readSky(int line) {
        const auto box = [&](const ArenaToken& name) {
            if (name.text == "-" || name.text.empty()) {
                return;
            }
            for (const char* side : {"rt", "bk", "lf", "ft", "up", "dn"}) {
                add(ReferenceKind::image, name.text + "_" + side + ".tga", line);
            }
        };
        auto outer = tokens_.next(LineEnd::stop);
        if (!outer) {
            return;
        }
        box(*outer);
        if (!tokens_.next(LineEnd::stop)) {
            return;
        }
        if (auto inner = tokens_.next(LineEnd::stop)) {
            box(*inner);
            restOfLine();
        }
    }

    void restOfLine() {
        while (tokens_.next(LineEnd::stop)) {
        }
    }

    void add(ReferenceKind kind, std::string name, int line, bool optional = false) {
        definition_.references.push_back({kind, std::move(name), line, optional});
    }

    ArenaTokenizer& tokens_;
    ShaderDefinition& definition_;
};

/// Steps over a braced section the way SkipBracedSection does, counting `{` and `}` tokens.
bool skipBracedSection(ArenaTokenizer& tokens) {
    int depth = 1;
    while (auto token = tokens.next(LineEnd::cross)) {
        if (token->text == "{") {
            ++depth;
        } else if (token->text == "}" && --depth == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string shaderKey(std::string_view name) {
    return base::toLowerAscii(name.substr(0, name.find('.')));
}

std::string describe(const ShaderProblem& problem) {
    switch (problem.fault) {
    case ShaderProblem::Fault::notOpened:
        return "its name is followed by " +
               (problem.word ? "\"" + *problem.word + "\"" : std::string("nothing")) +
               ", not \"{\"";
    case ShaderProblem::Fault::neverClosed:
        return "its \"{\" is never closed";
    case ShaderProblem::Fault::stageNeverClosed:
        return "a stage's \"{\" is never closed";
    case ShaderProblem::Fault::namesNoImage:
        return "\"" + problem.word.value_or("") + "\" on line " + std::to_string(problem.line) +
               " names no image";
    }
    return {};
}

/// Where a definition starts: the tokenizer as it stands right after the name, which is where
/// FindShaderInShaderText hands the text to ParseShader.
struct ShaderScript::Start {
    ArenaTokenizer tokens;
    int line;
};

ShaderScript::ShaderScript(ShaderScript&&) noexcept = default;
ShaderScript& ShaderScript::operator=(ShaderScript&&) noexcept = default;
ShaderScript::~ShaderScript() = default;

ShaderScript::ShaderScript(std::string text)
    : text_(std::make_unique<const std::string>(std::move(text))) {
    // The game finds a definition by scanning for its name where a name may stand: a `{` there
    // is skipped as a whole section, any other word is a name, and the scan goes on at the next
    // line (SkipRestOfLine).
    ArenaTokenizer scan(*text_, GameBuild::retail);
    // A copy of the scan stays at every name; no script finding needs the comments.
    scan.noteNoComments();
    while (auto token = scan.next(LineEnd::cross)) {
        if (token->text == "{") {
            if (!skipBracedSection(scan)) {
                findings_.push_back(finding(rule("AR404"), token->line,
                                            "a \"{\" here is never closed; the game loses the "
                                            "shaders after it, and those of the scripts it "
                                            "reads after this one",
                                            token->column));
                return;
            }
            continue;
        }
        names_.push_back(std::move(token->text));
        starts_.push_back({scan, token->line});
        while (scan.next(LineEnd::stop)) {
        }
    }
    // The renderer joins the scripts as C strings (strcat), so a NUL byte ends this one there;
    // only text after it is lost.
    const auto nul = text_->find('\0');
    if (nul != std::string::npos &&
        text_->find_first_not_of(std::string_view(" \t\r\n\0", 5), nul) != std::string::npos) {
        findings_.push_back(finding(rule("AR404"), scan.nulLine(),
                                    "a NUL byte here ends the script for the renderer; the "
                                    "shaders after it are lost to the game (is the file a "
                                    "shader script at all?)",
                                    scan.nulColumn()));
    }
}

int ShaderScript::lineOf(std::size_t index) const {
    return starts_.at(index).line;
}

ShaderDefinition ShaderScript::definition(std::size_t index) const {
    ShaderDefinition definition;
    definition.name = names_.at(index);
    definition.line = starts_[index].line;
    ArenaTokenizer body = starts_[index].tokens;
    DefinitionReader(body, definition).read();
    return definition;
}

} // namespace game
