// DataContext: storing and reading by key, the assignment rules, and the forwarding of the changes
// of stored observable lists to the context's handlers.
#include "binding/DataContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "binding/IBindable.h"
#include "binding/ObservableList.h"

namespace {

// A context with one recording subscriber: every key it was told about, in order.
class DataContextTest : public ::testing::Test {
 protected:
  // Subscribed before a test stores anything, so lists stored later take this handler along.
  void SetUp() override {
    ctx.contextChanged.Subscribe([this](const std::string& key) { raised.push_back(key); });
  }
  DataContext ctx;
  std::vector<std::string> raised;
};

TEST_F(DataContextTest, StoresAndReadsByExactKey) {
  ctx["Gold"] = 250;
  ctx.Set("Name", "Ana");
  EXPECT_TRUE(ctx.ContainsKey("Gold"));
  EXPECT_FALSE(ctx.ContainsKey("gold"));
  EXPECT_EQ(ctx["Gold"].As<int32_t>(), 250);
  EXPECT_EQ(ctx.Get("Name"), engine::Value("Ana"));
  // Naming the type matters: on a non-const context the subscript gives an accessor, and this
  // conversion reads the value out of it.
  const engine::Value read = ctx["Name"];
  EXPECT_EQ(read.ToText(), "Ana");
  const DataContext& constant = ctx;
  EXPECT_EQ(constant["Gold"], engine::Value(250));
  EXPECT_EQ(raised, (std::vector<std::string>{"Gold", "Name"}));
}

TEST_F(DataContextTest, ReadingAMissingKeyThrowsNamingIt) {
  ctx["Gold"] = 1;
  try {
    (void)ctx.Get("Level");
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("\"Level\""), std::string::npos) << e.what();
  }
  // The subscript alone does not read, since it must also serve assignments to new keys; the throw
  // comes from Get().
  EXPECT_THROW((void)ctx["Level"].Get(), std::out_of_range);
  const DataContext& constant = ctx;
  // On a const context nothing can be assigned, so the subscript reads at once and throws by
  // itself.
  EXPECT_THROW((void)constant["Level"], std::out_of_range);
  // Unlike std::map, a failed lookup through the subscript leaves no entry behind.
  EXPECT_FALSE(ctx.ContainsKey("Level"));
}

TEST_F(DataContextTest, AbsentValuesAreIgnored) {
  ctx["Gold"] = 250;
  raised.clear();
  // An absent value is no way to remove a key: Gold keeps its 250 and no handler runs.
  ctx["Gold"] = engine::Value();
  ctx["Level"] = engine::Value();
  ctx["List"] = std::shared_ptr<ObservableList>();  // a null object is no value either
  EXPECT_EQ(ctx["Gold"].As<int32_t>(), 250);
  EXPECT_FALSE(ctx.ContainsKey("Level"));
  EXPECT_FALSE(ctx.ContainsKey("List"));
  EXPECT_TRUE(raised.empty());
}

TEST_F(DataContextTest, EveryAssignmentNotifiesAfterStoringEvenWhenEqual) {
  std::vector<int32_t> seen;
  // The handler reads the key back during delivery, which works for the first assignment only if
  // the value is stored before the handlers run.
  ctx.contextChanged.Subscribe([&](const std::string& key) { seen.push_back(ctx[key].As<int32_t>()); });
  ctx["Gold"] = 250;
  ctx["Gold"] = 250;
  ctx["Gold"] = 300;
  EXPECT_EQ(raised, (std::vector<std::string>{"Gold", "Gold", "Gold"}));
  EXPECT_EQ(seen, (std::vector<int32_t>{250, 250, 300}));
}

TEST_F(DataContextTest, AssigningOneKeyToAnotherCopiesTheValue) {
  ctx["A"] = 1;
  // The right side is read at this moment and its value stored, with no link to A, so B remains 1
  // when A becomes 2.
  ctx["B"] = ctx["A"];
  ctx["A"] = 2;
  EXPECT_EQ(ctx["B"].As<int32_t>(), 1);
  EXPECT_EQ(raised, (std::vector<std::string>{"A", "B", "A"}));
}

TEST_F(DataContextTest, UnsubscribingDuringDeliveryDoesNotDisturbIt) {
  std::vector<std::string> order;
  // Declared ahead and captured by reference, because the handler needs its own token, which
  // Subscribe returns only after the handler is made.
  engine::Signal<const std::string&>::Token first = 0;
  first = ctx.contextChanged.Subscribe([&](const std::string&) {
    order.push_back("first");
    ctx.contextChanged.Unsubscribe(first);
    ctx.contextChanged.Subscribe([&](const std::string&) { order.push_back("late"); });
  });
  ctx.contextChanged.Subscribe([&](const std::string&) { order.push_back("second"); });
  ctx["Gold"] = 1;
  // The handlers to call are settled when delivery starts: second still runs after first has
  // removed itself, and the handler added meanwhile waits for the next change.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  order.clear();
  ctx["Gold"] = 2;
  EXPECT_EQ(order, (std::vector<std::string>{"second", "late"}));
}

// A stored list runs the handlers the context had when it was stored, with the list's own key.
class StoredListTest : public DataContextTest {
 protected:
  // The name given here is the list's own key, independent of the key it is stored under.
  std::shared_ptr<ObservableList> weapons = std::make_shared<ObservableList>("Weapons");
};

TEST_F(StoredListTest, ChangesBeforeStoringReachNoContext) {
  weapons->Add("A001");
  EXPECT_TRUE(raised.empty());
  ctx["Weapons"] = weapons;
  // The single entry comes from the assignment; the earlier Add is not delivered afterwards.
  EXPECT_EQ(raised, std::vector<std::string>{"Weapons"});
  EXPECT_EQ(ctx["Weapons"].AsObject<ObservableList>(), weapons);
}

TEST_F(StoredListTest, ChangesRunTheHandlersWithTheListsOwnKey) {
  // The list is stored under Other yet reports Weapons, so a view that follows Other would not
  // hear of its changes.
  ctx["Other"] = weapons;
  raised.clear();
  weapons->Add("A001");
  EXPECT_EQ(raised, std::vector<std::string>{"Weapons"});
}

TEST_F(StoredListTest, ListStoredTwiceRunsTheHandlersTwice) {
  // Covers storing again under the same key and under a second one. Each storing adds the
  // context's handlers to the list without looking for duplicates: two storings with one handler
  // make two calls per Add.
  for (const char* secondKey : {"Weapons", "Other"}) {
    DataContext context;
    std::vector<std::string> keys;
    context.contextChanged.Subscribe([&](const std::string& key) { keys.push_back(key); });
    auto list = std::make_shared<ObservableList>("Weapons");
    context["Weapons"] = list;
    context[secondKey] = list;
    // Drops the notifications of the two assignments, leaving those of Add alone.
    keys.clear();
    list->Add(1);
    EXPECT_EQ(keys, (std::vector<std::string>{"Weapons", "Weapons"})) << "stored again as " << secondKey;
  }
}

TEST_F(StoredListTest, ReplacedListStillNotifiesWithItsKey) {
  ctx["Weapons"] = weapons;
  auto newer = std::make_shared<ObservableList>("Weapons.New");
  // Replacing a stored list, here by another list and then by a number, does not take the handlers
  // off the old one.
  ctx["Weapons"] = newer;
  ctx["Weapons"] = 5;
  raised.clear();
  weapons->Clear();
  newer->Add(1);
  EXPECT_EQ(raised, (std::vector<std::string>{"Weapons", "Weapons.New"}));
}

TEST_F(StoredListTest, ForwardsOnlyTheHandlersOfTheMomentAndKeepsThem) {
  std::vector<std::string> late;
  ctx["Weapons"] = weapons;
  ctx.contextChanged.Subscribe([&](const std::string& key) { late.push_back(key); });
  weapons->Add(1);
  EXPECT_TRUE(late.empty()) << "subscribed after the list was stored";

  // The list holds copies: leaving the context does not leave the list.
  DataContext context;
  std::vector<std::string> keys;
  const auto token = context.contextChanged.Subscribe([&](const std::string& key) { keys.push_back(key); });
  context["Weapons"] = weapons;
  // The list still holds its copy of the handler after this, so whatever a handler captures must
  // live as long as the list may change.
  context.contextChanged.Unsubscribe(token);
  keys.clear();
  weapons->Add(2);
  EXPECT_EQ(keys, std::vector<std::string>{"Weapons"});
}

// The key is a pointer so that null can be tested apart from an empty string; the string is not
// owned and must outlive the view.
struct FakeView : IBindable {
  explicit FakeView(const std::string* k) : k(k) {}
  const std::string* key() const override { return k; }
  void Bind(DataContext&) override {}
  const std::string* k;
};

TEST(IBindable, FollowsItsKeyOrEveryKeyWhenNullOrEmpty) {
  const std::string empty, gold = "Gold";
  EXPECT_TRUE(FakeView(nullptr).FollowsKey("Gold"));
  EXPECT_TRUE(FakeView(&empty).FollowsKey("Level"));
  EXPECT_TRUE(FakeView(&gold).FollowsKey("Gold"));
  // Keys are compared exactly, including case.
  EXPECT_FALSE(FakeView(&gold).FollowsKey("gold"));
  EXPECT_FALSE(FakeView(&gold).FollowsKey("Level"));
}

}  // namespace
