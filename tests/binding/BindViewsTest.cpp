// The bindable views placed under a DataBindContext in a description: the two label views, the
// image and colour views, and the list view with its items' own context.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/BindColor.h"
#include "binding/BindImage.h"
#include "binding/BindList.h"
#include "binding/BindTMP.h"
#include "binding/BindText.h"
#include "binding/BindingTypes.h"
#include "binding/DataBindContext.h"
#include "binding/IModel.h"
#include "binding/ObservableList.h"
#include "core/Log.h"
#include "core/Testing.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/RichText.h"
#include "ui/UiTypes.h"

namespace {

// A list item with two public properties; an absent Title stands for a property without value.
class Offer : public engine::Dynamic {
 public:
  Offer(engine::Value title, int32_t price) : _title(std::move(title)), _price(price) {}
  // The list view puts each name behind its item key, so with the key "Item" these are read as
  // "Item.Title" and "Item.Price".
  std::vector<std::pair<std::string, engine::Value>> Properties() const override {
    return {{"Title", _title}, {"Price", _price}};
  }

 private:
  // Held as a Value and not as a string so that a title can be absent.
  engine::Value _title;
  int32_t _price;
};

// Receives the item its object shows.
class OfferModel : public engine::Component, public IModel {
 public:
  engine::Value model() const override { return _model; }
  // The list view hands over the item through this setter; the getter lets a test compare it with
  // the list's own element.
  void model(engine::Value value) override { _model = std::move(value); }
  static void Reflect(engine::TypeBuilder<OfferModel>&) {}

 private:
  engine::Value _model;
};

class BindViewsTest : public ::testing::Test {
 protected:
  // Registration has to come before any Spawn, because the descriptions name their component types
  // by text, such as "TestOfferModel".
  void SetUp() override {
    engine::testing::ResetProcess();
    engine::RegisterUiTypes();
    RegisterBindingTypes();
    engine::Types::RegisterComponent<OfferModel>("TestOfferModel");
  }

  // A context object "Panel" holding the given children.
  DataBindContext& Spawn(const std::string& children) {
    // The children are pasted as they stand between the brackets, so a caller with several objects
    // separates them with commas itself.
    auto roots = world.Spawn(R"({ "objects": [ { "name": "Panel", "components": [ { "type": "DataBindContext" } ],
                                   "children": [ )" +
                             children + R"( ] } ] })");
    return *roots.front()->GetComponent<DataBindContext>();
  }
  std::string Label(const std::string& name, const std::string& type = "Text") {
    // The lookup goes through the base class engine::Label, so it finds a Text and a RichText
    // alike.
    return world.Find(name)->GetComponent<engine::Label>()->text();
  }

  engine::testing::TestWorld world;
};

// The parameter pairs a label's type name with that of the view which fills it.
class LabelViewTest : public BindViewsTest,
                      public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(LabelViewTest, FillsFromTheFirstTemplateEveryTime) {
  const auto [label, view] = GetParam();
  DataBindContext& ctx = Spawn(std::string(R"({ "name": "Gold", "components": [ { "type": ")") + label +
                               R"(", "text": "Gold: {{Gold}} L{{Level:00}}" }, { "type": ")" + view + R"(" } ] })");
  ctx["Name"] = "Ana";  // no placeholder names it: the label keeps its template
  EXPECT_EQ(Label("Gold"), "Gold: {{Gold}} L{{Level:00}}");
  // Only placeholders whose key has a value are filled; Level has none yet, so its placeholder
  // stays as written, format included.
  ctx["Gold"] = 250;
  EXPECT_EQ(Label("Gold"), "Gold: 250 L{{Level:00}}");
  // The format 00 pads the number to two digits: 7 becomes 07.
  ctx["Level"] = 7;
  EXPECT_EQ(Label("Gold"), "Gold: 250 L07");
  ctx["Gold"] = 300;  // rebuilt from the template, not from the shown text
  EXPECT_EQ(Label("Gold"), "Gold: 300 L07");
  ctx["Level"] = "7";  // a text is not formatted
  EXPECT_EQ(Label("Gold"), "Gold: 300 L7");
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelViewTest,
                         ::testing::Values(std::pair{"Text", "BindText"}, std::pair{"RichText", "BindTMP"}));

TEST_F(BindViewsTest, ALabelViewNeedsItsOwnKindOfLabel) {
  DataBindContext& ctx = Spawn(R"({ "name": "Gold", "components": [ { "type": "RichText", "text": "{{Gold}}" },
                                                                     { "type": "BindText" } ] })");
  // The views are refreshed inside the assignment, so a view's error comes out of the assignment
  // itself. BindText finds a RichText beside it and no Text, and the template stays untouched.
  EXPECT_THROW(ctx["Gold"] = 1, std::logic_error);
  EXPECT_EQ(Label("Gold"), "{{Gold}}");
}

TEST_F(BindViewsTest, ImageAndColourFollowOnlyTheirKeys) {
  // The context is given only a bare pointer to this sprite, so the shared pointer must stay in
  // scope until the image has been checked.
  auto star = std::make_shared<engine::Sprite>();
  star->name = "star";
  DataBindContext& ctx = Spawn(R"({ "name": "Icon", "components": [
      { "type": "Image", "color": [0.5, 0.5, 0.5, 1] },
      { "type": "BindImage", "m_Image": { "object": "Panel/Icon" }, "m_Key": "Icon" },
      { "type": "BindColor", "m_Graphic": { "object": "Panel/Icon" }, "m_Key": "Tint" } ] })");
  auto* image = world.Find("Icon")->GetComponent<engine::Image>();
  // Neither view follows this key, so the sprite stays null and the colour stays the grey of the
  // description.
  ctx["Other"] = 1;
  EXPECT_EQ(image->sprite, nullptr);
  EXPECT_EQ(image->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  ctx["Icon"] = static_cast<const engine::Sprite*>(star.get());
  ctx["Tint"] = engine::Color{1, 0, 0, 1};
  EXPECT_EQ(image->sprite, star.get());
  EXPECT_EQ(image->color, (engine::Color{1, 0, 0, 1}));
  // A value of the wrong kind is a configuration fault, reported with the key.
  try {
    ctx["Tint"] = 3;
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("\"Tint\""), std::string::npos) << e.what();
  }
  // The failed bind wrote nothing: the red set before it is still there.
  EXPECT_EQ(image->color, (engine::Color{1, 0, 0, 1}));
}

class BindListTest : public BindViewsTest {
 protected:
  void SetUp() override {
    // The base SetUp goes first, since the Spawn below needs its registered types.
    BindViewsTest::SetUp();
    // The prototype is inactive, so a refresh of the panel passes over its subtree and its caption
    // keeps the placeholders that the copies need. Its scale of 0.5 differs from 1 on purpose, so
    // that a test can tell whether the items are given a scale of their own.
    ctx = &Spawn(R"({ "name": "Offers", "components": [
          { "type": "BindList", "m_Key": "Offers", "m_ItemKey": "Item", "m_ItemPrefab": { "object": "Panel/Prototype" } } ] },
        { "name": "Prototype", "active": false, "scale": 0.5, "components": [ { "type": "TestOfferModel" } ],
          "children": [ { "name": "Caption", "components": [ { "type": "Text", "text": "{{Item.Title}}: {{Item.Price}}" },
                                                               { "type": "BindText" } ] } ] })");
    list = world.Find("Offers");
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    // Children replaced by a rebuild stay attached until the frame ends, so those marked for
    // destruction are skipped. Child 0 of an item is the Caption object of the prototype.
    for (auto& child : list->Children())
      if (!child->IsDestroyRequested()) out.push_back(child->Child(0)->GetComponent<engine::Text>()->text());
    return out;
  }

  DataBindContext* ctx = nullptr;
  engine::Object* list = nullptr;
};

TEST_F(BindListTest, BuildsOneBoundChildPerItem) {
  auto offers = std::make_shared<ObservableList>("Offers");
  offers->Add(std::make_shared<Offer>("Axe", 300));
  offers->Add(std::make_shared<Offer>(engine::Value(), 5));  // no title: the earlier item's stays
  // The list is stored after it has been filled, so this one bind builds both children.
  ctx->Set("Offers", offers);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Axe: 300", "Axe: 5"}));
  engine::Object* first = list->Child(0);
  // The prototype's scale was 0.5, so 1 shows that the view resets the scale of its copies.
  EXPECT_EQ(first->localScale, (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(first->GetComponent<OfferModel>()->model(), offers->At(0));
  // The item values live in the list view's own context, under the item key, a dot and the
  // property name.
  EXPECT_TRUE(list->GetComponent<BindList>()->m_Context->ContainsKey("Item.Price"));
  // The panel context itself holds only what the controller stored.
  EXPECT_FALSE(ctx->ContainsKey("Item.Title"));
}

TEST_F(BindListTest, AChangeOfTheListRebuildsItAndOldChildrenGoAtTheEndOfTheFrame) {
  auto offers = std::make_shared<ObservableList>("Offers");
  offers->Add(std::make_shared<Offer>("Axe", 300));
  ctx->Set("Offers", offers);
  // Taken before the next Add, which rebuilds the list. The pointer may be used only until
  // world.Step, when the old child is destroyed.
  engine::Object* old = list->Child(0);
  offers->Add(std::make_shared<Offer>("Bow", 120));
  EXPECT_TRUE(old->IsDestroyRequested());
  // One old child and two new ones make 3; after the step only the 2 new ones are left.
  EXPECT_EQ(list->ChildCount(), 3u);  // the old child counts until the end of the frame
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Axe: 300", "Bow: 120"}));
  world.Step();
  EXPECT_EQ(list->ChildCount(), 2u);
  offers->Clear();  // an empty list: every child goes and none is made
  world.Step();
  EXPECT_EQ(list->ChildCount(), 0u);
}

TEST_F(BindListTest, AnAbsentKeyKeepsTheChildren) {
  auto offers = std::make_shared<ObservableList>("Offers");
  offers->Add(std::make_shared<Offer>("Axe", 300));
  ctx->Set("Offers", offers);
  // Bind is called directly with an empty context, which has no "Offers" key. The temporary
  // context lives until the end of this statement, long enough for the call.
  list->GetComponent<BindList>()->Bind(*std::make_unique<DataContext>());
  // The step lets the removal of any child marked for destruction take effect before the captions
  // are read.
  world.Step();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Axe: 300"}));
  EXPECT_THROW(ctx->Set("Offers", 4), std::invalid_argument);  // not a list
}

}  // namespace
