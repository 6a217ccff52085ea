// DataBindContext: which views a change reaches (key rule, inactive subtrees, hierarchy order),
// the context made on first use, and handlers carried by stored lists outliving the component.
#include "binding/DataBindContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/BindingTypes.h"
#include "binding/ObservableList.h"
#include "core/Testing.h"

namespace {

// A view that records its binds into a shared journal, as "<object>:<value of its key or ->".
class RecordingView : public engine::Component, public IBindable {
 public:
  RecordingView(std::vector<std::string>* journal, std::string followed)
      : _journal(journal), _key(std::move(followed)) {}
  const std::string* key() const override { return &_key; }
  void Bind(DataContext& context) override {
    _journal->push_back(GetObject().name + ":" + (context.ContainsKey(_key) ? context.Get(_key).ToText() : "-"));
  }

 private:
  std::vector<std::string>* _journal;
  std::string _key;
};

class DataBindContextTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::testing::ResetProcess(); }

  // Root (context) with children A (follows every key), B (follows "Gold"), B/C (every key).
  DataBindContext& Build() {
    root = world.world().CreateObject("Root");
    auto* ctx = root->AddComponent<DataBindContext>();
    a = world.world().CreateObject("A", root);
    a->AddComponent<RecordingView>(&journal, "");
    b = world.world().CreateObject("B", root);
    b->AddComponent<RecordingView>(&journal, "Gold");
    c = world.world().CreateObject("C", b);
    c->AddComponent<RecordingView>(&journal, "");
    return *ctx;
  }

  engine::testing::TestWorld world;
  engine::Object *root = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
  std::vector<std::string> journal;
};

TEST_F(DataBindContextTest, AssignmentReachesTheViewsThatFollowTheKeyInHierarchyOrder) {
  DataBindContext& ctx = Build();
  EXPECT_EQ(ctx.Context(), nullptr);
  EXPECT_FALSE(ctx.ContainsKey("Gold"));
  ctx["Name"] = "Ana";
  EXPECT_EQ(journal, (std::vector<std::string>{"A:-", "C:-"}));
  journal.clear();
  ctx.Set("Gold", 250);
  EXPECT_EQ(journal, (std::vector<std::string>{"A:-", "B:250", "C:-"}));
  journal.clear();
  ctx["Gold"] = 250;              // the same value again still refreshes
  ctx["Gold"] = engine::Value();  // an absent value refreshes nothing
  EXPECT_EQ(journal, (std::vector<std::string>{"A:-", "B:250", "C:-"}));
  EXPECT_EQ(ctx["Gold"].As<int32_t>(), 250);
  EXPECT_EQ(ctx.Get("Name"), engine::Value("Ana"));
}

TEST_F(DataBindContextTest, InactiveObjectsHideTheirSubtree) {
  DataBindContext& ctx = Build();
  b->SetActive(false);
  ctx["Gold"] = 1;
  EXPECT_EQ(journal, (std::vector<std::string>{"A:-"}));
  journal.clear();
  b->SetActive(true);
  ctx.BindAll();  // every view, whatever its key
  EXPECT_EQ(journal, (std::vector<std::string>{"A:-", "B:1", "C:-"}));
}

TEST_F(DataBindContextTest, BindAllFirstMakesAContextThatLaterAssignmentsStillRefresh) {
  DataBindContext& ctx = Build();
  ctx.BindAll();
  ASSERT_NE(ctx.Context(), nullptr);
  journal.clear();
  ctx["Gold"] = 5;
  EXPECT_EQ(journal, (std::vector<std::string>{"A:-", "B:5", "C:-"}));
}

TEST_F(DataBindContextTest, ReadingBeforeAnyAssignmentNamesTheKey) {
  DataBindContext& ctx = Build();
  try {
    (void)ctx.Get("Gold");
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("\"Gold\""), std::string::npos) << e.what();
  }
}

TEST_F(DataBindContextTest, ListChangesReachTheViewsAndStopSafelyWithTheComponent) {
  DataBindContext& ctx = Build();
  auto list = std::make_shared<ObservableList>("Gold");
  ctx["Gold"] = list;
  journal.clear();
  list->Add(1);
  EXPECT_EQ(journal.size(), 3u);  // A, B (its key) and C
  world.world().Destroy(root);
  world.Step();
  journal.clear();
  list->Add(2);  // the handler copied onto the list outlives the component: nothing happens
  EXPECT_TRUE(journal.empty());
}

TEST_F(DataBindContextTest, ACopyStartsWithoutAContext) {
  RegisterBindingTypes();
  engine::Object* original = world.world().CreateObject("Header");
  auto& ctx = *original->AddComponent<DataBindContext>();
  ctx["Gold"] = 3;
  engine::Object* copy = world.world().Instantiate(*original, nullptr);
  auto* copied = copy->GetComponent<DataBindContext>();
  ASSERT_NE(copied, &ctx);
  EXPECT_FALSE(copied->ContainsKey("Gold"));
}

}  // namespace
