// ObservableList: one notification with the list's key after each change, none for reads, and
// out-of-range requests rejected before anything changes.
#include "binding/ObservableList.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Items = ObservableList::Items;

// A list "Shop" holding 1, "two", 1 whose notifications record the key and the contents they saw.
struct WatchedList {
  // The first three items go in before the subscription, so their own notification is not recorded
  // and keys and seen start empty for the test.
  WatchedList() {
    list.AddRange({1, "two", 1});
    // The callback captures this, so a WatchedList has to stay where it was built; after a copy or
    // move the callback would still write to the old object.
    list.collectionChanged().Subscribe([this](const std::string& key) {
      keys.push_back(key);
      seen.push_back(list.Values());
    });
  }
  ObservableList list{"Shop"};
  std::vector<std::string> keys;
  std::vector<Items> seen;
};

class ObservableListTest : public ::testing::Test {
 protected:
  WatchedList watched;
  // These references bind to watched, which therefore has to be declared before them.
  ObservableList& list = watched.list;
  std::vector<std::string>& keys = watched.keys;
};

// The expected contents in after serve twice: for the list once the call returns, and for what the
// subscriber saw during the notification.
struct Change {
  const char* name;
  std::function<void(ObservableList&)> apply;
  Items after;
};

TEST(ObservableListChanges, EachChangeNotifiesOnceAfterItIsMade) {
  // Calls that alter nothing, such as a Remove that finds no match or an empty AddRange, still owe
  // one notification. Remove(1) takes only the first of the two ones, leaving "two", 1. An index
  // equal to the count of 3 is valid for Insert, and for RemoveRange when its count is 0.
  const Change changes[] = {
      {"Add", [](ObservableList& l) { l.Add(3.5f); }, {1, "two", 1, 3.5f}},
      {"Remove first equal", [](ObservableList& l) { EXPECT_TRUE(l.Remove(1)); }, {"two", 1}},
      {"Remove missing", [](ObservableList& l) { EXPECT_FALSE(l.Remove(1.0f)); }, {1, "two", 1}},
      {"AddRange",
       [](ObservableList& l) {
         // Three items arrive in one call, and that counts as one change, not three.
         l.AddRange({4, 5, 6});
       },
       {1, "two", 1, 4, 5, 6}},
      {"AddRange empty", [](ObservableList& l) { l.AddRange({}); }, {1, "two", 1}},
      {"AddRange itself", [](ObservableList& l) { l.AddRange(l.Values()); }, {1, "two", 1, 1, "two", 1}},
      {"RemoveRange", [](ObservableList& l) { l.RemoveRange(1, 2); }, {1}},
      {"RemoveRange none", [](ObservableList& l) { l.RemoveRange(3, 0); }, {1, "two", 1}},
      {"Clear", [](ObservableList& l) { l.Clear(); }, {}},
      {"Insert", [](ObservableList& l) { l.Insert(1, 9); }, {1, 9, "two", 1}},
      {"Insert at end", [](ObservableList& l) { l.Insert(3, 9); }, {1, "two", 1, 9}},
      {"Set", [](ObservableList& l) { l.Set(2, "one"); }, {1, "two", "one"}},
      {"Set same", [](ObservableList& l) { l.Set(0, 1); }, {1, "two", 1}},
  };
  for (const Change& change : changes) {
    // A fresh list for each row keeps one change from leaking into the next row's expectation.
    WatchedList w;
    change.apply(w.list);
    EXPECT_EQ(w.list.Values(), change.after) << change.name;
    // Comparing with a one-element vector checks the key and the number of notifications together.
    EXPECT_EQ(w.keys, std::vector<std::string>{"Shop"}) << change.name;
    EXPECT_EQ(w.seen, std::vector<Items>{change.after}) << change.name << ": notified before the change";
  }
}

TEST_F(ObservableListTest, ClearOfAnEmptyListStillNotifies) {
  list.Clear();
  list.Clear();
  EXPECT_EQ(keys, (std::vector<std::string>{"Shop", "Shop"}));
}

TEST_F(ObservableListTest, OutOfRangeChangesThrowAndNotifyNothing) {
  // With 3 items, Insert takes 0 to 3 and Set takes 0 to 2. RemoveRange(2, 2) starts inside the
  // list but would end at 4, so it is refused whole instead of removing the last item.
  const std::pair<const char*, std::function<void()>> requests[] = {
      {"Insert before start", [&] { list.Insert(-1, 0); }},
      {"Insert past end", [&] { list.Insert(4, 0); }},
      {"Set at count", [&] { list.Set(3, 0); }},
      {"Set negative", [&] { list.Set(-1, 0); }},
      {"RemoveRange negative index", [&] { list.RemoveRange(-1, 1); }},
      {"RemoveRange negative count", [&] { list.RemoveRange(0, -1); }},
      {"RemoveRange past end", [&] { list.RemoveRange(2, 2); }},
  };
  for (const auto& [name, request] : requests) {
    EXPECT_THROW(request(), std::out_of_range) << name;
    // All requests share one list, so a partial change by one would also spoil the rows after it.
    EXPECT_EQ(list.Values(), (Items{1, "two", 1})) << name;
  }
  EXPECT_TRUE(keys.empty());
}

TEST_F(ObservableListTest, ErrorsNameTheListAndTheIndex) {
  try {
    list.Set(7, 0);
    // Without this, a Set that accepted the index would let the test pass without checking any
    // message.
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("\"Shop\""), std::string::npos) << what;
    EXPECT_NE(what.find("index 7"), std::string::npos) << what;
  }
}

TEST_F(ObservableListTest, ReadsNotifyNothing) {
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.At(1), engine::Value("two"));
  EXPECT_EQ(list[2], engine::Value(1));
  EXPECT_THROW((void)list.At(3), std::out_of_range);
  EXPECT_THROW((void)list[-1], std::out_of_range);
  EXPECT_TRUE(list.Contains("two"));
  EXPECT_FALSE(list.Contains(1.0f));  // values of another type are not equal
  // The value 1 sits at indexes 0 and 2; the search reports the first.
  EXPECT_EQ(list.IndexOf(1), 0);
  EXPECT_EQ(list.IndexOf("three"), -1);
  Items copy(list.begin(), list.end());
  EXPECT_EQ(copy, list.Values());
  EXPECT_EQ(list.Key(), "Shop");
  EXPECT_TRUE(keys.empty());
}

TEST_F(ObservableListTest, TravelsInsideAValue) {
  auto shared = std::make_shared<ObservableList>("Weapons");
  const engine::Value value = shared;
  EXPECT_EQ(value.AsObject<ObservableList>(), shared);
  // The list pointer converts to the interface type before the comparison, so this checks for the
  // same object even if the interface part lies at another address within it.
  EXPECT_EQ(value.AsObject<INotifyCollectionChanged>().get(), shared.get());
}

}  // namespace
