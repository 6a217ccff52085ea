// Scripts of the --script run mode: the parser refuses bad lines naming them, and the runner
// taps, presses, types, checks labels, decides adverts and purchases and writes screenshots
// against a headless backend and a live world.
#include "app/Script.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "backend/Backend.h"
#include "core/Testing.h"
#include "services/Advertisements.h"
#include "services/InAppPurchasing.h"
#include "services/StandIn.h"
#include "support/TempFolder.h"
#include "types/EngineTypes.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Label.h"

using app::Script;
using app::ScriptCommand;
using app::ScriptError;

namespace {

// The checks below go by index into the parsed commands, so a line added in the middle of this
// script shifts those of the lines after it.
TEST(ScriptParse, ReadsEveryCommandWithQuotedNames) {
  const Script s = Script::Parse(R"(# a comment, then a blank line

wait 1.5
frames 3
tap
tap 0.25 0.75
press "Button Collect"
press Restart
type "Input Player Name" Ada Lovelace
expect "Label Gold" "1 200"
ad complete
ad skip
purchase fail
screenshot out/shot.png
quit
key space
swipe 0.9 0.5 0.1 0.5
swipe 0.5 0.2 0.5 0.8 1.5
)",
                                 "run.txt");
  using K = ScriptCommand::Kind;
  ASSERT_EQ(s.commands.size(), 16u);
  EXPECT_EQ(s.commands[0].kind, K::Wait);
  EXPECT_DOUBLE_EQ(s.commands[0].seconds, 1.5);
  EXPECT_EQ(s.commands[0].line, 3);
  EXPECT_EQ(s.commands[1].frames, 3);
  // A bare tap is given the middle of the screen. The parser keeps positions as fractions; canvas
  // coordinates appear only when the script is played.
  EXPECT_EQ(s.commands[2].at, (engine::Vec2{0.5f, 0.5f}));
  EXPECT_EQ(s.commands[3].at, (engine::Vec2{0.25f, 0.75f}));
  EXPECT_EQ(s.commands[4].name, "Button Collect");
  EXPECT_EQ(s.commands[5].name, "Restart");
  EXPECT_EQ(s.commands[6].name, "Input Player Name");
  // The text of type is the rest of the line after the name, so its blank needs no quotes. The
  // quotes around the text of expect are stripped: "1 200" is stored as 1 200.
  EXPECT_EQ(s.commands[6].text, "Ada Lovelace");
  EXPECT_EQ(s.commands[7].text, "1 200");
  EXPECT_TRUE(s.commands[8].complete);
  EXPECT_FALSE(s.commands[9].complete);
  EXPECT_EQ(s.commands[10].kind, K::Purchase);
  EXPECT_FALSE(s.commands[10].complete);
  // The picture's path travels in `name`, the field that holds the object's name for press and
  // type.
  EXPECT_EQ(s.commands[11].name, "out/shot.png");
  EXPECT_EQ(s.commands[12].kind, K::Quit);
  EXPECT_EQ(s.commands[13].kind, K::Key);
  EXPECT_EQ(s.commands[13].key, engine::Key::Space);
  EXPECT_EQ(s.commands[14].kind, K::Swipe);
  EXPECT_EQ(s.commands[14].at, (engine::Vec2{0.9f, 0.5f}));
  EXPECT_EQ(s.commands[14].to, (engine::Vec2{0.1f, 0.5f}));
  // Without a fifth number a swipe lasts a quarter of a second; the last line of the script gives
  // its own 1.5.
  EXPECT_DOUBLE_EQ(s.commands[14].seconds, 0.25);
  EXPECT_DOUBLE_EQ(s.commands[15].seconds, 1.5);
}

TEST(ScriptParse, ABadLineIsRefusedNamingFileAndLine) {
  struct Case {
    std::string text;
    // The expected start of the error text: the file name handed to Parse, the line counted from
    // 1, then the reason.
    std::string message;
  };
  const Case cases[] = {
      {"wait\n", "s.txt:1: usage: wait SECONDS"},
      {"frames 2\nwait soon\n", "s.txt:2: SECONDS must be a number, not 'soon'"},
      {"wait -1\n", "s.txt:1: SECONDS cannot be negative"},
      {"frames 2.5\n", "s.txt:1: N must be a whole number of frames"},
      {"tap 0.5\n", "s.txt:1: usage: tap, or tap X Y"},
      {"tap 2 0.5\n", "s.txt:1: X and Y are fractions of the screen, from 0 to 1"},
      {"swipe 0.1 0.5 0.9\n", "s.txt:1: usage: swipe X1 Y1 X2 Y2 [SECONDS]"},
      {"swipe 0.1 0.5 1.2 0.5\n", "s.txt:1: X and Y are fractions of the screen, from 0 to 1"},
      {"swipe 0.1 0.5 0.9 0.5 0\n", "s.txt:1: SECONDS must be more than 0"},
      {"key left\n", "s.txt:1: key is back, enter or space, not 'left'"},
      {"press \"Button Collect\n", "s.txt:1: a quote is not closed"},
      {"press Button Collect\n", "s.txt:1: usage: press NAME (in double quotes when it holds blanks)"},
      {"ad maybe\n", "s.txt:1: ad ends with complete or skip, not 'maybe'"},
      {"purchase skip\n", "s.txt:1: purchase ends with complete or fail, not 'skip'"},
      {"\n\njump 3\n", "s.txt:3: unknown command 'jump'"},
      {"quit now\n", "s.txt:1: usage: quit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Script::Parse(c.text, "s.txt");
      // Reached when Parse accepted the line. The failure is recorded without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
      // Searching backwards from position 0 can match only at the very start, which makes this a
      // prefix test: the parser may add detail after the expected words without breaking the case.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  EXPECT_THROW(Script::Load("/no/such/script.txt"), ScriptError);
}

// A headless backend and a world with a button that counts presses, a label it updates, and an
// input field, played through as the executable's loop plays it: input, the script, tick.
class ScriptRunTest : public ::testing::Test {
 protected:
  // What a played script left behind: 0 or 1 in the manner of an exit status, and the player's
  // message, which names the failing line.
  struct Result {
    int status = 0;
    std::string message;
  };
  void SetUp() override {
    engine::testing::ResetProcess();
    engine::RegisterAllEngineTypes();
    _backend = std::make_unique<engine::Backend>(engine::BackendOptions{.headless = true});
    _backend->Attach(_w.world());
    // The button lies 600 units below the middle of the canvas and is 200 high, so a tap in the
    // middle of the screen misses it. Tests that aim by position rely on this layout.
    _w.Spawn(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Button Go", "rect": { "anchor": [0.5, 0.5], "size": [400, 200], "position": [0, -600] },
        "components": [ { "type": "Image" }, { "type": "Button" } ] },
      { "name": "Label Count", "rect": { "anchor": [0.5, 0.5], "size": [400, 100] },
        "components": [ { "type": "RichText", "text": "<b>0</b>" } ] },
      { "name": "Field", "rect": { "anchor": [0.5, 0.5], "size": [600, 120], "position": [0, 400] },
        "components": [ { "type": "InputField" } ] } ] } ] })");
    auto* button = _w.FindComponent<engine::Button>("Button Go");
    // The count is written inside bold tags so that expect can be tried against both the plain
    // text and the marked-up text.
    button->AddListener([this] {
      ++_presses;
      _w.FindComponent<engine::Label>("Label Count")->text("<b>" + std::to_string(_presses) + "</b>");
    });
  }
  // Plays a script to its end or its first failure. A new player is made per call, but the world,
  // the counters and the recorded taps carry over, so a second Run in a test continues where the
  // first stopped.
  Result Run(const std::string& text) {
    app::ScriptPlayer player(Script::Parse(text, "t.txt"), *_backend, 1.0f / 60);
    engine::World& world = _w.world();
    while (true) {
      _backend->PollInput(world);
      // A false return ends the loop before the tick, so `_frames` counts only frames the world
      // really ran.
      if (!player.BeforeFrame(world)) break;
      world.Tick(1.0f / 60);
      ++_frames;
      if (world.Input().pointerDown) _taps.push_back(world.Input().pointerPosition);
      player.AfterFrame();
    }
    return {player.Failed() ? 1 : 0, player.Message()};
  }

  engine::testing::TestWorld _w;
  // Declared after the world and therefore destroyed before it, so the backend does not outlast
  // the world it is attached to.
  std::unique_ptr<engine::Backend> _backend;
  int _presses = 0, _frames = 0;
  std::vector<engine::Vec2> _taps;
};

TEST_F(ScriptRunTest, FramesWaitsAndTapsRunFramesWithThePointerWhereTheScriptSays) {
  const auto r = Run("frames 3\nwait 0.5\ntap\ntap 0.5 0.8125\nquit\nframes 100\n");
  EXPECT_EQ(r.status, 0) << r.message;
  // Half a second at 60 frames a second is 30 frames, and each tap takes one. The 100 frames after
  // quit would show up here if they ran.
  EXPECT_EQ(_frames, 3 + 30 + 1 + 1);  // quit ends the run
  ASSERT_EQ(_taps.size(), 2u);
  EXPECT_EQ(_taps[0], (engine::Vec2{540, 960}));
  // Script fractions run down from the top while canvas y runs up from the bottom: (1 - 0.8125) *
  // 1920 = 360, which is the button's centre, 960 - 600.
  EXPECT_EQ(_taps[1], (engine::Vec2{540, 360}));
  EXPECT_EQ(_presses, 1);  // the second tap landed on the button
}

TEST_F(ScriptRunTest, PressTypeAndExpectWorkOnNamedObjectsAndAMismatchFailsSayingWhatWasShown) {
  // The label holds <b>1</b>, and expect accepts it written with or without the tags.
  auto r =
      Run("press \"Button Go\"\nframes 1\nexpect \"Label Count\" 1\nexpect \"Label Count\" <b>1</b>\n"
          "type Field Ada Lovelace\n");
  EXPECT_EQ(r.status, 0) << r.message;
  EXPECT_EQ(_w.FindComponent<engine::InputField>("Field")->text(), "Ada Lovelace");

  r = Run("\nexpect \"Label Count\" 7\npress \"Button Go\"\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.message, "t.txt:2: expect \"Label Count\" \"7\": it shows \"<b>1</b>\"");
  EXPECT_EQ(_presses, 1);  // the run stopped at the failure

  r = Run("press \"Button Gone\"\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.message.find("t.txt:1: press \"Button Gone\": "), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("no active object named 'Button Gone'"), std::string::npos) << r.message;
  r = Run("type \"Label Count\" x\n");
  // The label exists and is active, but lacks an input field; the message covers that case
  // together with a missing object.
  EXPECT_EQ(r.message, "t.txt:1: type \"Label Count\": no active object of that name with an input field");
}

TEST_F(ScriptRunTest, TheNextAdvertAndPurchaseEndAsTheScriptSays) {
  using namespace engine;
  std::string log;
  Advertisements::OnRewardedAdCompleted.Subscribe(
      [&](const std::string&, const std::string&) { log += "ad completed;"; });
  Advertisements::OnRewardedAdSkipped.Subscribe([&](const std::string&, const std::string&) { log += "ad skipped;"; });
  InAppPurchasing::PurchaseCompleted.Subscribe([&](const Product& p) { log += "bought " + p.name + ";"; });
  InAppPurchasing::PurchaseFailed.Subscribe([&](const Product& p) { log += "failed " + p.name + ";"; });
  InAppPurchasing::SetCatalogue({{"Gold.Small", "0.99"}});
  InAppPurchasing::Init();
  // With this outcome an advert stays open until the script decides it, as the pending check
  // further down shows, so the entries in the log come from the script's commands.
  StandIn::SetAutomaticOutcome(StandInOutcome::Overlay);

  // Both requests are made before the script starts, so its first two lines find something waiting
  // to be decided.
  Advertisements::ShowRewardedVideo();
  InAppPurchasing::Purchase("Gold.Small");
  // The button asks for a second advert; only the first one ends as the script said.
  _w.FindComponent<Button>("Button Go")->AddListener([] { Advertisements::ShowRewardedVideo(); });
  ASSERT_EQ(Run("ad skip\npurchase complete\nframes 2\npress \"Button Go\"\nframes 2\n").status, 0);
  // The exact text matters: a further entry would mean that the spent skip had also ended the
  // advert opened by the button.
  EXPECT_EQ(log, "ad skipped;bought Gold.Small;");
  EXPECT_TRUE(StandIn::AdvertPending());
  ASSERT_EQ(Run("ad complete\n").status, 0);
  EXPECT_EQ(log, "ad skipped;bought Gold.Small;ad completed;");
}

TEST_F(ScriptRunTest, AScreenshotWritesTheLastFrame) {
  const auto dir = MakeTempFolder("gapstrike-script");
  const std::string shot = (dir / "a.png").string();
  auto r = Run("screenshot \"" + shot + "\"\n");
  EXPECT_EQ(r.status, 0) << r.message;
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_EQ(_frames, 1);  // nothing was drawn yet, so one frame first
  // The folder "missing" is not created beforehand, so the write has to fail and the run must
  // report it with the script line.
  r = Run("screenshot " + (dir / "missing" / "b.png").string() + "\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.message.rfind("t.txt:1: cannot write screenshot", 0), 0u) << r.message;
  // The checks above are EXPECTs, which do not leave the test, so the folder is removed even after
  // one fails.
  std::filesystem::remove_all(dir);
}

}  // namespace
