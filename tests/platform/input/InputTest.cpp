// Input queries read the frame the world is running: a press or typed text is seen during the
// frame it happened in, and not in the next.
#include <gtest/gtest.h>

#include "core/Reflection.h"
#include "core/Testing.h"
#include "input/Input.h"

using namespace engine;

namespace {

struct Seen {
  bool down;
  Vec2 position;
  std::string text;
};
std::vector<Seen> gSeen;

class InputProbe : public Component {
 public:
  void Update() override { gSeen.push_back({Input::GetPointerDown(), Input::PointerPosition(), Input::TextTyped()}); }
  static void Reflect(TypeBuilder<InputProbe>&) {}
};

TEST(Input, PressAndTextAreSeenDuringTheirFrameOnly) {
  engine::testing::ResetProcess();
  gSeen.clear();
  engine::testing::TestWorld w;
  w.world().CreateObject("probe")->AddComponent<InputProbe>();
  w.Step();
  w.Press({100, 1800});
  w.Step();
  w.Type("Ana");
  w.Step(2);
  ASSERT_EQ(gSeen.size(), 4u);
  EXPECT_FALSE(gSeen[0].down);
  EXPECT_TRUE(gSeen[1].down);
  EXPECT_EQ(gSeen[1].position, (Vec2{100, 1800}));
  EXPECT_FALSE(gSeen[2].down);
  EXPECT_EQ(gSeen[2].text, "Ana");
  EXPECT_EQ(gSeen[3].text, "");
}

}  // namespace
