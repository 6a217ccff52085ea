// Clips made from recipes: lengths, sound that is not silence, loading on first use, and errors
// that name the recipe file and what is wrong in it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "audio/AudioTypes.h"
#include "audio/ClipRecipe.h"
#include "core/Loader.h"
#include "core/Testing.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

// Renders sound recipes from JSON and judges the samples by length, average level and peak. Good
// recipes run as a table through ClipRecipe::Render, and the game's own recipe files go through
// LoadFile. Faulty ones are written into a scratch asset folder and requested by name, first
// directly and then through a spawned object, so that both error paths are checked. That fixture
// points the loader at its folder for the length of a test and puts the previous one back
// afterwards.
double Rms(const AudioClip& c) {
  double sum = 0;
  for (float s : c.Samples()) sum += static_cast<double>(s) * s;
  return c.Samples().empty() ? 0 : std::sqrt(sum / c.Samples().size());
}
// The largest absolute sample, or 0 for a clip without samples; full scale is 1.
float Peak(const AudioClip& c) {
  float p = 0;
  for (float s : c.Samples()) p = std::max(p, std::fabs(s));
  return p;
}

// One row of the table. The name becomes part of the test's name, so it has to be unique and made
// of letters and digits.
struct Recipe {
  const char* name;
  const char* json;
  double seconds;
};
class RenderTest : public ::testing::TestWithParam<Recipe> {};

TEST_P(RenderTest, RendersToTheExpectedLengthAndIsNotSilent) {
  auto clip = ClipRecipe::Render(Json::parse(GetParam().json), "c", "c.json");
  EXPECT_EQ(clip->sampleRate, 44100);
  // Allows one sample of rounding at 44100 samples a second.
  EXPECT_NEAR(clip->Length(), GetParam().seconds, 1.0 / 44100);
  EXPECT_GT(Rms(*clip), 0.02);
  EXPECT_LE(Peak(*clip), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, RenderTest,
    ::testing::Values(
        Recipe{"Tone", R"({"layers":[{"wave":"sine","freq":440,"duration":0.25}]})", 0.25},
        Recipe{"LayersEndWhenTheLastEnds",
               R"({"layers":[{"wave":"square","freq":[880,440],"duration":0.1},
                             {"wave":"noise","freq":[500,3000],"start":0.1,"duration":0.2,"gain":0.8}]})", 0.3},
        Recipe{"EveryWaveform",
               R"({"layers":[{"wave":"sine","freq":300,"duration":0.1},{"wave":"square","freq":300,"duty":0.2,"duration":0.1},
                             {"wave":"triangle","freq":300,"duration":0.1},{"wave":"saw","freq":300,"duration":0.1},
                             {"wave":"noise","duration":0.1}]})", 0.1},
        // 16 steps of an eighth at 120 beats a minute: 4 s, twice with repeat.
        Recipe{"Music",
               R"({"music":{"tempo":120,"stepsPerBeat":2,"voices":[
                   {"wave":"triangle","gain":0.5,"pattern":"C4 - E4 - G4 - C5 - | A3 - C4 - E4 - A4 -"},
                   {"wave":"noise","freq":6000,"gain":0.3,"pattern":"x . x ."}]}})", 4.0},
        Recipe{"MusicRepeated",
               R"({"music":{"tempo":120,"stepsPerBeat":2,"repeat":2,"voices":[
                   {"wave":"saw","gain":0.3,"pattern":"C4 D4 E4 F4 G4 A4 B4 C5 C5 B4 A4 G4 F4 E4 D4 C4"}]}})", 8.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Two equal square waves add up in step and are then raised by a gain of 4. The peak has to end
// between 0.95 and 1, so the mix is held at full scale without being turned down far below it.
TEST(ClipRecipe, LoudMixStaysWithinFullScale) {
  auto clip = ClipRecipe::Render(Json::parse(R"({"gain":4,"layers":[{"wave":"square","freq":100,"duration":0.1},
      {"wave":"square","freq":100,"duration":0.1}]})"), "loud", "loud.json");
  EXPECT_LE(Peak(*clip), 1.0f);
  EXPECT_GT(Peak(*clip), 0.95f);
}

TEST(ClipRecipe, EveryRecipeOfTheGameRenders) {
  size_t n = 0;
  for (auto& entry : std::filesystem::recursive_directory_iterator(std::string(GAPSTRIKE_SOURCE_DIR) + "/assets/sound")) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    auto clip = ClipRecipe::LoadFile(entry.path().string(), entry.path().stem().string());
    EXPECT_GT(clip->Length(), 0.0f);
    EXPECT_GT(Rms(*clip), 0.01);
    ++n;
  }
  // Without this count, a folder holding no recipes would pass.
  EXPECT_GT(n, 0u);
}

// One faulty recipe. The name serves as file name, asset name and test name at once; says is a
// part of the message that must appear.
struct Bad {
  const char* name;
  const char* text;
  const char* says;
};
class BadRecipeTest : public ::testing::TestWithParam<Bad> {
 protected:
  void SetUp() override {
    engine::testing::ResetProcess();
    RegisterAudioTypes();
    dir = MakeTempFolder("gapstrike-clips");
    std::filesystem::create_directories(dir / "sound");
    previous = Loader::AssetDir();
    Loader::SetAssetDir(dir.string());
  }
  void TearDown() override {
    // The loader leaves the scratch folder before the folder is deleted.
    Loader::SetAssetDir(previous);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::string previous;
};

TEST_P(BadRecipeTest, FailsWithAnErrorNamingTheFileAndTheFault) {
  const std::string file = std::string(GetParam().name) + ".json";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // clip is requested.
  std::ofstream(dir / "sound" / file) << GetParam().text;
  try {
    Assets::Find<AudioClip>("clip", GetParam().name);
    FAIL() << "loaded";
  } catch (const AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("sound/" + file), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
  }
  // Named from a description, the error also names the description's file and field.
  engine::testing::TestWorld w;
  // The same recipe is requested a second time, so the first failure must not leave a usable clip
  // behind.
  try {
    w.Spawn(std::string(R"({"objects":[{"name":"Speaker","components":[{"type":"AudioSource","clip":{"asset":"clip/)") +
                GetParam().name + R"("}}]}]})",
            "speaker.json");
    FAIL() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("speaker.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
}

// Messages count layers and voices from 0 but pattern steps from 1: in "C4 H4" the bad note is
// step 2 of voices[0].
INSTANTIATE_TEST_SUITE_P(
    Recipes, BadRecipeTest,
    ::testing::Values(
        Bad{"broken", R"({"layers":[{"wave":"sine",)", "not valid JSON"},
        Bad{"waveform", R"({"layers":[{"wave":"sqare","freq":440,"duration":0.1}]})", "layers[0].wave: unknown waveform \"sqare\""},
        Bad{"noduration", R"({"layers":[{"wave":"sine","freq":440}]})", "layers[0]: \"duration\" is required"},
        Bad{"typo", R"({"layers":[{"wave":"sine","frequency":440,"duration":0.1}]})", "unknown field \"frequency\""},
        Bad{"range", R"({"layers":[{"wave":"sine","freq":440,"duration":-1}]})", "layers[0].duration: -1 is outside"},
        Bad{"note", R"({"music":{"tempo":100,"voices":[{"wave":"sine","pattern":"C4 H4"}]}})",
            "music.voices[0].pattern: bad note \"H4\" at step 2"},
        Bad{"neither", R"({"gain":1})", "either \"layers\" or \"music\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A recipe that does not exist gives null, while one that exists but is faulty throws.
TEST(ClipRecipe, MissingRecipeIsNoAsset) {
  engine::testing::ResetProcess();
  RegisterAudioTypes();
  EXPECT_EQ(Assets::Find<AudioClip>("clip", "no-such-sound"), nullptr);
}

}  // namespace
