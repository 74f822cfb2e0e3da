// The readers of a map's files: the .bsp, shader scripts and models, each held against what the
// game's loaders take from them, and against files that are cut short or lie about themselves.

#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/bsp_reader.hpp"
#include "game/map_entities.hpp"
#include "game/model_reader.hpp"
#include "game/shader_script.hpp"
#include "tests/support/map_files.hpp"
#include "tests/support/read_bytes.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testsupport::BspLayout;

// Looks each index up in the shader list, in the order the reader gave them. The ElementsAre
// checks below therefore hold the reader to an order and to naming each shader once, as well as to
// the right names.
std::vector<std::string> drawnNames(const game::BspContents& contents) {
    std::vector<std::string> names;
    for (const auto index : contents.drawnShaders) {
        names.push_back(contents.shaders[index]);
    }
    return names;
}

TEST(BspReader, TakesTheShadersSurfacesAndFogsDrawAndTheEntityText) {
    BspLayout layout;
    layout.shaders = {{"textures/beach/sand"},
                      {"textures/common/caulk", game::kSurfaceNoDraw},
                      {"textures/common/clip"}, // brushes only: no surface names it
                      {"textures/beach/water"},
                      {"flareShader-wide"}}; // flares alone: drawn with the flare shader
    // Surface shader 0 is used twice and must be listed once. Number 1 is the no-draw caulk, which
    // drops out, and number 3 follows as the second name.
    layout.surfaceShaders = {0, 1, 3, 0};
    // Number 4 is used by a flare alone and must not be listed. Number 0 is also a surface's
    // shader, so its flare must not remove it.
    layout.flareShaders = {4, 0};
    // The fog's shader is absent from layout.shaders, yet drawnNames() must find it among
    // contents.shaders. The second fog repeats a surface's shader and adds no entry.
    layout.fogs = {"textures/beach/fog", "textures/beach/sand"};
    layout.entities = "{\n\"classname\" \"worldspawn\"\n}\n";
    const auto read = game::readBsp(testsupport::bspBytes(layout));
    ASSERT_TRUE(read.loads);
    EXPECT_TRUE(read.findings.empty());
    EXPECT_THAT(drawnNames(*read.contents),
                ElementsAre("textures/beach/sand", "textures/beach/water", "textures/beach/fog"));
    EXPECT_EQ(read.contents->entities, layout.entities);
}

TEST(BspReader, ReadsAQuake3MapForItsLumpsAndRefusesItNamingTheGame) {
    BspLayout layout;
    layout.version = 46;
    layout.shaders = {{"textures/base_wall/concrete"}};
    layout.surfaceShaders = {0};
    const auto read = game::readBsp(testsupport::bspBytes(layout));
    // A refusal over the version alone still leaves contents filled, so loads and contents have to
    // be tested separately.
    EXPECT_FALSE(read.loads);
    // This is an ASSERT because the next line dereferences contents.
    ASSERT_TRUE(read.contents);
    EXPECT_THAT(drawnNames(*read.contents), ElementsAre("textures/base_wall/concrete"));
    ASSERT_EQ(read.findings.size(), 1u);
    EXPECT_EQ(read.findings[0].code, "AR401");
    EXPECT_THAT(read.findings[0].message,
                HasSubstr("compiled for Quake III Arena or OpenArena (BSP version 46)"));
}

/// Real maps of Quake III's format, such as those of Debian's openarena-* packages, taken out of
/// their pk3 files into the folder BRENLOW_QUAKE3_BSPS names (none is in the repository): each is
/// read for its lumps and refused with the version finding.
TEST(BspReader, RealQuake3MapsAreReadForTheirLumpsAndRefused) {
    const char* folder = std::getenv("BRENLOW_QUAKE3_BSPS");
    // An unset and an empty variable both skip the test, so a machine without such maps reports a
    // skip and not a failure.
    if (folder == nullptr || *folder == '\0') {
        GTEST_SKIP() << "BRENLOW_QUAKE3_BSPS names no folder of Quake III .bsp files";
    }
    int read = 0;
    // The iterator does not descend into subfolders, so the maps must lie directly in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The comparison minds letter case: a file ending in .BSP is passed over and not counted.
        if (entry.path().extension() != ".bsp") {
            continue;
        }
        const auto bsp = game::readBsp(testsupport::readBytes(entry.path()));
        SCOPED_TRACE(entry.path().string());
        // A failure here leaves the whole test, so the maps after this one go unread. The trace
        // above tells which map it was.
        ASSERT_TRUE(bsp.contents);
        EXPECT_FALSE(bsp.loads);
        EXPECT_EQ(bsp.contents->version, 46);
        EXPECT_FALSE(bsp.contents->drawnShaders.empty());
        EXPECT_THAT(bsp.contents->entities, HasSubstr("worldspawn"));
        EXPECT_TRUE(game::readMapEntities(bsp.contents->entities).findings.empty());
        ASSERT_EQ(bsp.findings.size(), 1u);
        EXPECT_EQ(bsp.findings[0].code, "AR401");
        EXPECT_THAT(bsp.findings[0].message, HasSubstr("Quake III Arena or OpenArena"));
        ++read;
    }
    // Without this count, a folder holding no .bsp would pass with nothing checked.
    EXPECT_GT(read, 0) << "no .bsp in " << folder;
}

// One damaged file and the refusal it must get. The name becomes part of the test's name, so it
// has to be unique and made of letters, digits or underscores; said need only be a part of the
// message.
struct BadBsp {
    const char* name;
    std::string bytes;
    const char* code;
    const char* said;
};

// Overwrites four bytes at an offset. The bytes come by value, so the caller's good file stays
// intact for the next row. An offset past the end makes replace() throw std::out_of_range.
std::string withNumberAt(std::string bytes, std::size_t at, std::uint32_t value) {
    std::string number;
    testsupport::putNumber(number, value);
    bytes.replace(at, 4, number);
    return bytes;
}

std::vector<BadBsp> badBsps() {
    BspLayout layout;
    layout.shaders = {{"textures/beach/sand"}};
    layout.surfaceShaders = {0};
    // The rows patch this sound file by offset. The ident is at 0, the version at 4, and the lump
    // table starts at 8 with an offset and a length of four bytes each, so lump 1 has its offset
    // at 8 + 8 * 1 = 16 and its length at 20. Read as signed, 0xfffffff0 is -16. A shader record
    // takes 72 bytes, so a length of 71 is no whole number of records.
    const auto good = testsupport::bspBytes(layout);
    BspLayout wolfSp = layout;
    wolfSp.ident = "XXXX";
    wolfSp.version = 12;
    BspLayout badSurface = layout;
    // The file holds one shader, so 0 is the only valid number and 5 points outside the list.
    badSurface.surfaceShaders = {5};
    return {
        {"Empty", "", "AR402", "too few for a BSP's header"},
        {"CutHeader", good.substr(0, 60), "AR402", "cut short"},
        {"CutLump", good.substr(0, good.size() - 10), "AR402", "lies past the end"},
        // The shaders lump (1) said to start far past the end of the file.
        {"LumpPastEnd", withNumberAt(good, 16, 0x7ffffff0u), "AR402", "lies past the end"},
        {"NegativeLength", withNumberAt(good, 20, 0xfffffff0u), "AR402", "lies past the end"},
        {"FunnyLumpSize", withNumberAt(good, 20, 71), "AR402", "funny lump size"},
        {"BadShaderNumber", testsupport::bspBytes(badSurface), "AR402", "bad num"},
        {"Quake", withNumberAt(good, 0, 29), "AR401", "a BSP of Quake"},
        {"NoBsp", testsupport::bspBytes(wolfSp), "AR401", "no BSP the game knows"},
        {"Version45", withNumberAt(good, 4, 45), "AR401", "version 45, not 47"},
    };
}

class BspReaderRefuses : public ::testing::TestWithParam<BadBsp> {};

TEST_P(BspReaderRefuses, WithAFindingThatSaysWhy) {
    const auto read = game::readBsp(GetParam().bytes);
    EXPECT_FALSE(read.loads);
    // The lines below index findings[0], so an empty list has to end the test here.
    ASSERT_FALSE(read.findings.empty());
    // Only the first finding is compared, so a row still passes if the reader adds others after
    // it.
    EXPECT_EQ(read.findings[0].code, GetParam().code);
    EXPECT_THAT(read.findings[0].message, HasSubstr(GetParam().said));
}

INSTANTIATE_TEST_SUITE_P(Cases, BspReaderRefuses, ::testing::ValuesIn(badBsps()),
                         [](const auto& info) { return std::string(info.param.name); });

// The values that must yield nothing matter as much as the rest: the "0" sound, the misc_model's
// model, the "*3" model and the "*falling1.wav" noise. Of the remapshader pair only the part after
// the semicolon counts.
TEST(MapEntities, NameTheModelsSoundsAndShadersTheGameLoads) {
    const auto read = game::readMapEntities(R"({
"classname" "worldspawn"
"music" "sound/music/intro sound/music/loop.wav"
"remapshader1" "textures/a;textures/b"
"twoMinuteSound_axis" "0"
"thirtySecondSound_allied" "sound/beach/thirty.wav"
}
{
"classname" "misc_model"
"model" "models/compiled_in.md3"
}
{
"classname" "func_door"
"model" "*3"
"model2" "models/door.md3"
"noise" "sound/movers/door.wav"
"startnoise" "*falling1.wav"
"endnoise" "doorclose"
}
{
"classname" "target_effect"
"shader" "beach/explode"
}
)");
    ASSERT_TRUE(read.findings.empty());
    std::vector<std::string> found;
    // Kind and name are joined into one string, so a single comparison covers both, and a mismatch
    // prints as readable text.
    for (const auto& reference : game::entityReferences(read.entities)) {
        found.push_back(std::to_string(static_cast<int>(reference.kind)) + " " + reference.name);
    }
    using Kind = game::ReferenceKind;
    const auto named = [](Kind kind, const char* name) {
        return std::to_string(static_cast<int>(kind)) + " " + name;
    };
    // The order is that of the keys in the text. "sound/music/intro" gains .wav while the loop
    // keeps its own, "doorclose" has no extension and counts as a sound script, and
    // "beach/explode" gains the textures/ prefix.
    EXPECT_THAT(
        found,
        ElementsAre(
            named(Kind::sound, "sound/music/intro.wav"), named(Kind::sound, "sound/music/loop.wav"),
            named(Kind::shader, "textures/b"), named(Kind::sound, "sound/beach/thirty.wav"),
            named(Kind::model, "models/door.md3"), named(Kind::sound, "sound/movers/door.wav"),
            named(Kind::soundScript, "doorclose"), named(Kind::shader, "textures/beach/explode")));
}

TEST(MapEntities, TextTheSpawnCodeStopsOnIsAFinding) {
    // The three texts lack, in turn, the opening brace, the value after a key, and the closing
    // brace.
    for (const auto* text : {"\"classname\" \"worldspawn\"", "{ \"classname\" ", "{ \"a\" \"b\""}) {
        const auto read = game::readMapEntities(text);
        ASSERT_EQ(read.findings.size(), 1u) << text;
        EXPECT_EQ(read.findings[0].code, "AR402");
    }
}

// Folds the optional flag into the name, so one list checks both and a flag set wrongly shows up
// as a different string.
std::vector<std::string> referenceNames(const game::ShaderDefinition& definition) {
    std::vector<std::string> names;
    for (const auto& reference : definition.references) {
        names.push_back(reference.name + (reference.optional ? " (optional)" : ""));
    }
    return names;
}

TEST(ShaderScript, FindsEachDefinitionAndTheFilesItsStagesLoad) {
    const game::ShaderScript script(R"(// a comment
textures/beach/water
{
	qer_editorimage textures/editor/water.tga
	q3map_surfacelight 100
	surfaceparm nolightmap
	skyparms env/beach 512 -
	sunshader textures/beach/sun
	{
		map $lightmap
	}
	{
		clampmap textures/beach/water.tga
		animMap 10 textures/beach/w1.tga textures/beach/w2.jpg
		videoMap beach.roq
		map16 textures/beach/water16.tga
	}
}
textures/beach/water
{
	{ map textures/beach/second_copy.tga }
}
textures/beach/open
{
	{
		map textures/beach/open.tga
)");
    // Names are kept in file order with repeats, so an index into names() also picks the
    // definition: 0 is the first water, 1 its second copy.
    ASSERT_THAT(script.names(),
                ElementsAre("textures/beach/water", "textures/beach/water", "textures/beach/open"));
    EXPECT_THAT(script.findings(), ElementsAre(::testing::Field(&game::Diagnostic::code, "AR404")));
    const auto water = script.definition(0);
    EXPECT_FALSE(water.problem);
    // skyparms yields six images, one for each side of the sky, and nothing for its 512 and "-".
    // The editor image, $lightmap and animMap's leading 10 yield nothing. The video gains its
    // video/ folder, and only the map16 image is optional.
    EXPECT_THAT(referenceNames(water),
                ElementsAre("env/beach_rt.tga", "env/beach_bk.tga", "env/beach_lf.tga",
                            "env/beach_ft.tga", "env/beach_up.tga", "env/beach_dn.tga",
                            "textures/beach/sun", "textures/beach/water.tga",
                            "textures/beach/w1.tga", "textures/beach/w2.jpg", "video/beach.roq",
                            "textures/beach/water16.tga (optional)"));
    // Entries 0 to 5 are the sky's sides, so 6 is the sunshader, which refers to a shader and not
    // to an image file.
    EXPECT_EQ(water.references[6].kind, game::ReferenceKind::shader);
    // The text ends with both the stage and the definition open, and the problem names the inner
    // brace. value() throws if there is no problem, which fails the test.
    EXPECT_EQ(describe(script.definition(2).problem.value()), "a stage's \"{\" is never closed");
}

TEST(ShaderScript, ADefinitionWithoutItsBraceIsAProblemAndTheNamesAfterItStillCount) {
    const game::ShaderScript script("textures/a\nsurfaceparm nodraw\n\ntextures/b\n{\n}\n");
    // "surfaceparm" is taken for a name, but "nodraw" on the same line is not. That puts
    // textures/b at index 2.
    ASSERT_THAT(script.names(), ElementsAre("textures/a", "surfaceparm", "textures/b"));
    EXPECT_EQ(describe(script.definition(0).problem.value()),
              "its name is followed by \"surfaceparm\", not \"{\"");
    EXPECT_FALSE(script.definition(2).problem);
}

TEST(ShaderScript, ANulByteEndsItAndIsAFindingWhenTextFollows) {
    using namespace std::string_literals;
    // The s suffix keeps the literal's full length; built from a plain char pointer, the string
    // would end at the NUL and the test would lose its point.
    const game::ShaderScript cut("textures/a\n{\n}\n\0textures/b\n{\n}\n"s);
    EXPECT_THAT(cut.names(), ElementsAre("textures/a"));
    ASSERT_EQ(cut.findings().size(), 1u);
    EXPECT_EQ(cut.findings()[0].line, 4);
    EXPECT_THAT(cut.findings()[0].message, HasSubstr("NUL byte"));
    // Only a newline follows these NULs, so no text is lost and there is nothing to report.
    EXPECT_TRUE(game::ShaderScript("textures/a\n{\n}\n\0\0\n"s).findings().empty());
}

TEST(ShaderScript, KeysCutAtTheFirstDotWithoutLetterCase) {
    EXPECT_EQ(game::shaderKey("Textures/Beach/Sand.TGA"), "textures/beach/sand");
    // The cut comes at the first dot even when it stands in a folder's name, so "/z" is lost along
    // with ".y".
    EXPECT_EQ(game::shaderKey("models/x.y/z"), "models/x");
}

TEST(ModelReader, NamesTheShadersOfEverySurfaceOnce) {
    for (const bool compressed : {false, true}) {
        // The empty name is dropped and the repeated one listed once, at its first place. Both
        // forms that modelBytes() writes must give the same list.
        const auto read = game::readModel(testsupport::modelBytes(
            {"models/crate.tga", "", "models/crate.tga", "models/lid"}, compressed));
        EXPECT_TRUE(read.loads) << compressed;
        EXPECT_TRUE(read.findings.empty());
        EXPECT_THAT(read.shaders, ElementsAre("models/crate.tga", "models/lid"));
    }
}

TEST(ModelReader, RefusesWhatIsCutShortOrLiesAboutItsParts) {
    // The rows patch this file by offset. The MD3 header is 108 bytes long: version at 4, frame
    // count at 76, surface count at 84, offset of the surfaces at 100. The first surface follows
    // at 108, with its shader count at 76 and the offset of its end at 104, both from its own
    // start. An end of 0 would lead a reader back to the same surface again.
    const auto good = testsupport::modelBytes({"models/crate.tga"});
    const struct {
        std::string bytes;
        const char* said;
    } cases[] = {
        {good.substr(0, 6), "too few"},
        {good.substr(0, 100), "too few for the MD3 header"},
        {good.substr(0, good.size() - 1), "outside the file"},
        {withNumberAt(good, 0, 0x4f4c4c45), "no MD3 or MDC model"},
        {withNumberAt(good, 4, 16), "version 16, not 15"},
        {withNumberAt(good, 76, 0), "no frames"},
        {withNumberAt(good, 100, 0x7fffff00), "past the end"},
        {withNumberAt(good, 108 + 104, 0), "inside its own header"},
        {withNumberAt(good, 108 + 76, 1000000), "do not fit"},
        {withNumberAt(good, 108 + 76, 0xffffffffu), "do not fit"},
        // Many surfaces stated, each of which would have to follow the one before.
        {withNumberAt(good, 84, 0x7fffffff), "past the end"},
    };
    for (const auto& one : cases) {
        const auto read = game::readModel(one.bytes);
        EXPECT_FALSE(read.loads) << one.said;
        // Exactly one finding is expected, so a single damaged field must not be reported twice.
        ASSERT_EQ(read.findings.size(), 1u) << one.said;
        EXPECT_EQ(read.findings[0].code, "AR405");
        EXPECT_THAT(read.findings[0].message, HasSubstr(one.said));
    }
}

} // namespace
