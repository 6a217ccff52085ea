// Utils::Json and Utils::Data: wrapped arrays of records, repaired member names, object texts.
#include "data/Json.h"

#include <gtest/gtest.h>

#include "data/Data.h"
#include "data/Parameter.h"
#include "data/Weapon.h"

namespace {
using DataContainer::Parameter;
using Utils::Json;

// A record with fields of several kinds, to show the reader's rules.
struct Sample {
  std::string Name;
  // The initial value is not zero, so a member missing from the text can be told from one that was
  // read as 0.
  int32_t Count = 5;
  bool On = false;
  std::vector<std::string> Tags;
  // A JSON null and an absent value both map to nullopt, which stays distinct from an empty text.
  std::optional<std::string> Note;
  // This list ties each JSON name to its member, and its order is the order in which the members
  // are written. A field left out here is neither read nor written.
  static auto Fields() {
    return std::make_tuple(Utils::Field{"Name", &Sample::Name}, Utils::Field{"Count", &Sample::Count},
                           Utils::Field{"On", &Sample::On}, Utils::Field{"Tags", &Sample::Tags},
                           Utils::Field{"Note", &Sample::Note});
  }
  bool operator==(const Sample&) const = default;
};

TEST(JsonTest, ToUpperMemberNamesRepairsOnlyAllLowerCaseKeys) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The repair works on plain text: it needs the whole name in lower case, in quotes and directly
  // before a colon. It reaches names at any depth and passes through input that is not JSON.
  for (const Case& c :
       {Case{R"({"groupcode":"a","code":"b","value":"c","detail1":"d","detail2":"e","detail3":"f"})",
             R"({"GroupCode":"a","Code":"b","Value":"c","Detail1":"d","Detail2":"e","Detail3":"f"})"},
        Case{R"({"GroupCode":"a","Code":"b"})", R"({"GroupCode":"a","Code":"b"})"},            // already declared
        Case{R"({"GROUPCODE":"a","groupCode":"b"})", R"({"GROUPCODE":"a","groupCode":"b"})"},  // other cases
        Case{R"({"Value":"code","x":["value"]})", R"({"Value":"code","x":["value"]})"},        // texts, no colon
        Case{R"({"code" :"spaced"})", R"({"code" :"spaced"})"},                                // not directly followed
        Case{R"({"Items":[{"code":"1"},{"code":"2"}]})", R"({"Items":[{"Code":"1"},{"Code":"2"}]})"},
        Case{"no json at all", "no json at all"}}) {
    EXPECT_EQ(Json::ToUpperMemberNames<Parameter>(c.in), c.out) << c.in;
  }
}

TEST(JsonTest, FromJsonReadsTheItemsInOrder) {
  EXPECT_TRUE(Json::FromJson<Parameter>(R"({"Items":[]})").empty());
  // A missing "Items" counts as an empty list, whereas one of the wrong kind is an error, as the
  // failure test shows.
  EXPECT_TRUE(Json::FromJson<Parameter>(R"({"Other":1})").empty());
  auto items =
      Json::FromJson<Parameter>(R"({"Items":[{"GroupCode":"G","Code":"A","Extra":[1,2]},{"Code":"B","Value":"2"}]})");
  // The unknown member "Extra" is skipped although it holds an array, and the second record's
  // missing group stays empty.
  EXPECT_EQ(items, (std::vector<Parameter>{{"G", "A", ""}, {"", "B", "2"}}));

  // Fields without a member keep their initial value.
  auto samples =
      Json::FromJson<Sample>(R"({"Items":[{"Name":"x","Tags":["a","b"],"Note":null},{"On":true,"Note":"n"}]})");
  // The assertion stops the test here, since the indexing below would otherwise run past the end.
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0], (Sample{"x", 5, false, {"a", "b"}, std::nullopt}));
  EXPECT_EQ(samples[1], (Sample{"", 5, true, {}, "n"}));
}

TEST(JsonTest, FromJsonFailsOnInvalidTextAndMistypedMembers) {
  struct Case {
    const char* text;
    const char* names;  // what the message must name
  };
  // Element numbers in the messages count from 0. In the last case the empty object is accepted as
  // element 0, and the text after it fails as element 1.
  for (const Case& c :
       {Case{"", "not valid JSON"}, Case{"{\"Items\":[", "not valid JSON"}, Case{"[]", "object"},
        Case{R"({"Items":{}})", "Items"}, Case{R"({"Items":[{"Code":1}]})", "element 0: member \"Code\""},
        Case{R"({"Items":[{}, "x"]})", "element 1"}}) {
    // The message is examined as well as the type, so the exception is caught by hand. An
    // exception of another type leaves the loop and fails the test.
    try {
      Json::FromJson<Parameter>(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
    }
  }
  // Nothing is converted or rounded: 1.5 is not whole, "1" is a text, 3000000000 exceeds the
  // int32_t maximum of 2147483647, and 1 is not a boolean.
  for (const char* count : {R"({"Items":[{"Count":1.5}]})", R"({"Items":[{"Count":"1"}]})",
                            R"({"Items":[{"Count":3000000000}]})", R"({"Items":[{"On":1}]})"})
    EXPECT_THROW(Json::FromJson<Sample>(count), std::invalid_argument) << count;
}

TEST(JsonTest, ToJsonWritesFieldsInDeclarationOrder) {
  // The details left out here are empty texts, and they are written as "" rather than dropped.
  const std::vector<Parameter> items = {{"G", "A", "1", "d"}, {"H", "B", "2"}};
  const std::string compact = Json::ToJson(items);
  EXPECT_EQ(compact, R"({"Items":[{"GroupCode":"G","Code":"A","Value":"1","Detail1":"d","Detail2":"","Detail3":""},)"
                     R"({"GroupCode":"H","Code":"B","Value":"2","Detail1":"","Detail2":"","Detail3":""}]})");
  EXPECT_EQ(Json::ToJson(items, false), compact);
  const std::string pretty = Json::ToJson(items, true);
  // The exact indentation is left open; what counts is that line breaks appear and that the text
  // reads back to the same records.
  EXPECT_NE(pretty.find("\n"), std::string::npos);
  EXPECT_EQ(Json::FromJson<Parameter>(pretty), items);
  EXPECT_EQ(Json::ToJson(std::vector<Parameter>{}), R"({"Items":[]})");
}

TEST(UtilsDataTest, SerializeObjectAndFillTo) {
  // An empty optional is written as null, so the member is still present in the text.
  EXPECT_EQ(Utils::Data::SerializeObject(Sample{"x", 2, true, {"t"}, std::nullopt}),
            R"({"Name":"x","Count":2,"On":true,"Tags":["t"],"Note":null})");
  DataContainer::Weapon w;
  w.Name = "A001";
  EXPECT_EQ(Utils::Data::SerializeObject(w), R"({"Name":"A001"})");
  // A value that is not a record is written bare, without an enclosing object.
  EXPECT_EQ(Utils::Data::SerializeObject(42), "42");
  // FillTo reports that it has no result through an empty optional, not an exception, both for
  // another record type and for a plain number.
  EXPECT_FALSE(Utils::Data::FillTo<Parameter>(w).has_value());
  EXPECT_FALSE(Utils::Data::FillTo<int>(Parameter{}).has_value());
}

}  // namespace
