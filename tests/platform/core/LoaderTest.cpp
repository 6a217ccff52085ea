// Descriptions, templates, copies with remapped references, screen loads and loader errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Loader.h"
#include "core/Reflection.h"
#include "core/Testing.h"
#include "support/TempFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Feeds description text to the loader and checks the objects that come out, or the message of the
// error raised. Linker holds fields of many kinds, from plain values to references, a list and a
// template, and registers them in Reflect so that descriptions can fill them by name. LoaderTest
// points the process-wide loader at a fresh temporary folder, where tests write their own
// templates and screens, and restores it afterwards. Objects are then spawned, copied or loaded as
// screens in the test world, while LoaderErrorTest parses broken descriptions and compares
// messages.
class Linker : public Component {
 public:
  int Count = 0;
  float Speed = 0;
  std::string Label;
  Color Tint;
  Vec3 Point;
  Ref<Object> Target;
  Ref<Linker> Peer;
  std::vector<Ref<Object>> Items;
  Ref<Object> Prefab;
  bool woke = false;
  int pings = 0;  // state of the running object, not a field
  void Awake() override { woke = true; }
  // Changes one registered field and one plain member by the same amount, so a copy made
  // afterwards shows which of the two was carried over.
  void Ping() {
    ++Count;
    ++pings;
  }
  // These names are the keys used in the JSON, in error messages and in lookups by name; a member
  // not listed here, such as woke or pings, cannot be set from a description.
  static void Reflect(TypeBuilder<Linker>& t) {
    t.Field("Count", &Linker::Count)
        .Field("Speed", &Linker::Speed)
        .Field("Label", &Linker::Label)
        .Field("Tint", &Linker::Tint)
        .Field("Point", &Linker::Point)
        .Field("Target", &Linker::Target)
        .Field("Peer", &Linker::Peer)
        .Field("Items", &Linker::Items)
        .Field("Prefab", &Linker::Prefab)
        .Operation("Ping", &Linker::Ping);
  }
};

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::testing::ResetProcess();
    Types::RegisterComponent<Linker>("Linker");
    dir = MakeTempFolder("gapstrike-loader");
    fs::create_directories(dir / "screens");
    fs::create_directories(dir / "templates");
    Loader::SetAssetDir(dir.string());
    // Cleared after the folder changes, so that nothing kept from the previous folder answers for
    // the same relative name.
    Loader::ClearCache();
  }
  void TearDown() override {
    // The folder setting is shared by the whole process; later tests would otherwise look in a
    // folder that is about to be removed.
    Loader::SetAssetDir(GAPSTRIKE_ASSET_DIR);
    Loader::ClearCache();
    fs::remove_all(dir);
  }
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // loader reads it. The subfolder must exist already; SetUp makes screens and templates.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  // Gives the message of the LoadError, or empty text if parsing succeeds, in which case the
  // search for the expected fragment fails. Exceptions of other types pass through and fail the
  // test.
  std::string LoadError_(const std::string& text) {
    try {
      Loader::ParseText(text, "bad.json");
    } catch (const LoadError& e) {
      return e.what();
    }
    return "";
  }
  fs::path dir;
  engine::testing::TestWorld w;
};

TEST_F(LoaderTest, FieldsAndReferencesAreFilledAndCopiesPointAtTheirOwnParts) {
  // Root refers to its child and to Other, both described after the references, so paths have to
  // be resolved once the objects are known.
  auto roots = w.Spawn(R"({"objects":[
    {"name":"Root","position":[1,2,0],"components":[{"type":"Linker","Count":3,"Speed":2.5,"Label":"hi",
       "Tint":"#FF000080","Point":[1,2],"Target":{"object":"Root/Child"},"Peer":{"object":"Other"},
       "Items":[{"object":"Root/Child"},{"object":"Other"}]}],
     "children":[{"name":"Child","tag":"Coin","layer":"VFx","active":false}]},
    {"name":"Other","components":[{"type":"Linker"}]}]})");
  ASSERT_EQ(roots.size(), 2u);
  auto* l = roots[0]->GetComponent<Linker>();
  EXPECT_EQ(l->Count, 3);
  EXPECT_FLOAT_EQ(l->Speed, 2.5f);
  EXPECT_EQ(l->Label, "hi");
  // The last two digits of the colour are its alpha: hex 80 is 128, and 128/255 is about 0.5.
  EXPECT_NEAR(l->Tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(l->Point, (Vec3{1, 2, 0}));
  Object* child = roots[0]->FindChild("Child");
  EXPECT_EQ(l->Target.Get(), child);  // the copy's own child, not the template's
  // The description names only an object; the field's type decides which of its components is
  // taken.
  EXPECT_EQ(l->Peer.Get(), roots[1]->GetComponent<Linker>());
  ASSERT_EQ(l->Items.size(), 2u);
  EXPECT_EQ(l->Items[1].Get(), roots[1]);
  EXPECT_EQ(child->tag, "Coin");
  EXPECT_EQ(child->layer, Layers::NameToLayer("VFx"));
  EXPECT_FALSE(child->ActiveSelf());
  EXPECT_TRUE(l->woke);
}

TEST_F(LoaderTest, ACopyOfALiveObjectCarriesItsFieldsAsTheyAreNowAndNoOtherState) {
  auto roots = w.Spawn(R"({"objects":[{"name":"Root","components":[{"type":"Linker","Label":"hi"}]}]})");
  auto* original = roots[0]->GetComponent<Linker>();
  original->Ping();
  original->SetEnabled(false);
  // Ping raised both counters to 1. The copy has Count 1 because it is a field, and pings 0
  // because it is not; the disabled state is carried over as well.
  auto* copy = w.world().Instantiate(*roots[0], Vec3{0, 0, 0})->GetComponent<Linker>();
  EXPECT_EQ(copy->Count, 1);
  EXPECT_EQ(copy->Label, "hi");
  EXPECT_FALSE(copy->Enabled());
  EXPECT_EQ(copy->pings, 0);
}

TEST_F(LoaderTest, TemplatesAreInstantiatedUnderAParentOrAtAWorldPosition) {
  Write("templates/Thing.json", R"({"name":"Thing","position":[0,1,0],"components":[{"type":"Linker",
      "Target":{"object":"Thing/Part"}}],"children":[{"name":"Part","position":[2,0,0]}]})");
  auto roots = w.Spawn(R"({"objects":[{"name":"Holder","position":[10,0,0],"rotation":[0,0,90],
      "components":[{"type":"Linker","Prefab":{"template":"templates/Thing"}}]}]})");
  Object* holder = roots[0];
  Object* proto = holder->GetComponent<Linker>()->Prefab.Get();
  ASSERT_NE(proto, nullptr);
  // The template belongs to no world; only copies made from it do.
  EXPECT_EQ(proto->GetWorld(), nullptr);

  Object* under = w.world().Instantiate(*proto, holder);
  EXPECT_EQ(under->Parent(), holder);
  const Vec3 p = under->Position();  // local (0,1) turned by 90 degrees about the holder
  // (0, 1) turned by 90 degrees is (-1, 0), and the holder at x = 10 brings it to (9, 0).
  EXPECT_NEAR(p.x, 9, 1e-5);
  EXPECT_NEAR(p.y, 0, 1e-5);
  EXPECT_EQ(under->GetComponent<Linker>()->Target.Get(), under->FindChild("Part"));

  // The position given here replaces the template's own (0, 1, 0).
  Object* free = w.world().Instantiate(*proto, Vec3{3, 4, 0});
  EXPECT_EQ(free->Parent(), nullptr);
  EXPECT_EQ(free->Position(), (Vec3{3, 4, 0}));
  EXPECT_EQ(free->GetComponent<Linker>()->Target.Get(), free->FindChild("Part"));
  EXPECT_NE(free->GetComponent<Linker>()->Target.Get(), under->FindChild("Part"));
}

TEST_F(LoaderTest, ReparentingKeepsTheWorldPlacement) {
  auto roots =
      w.Spawn(R"({"objects":[{"name":"A","position":[5,0,0],"scale":2,"children":[{"name":"B","position":[1,1,0]}]},
      {"name":"C","position":[-3,0,0],"rotation":[0,0,45]}]})");
  Object* b = roots[0]->FindChild("B");
  // A's scale of 2 puts B at (5 + 2 * 1, 2 * 1) = (7, 2). C is turned and unscaled, so B's local
  // values must change to keep this place and its world scale of 2.
  const Vec3 before = b->Position();
  b->SetParent(roots[1], true);
  const Vec3 after = b->Position();
  EXPECT_NEAR(before.x, after.x, 1e-4);
  EXPECT_NEAR(before.y, after.y, 1e-4);
  EXPECT_NEAR(b->LossyScale().x, 2, 1e-5);
  EXPECT_EQ(b->Parent(), roots[1]);
}

TEST_F(LoaderTest, AScreenLoadKeepsObjectsMarkedToOutliveIt) {
  Write("screens/One.json", R"({"objects":[{"name":"Keeper","components":[{"type":"Linker"}]},{"name":"Gone"}]})");
  Write("screens/Two.json", R"({"objects":[{"name":"New"}]})");
  // Loads at once, so its objects can be found without a step, unlike LoadScreen below.
  w.world().LoadScreenNow("One");
  w.world().DontDestroyOnLoad(w.Find("Keeper"));
  // A Ref reads none once its object is destroyed, where a plain pointer would dangle.
  Ref<Object> gone(w.Find("Gone"));
  w.world().LoadScreen("Two");
  EXPECT_TRUE(gone);  // the load waits for the end of the frame
  w.Step();
  EXPECT_FALSE(gone);
  EXPECT_NE(w.Find("Keeper"), nullptr);
  EXPECT_NE(w.Find("New"), nullptr);
  EXPECT_EQ(w.world().CurrentScreen(), "Two");
}

TEST_F(LoaderTest, OperationsAreCalledByName) {
  auto roots = w.Spawn(R"({"objects":[{"name":"A","components":[{"type":"Linker"}]}]})");
  auto* l = roots[0]->GetComponent<Linker>();
  EXPECT_TRUE(Types::Call(*l, "Ping"));
  // An unknown name is reported by the result and changes nothing, so Count stays at 1.
  EXPECT_FALSE(Types::Call(*l, "Pong"));
  EXPECT_EQ(l->Count, 1);
  const FieldInfo* f = Types::Of(*l)->FindField("Count");
  EXPECT_EQ(f->get(l).ToText(), "1");
}

// A description and a fragment that its error message must contain.
struct ErrorCase {
  const char* text;
  const char* expected;
};
class LoaderErrorTest : public LoaderTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(LoaderErrorTest, NamesFilePathAndField) {
  const std::string msg = LoadError_(GetParam().text);
  EXPECT_NE(msg.find(GetParam().expected), std::string::npos) << msg;
  EXPECT_NE(msg.find("bad.json"), std::string::npos) << msg;
}

// Paths join parent and child as 'A/B', and a component's type follows in brackets. List items
// count from 0, so the missing second one is 'Items[1]'. In the Peer case object B exists but has
// no Linker. The missing template is reported by parsing alone, before anything is spawned.
INSTANTIATE_TEST_SUITE_P(
    Errors, LoaderErrorTest,
    ::testing::Values(
        ErrorCase{R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Nope"}]}]}]})",
                  "object 'A/B', field 'type': unknown component type 'Nope'"},
        ErrorCase{R"({"objects":[{"name":"A","components":[{"type":"Linker","Nope":1}]}]})",
                  "object 'A (Linker)', field 'Nope': Linker has no field 'Nope'"},
        ErrorCase{R"({"objects":[{"name":"A","components":[{"type":"Linker","Count":"three"}]}]})",
                  "field 'Count': expected an integer"},
        ErrorCase{R"({"objects":[{"name":"A","components":[{"type":"Linker","Target":{"object":"A/Missing"}}]}]})",
                  "field 'Target': no object at path 'A/Missing'"},
        ErrorCase{
            R"({"objects":[{"name":"A","components":[{"type":"Linker","Prefab":{"template":"templates/None"}}]}]})",
            "field 'Prefab': template 'templates/None' cannot be loaded"},
        ErrorCase{
            R"({"objects":[{"name":"A","components":[{"type":"Linker","Items":[{"object":"A"},{"object":"X"}]}]}]})",
            "field 'Items[1]': no object at path 'X'"},
        ErrorCase{R"({"objects":[{"name":"A","components":[{"type":"Linker","Peer":{"object":"B"}}]},{"name":"B"}]})",
                  "object 'B' has no component of the field's type"},
        ErrorCase{R"({"objects":[{"name":"A","colour":1}]})", "object 'A', field 'colour': unknown member"},
        ErrorCase{R"({"objects":[{"name":"A",]})", "not valid JSON"}));

}  // namespace
