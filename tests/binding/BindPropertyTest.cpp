// BindProperty: the copy in both directions with the text conversion, the three update moments,
// the description form, and the errors for missing components and names.
#include "binding/BindProperty.h"

#include <gtest/gtest.h>

#include <string>

#include "binding/BindingTypes.h"
#include "core/Log.h"
#include "core/Testing.h"
#include "core/Time.h"

namespace {

class Counter : public engine::Component {
 public:
  int32_t Count = 0;
  int32_t Step = 0;  // added to Count in every Update
  void Update() override { Count += Step; }
  static void Reflect(engine::TypeBuilder<Counter>& t) {
    t.Field("Count", &Counter::Count).Field("Step", &Counter::Step);
  }
};

class Caption : public engine::Component {
 public:
  std::string Text;
  float Width = 0;
  int32_t Count = 0;
  static void Reflect(engine::TypeBuilder<Caption>& t) {
    t.Field("Text", &Caption::Text).Field("Width", &Caption::Width).Field("Count", &Caption::Count);
  }
};

class BindPropertyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::testing::ResetProcess();
    RegisterBindingTypes();
    engine::Types::RegisterComponent<Counter>("TestCounter");
    engine::Types::RegisterComponent<Caption>("TestCaption");
  }

  // Source counter, destination caption and the binding, on one object made from a description.
  BindProperty& Spawn(int direction, int update, const std::string& sourceProperty = "Count",
                      const std::string& destinationProperty = "Text") {
    auto roots = world.Spawn(R"({ "objects": [ { "name": "Bound", "components": [
        { "type": "TestCounter", "Count": 42 },
        { "type": "TestCaption", "Text": "7" },
        { "type": "BindProperty",
          "m_Source": { "object": "Bound", "type": "TestCounter" }, "m_SourceProperty": ")" +
                             sourceProperty + R"(",
          "m_Destination": { "object": "Bound", "type": "TestCaption" }, "m_DestinationProperty": ")" +
                             destinationProperty + R"(",
          "m_Direction": )" + std::to_string(direction) +
                             R"(, "m_Update": )" + std::to_string(update) + R"( } ] } ] })");
    object = roots.front();
    counter = object->GetComponent<Counter>();
    caption = object->GetComponent<Caption>();
    return *object->GetComponent<BindProperty>();
  }

  engine::testing::TestWorld world;
  engine::Object* object = nullptr;
  Counter* counter = nullptr;
  Caption* caption = nullptr;
};

TEST_F(BindPropertyTest, AnIntegerCopiedToATextIsItsDecimalText) {
  BindProperty& bind = Spawn(0, 0);
  EXPECT_EQ(bind.source(), counter);
  EXPECT_EQ(bind.destination(), caption);
  world.Step();
  EXPECT_EQ(caption->Text, "42");
  ASSERT_NE(bind.cachedSourceProperty(), nullptr);
  EXPECT_EQ(bind.cachedSourceProperty()->name, "Count");
}

TEST_F(BindPropertyTest, DestinationUpdatesSourceIsTheMirrorImage) {
  BindProperty& bind = Spawn(1, 0, "Count", "Count");
  caption->Count = 9;
  bind.UpdateBind();
  EXPECT_EQ(counter->Count, 9);
  EXPECT_EQ(caption->Count, 9);
  // A text into an integer property does not fit: an error naming both, nothing written.
  bind.destinationProperty("Text");
  EXPECT_THROW(bind.UpdateBind(), std::invalid_argument);
  EXPECT_EQ(counter->Count, 9);
}

TEST_F(BindPropertyTest, UpdateMomentsFollowTheUpdateMethod) {
  struct Case {
    int update;
    float dt;
    const char* afterOneFrame;  // the counter steps by 1 in its own Update
  };
  // OnFrame copies before or after the counter's Update, by registration order (the binding
  // comes after the counter here: 43); OnLateFrame always after Update; OnFixedStep only when a
  // fixed step falls in the frame, and fixed steps come before Update.
  for (const Case c : {Case{0, 1 / 60.f, "43"}, Case{1, 1 / 60.f, "43"}, Case{2, engine::Time::TickSeconds / 2, "7"},
                       Case{2, engine::Time::TickSeconds, "42"}}) {
    engine::testing::TestWorld fresh;
    std::swap(world, fresh);
    BindProperty& bind = Spawn(0, c.update);
    counter->Step = 1;
    world.Step(1, c.dt);
    EXPECT_EQ(caption->Text, c.afterOneFrame) << "update method " << c.update << " dt " << c.dt;
    (void)bind;
  }
}

TEST_F(BindPropertyTest, ANumberIntoANumberKeepsItsKind) {
  BindProperty& bind = Spawn(0, 0, "Count", "Width");
  bind.UpdateBind();
  EXPECT_FLOAT_EQ(caption->Width, 42.0f);
}

TEST_F(BindPropertyTest, AnUnknownPropertyFailsNamingIt) {
  BindProperty& bind = Spawn(0, 0, "Amount");
  try {
    bind.UpdateBind();
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("'Amount'"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("TestCounter"), std::string::npos) << e.what();
  }
  world.Step();  // inside the frame the error is logged and the caption is left alone
  EXPECT_EQ(caption->Text, "7");
  bool logged = false;
  for (auto& line : engine::Log::Lines()) logged = logged || line.find("'Amount'") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(BindPropertyTest, AnEmptyNameCopiesNothing) {
  BindProperty& bind = Spawn(0, 0);
  bind.sourceProperty("");
  bind.UpdateBind();
  EXPECT_EQ(caption->Text, "7");
}

TEST_F(BindPropertyTest, AReplacedComponentOfAnotherTypeNeedsCache) {
  BindProperty& bind = Spawn(0, 0);
  engine::Object* other = world.world().CreateObject("Other");
  auto* second = other->AddComponent<Counter>();
  second->Count = 5;
  bind.source(second);  // the same type: the kept description fits
  bind.UpdateBind();
  EXPECT_EQ(caption->Text, "5");
  auto* third = other->AddComponent<Caption>();
  third->Count = 6;
  bind.source(third);  // another type under the same name: refused until Cache()
  EXPECT_THROW(bind.UpdateBind(), std::invalid_argument);
  EXPECT_EQ(caption->Text, "5");
  bind.Cache();
  bind.UpdateBind();
  EXPECT_EQ(caption->Text, "6");
}

TEST_F(BindPropertyTest, ADescriptionNamingAnUnknownTypeFailsToLoad) {
  EXPECT_THROW(world.Spawn(R"({ "objects": [ { "name": "B", "components": [ { "type": "BindProperty",
      "m_Source": { "object": "B", "type": "NoSuchType" } } ] } ] })"),
               engine::LoadError);
}

}  // namespace
