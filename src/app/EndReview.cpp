// Showing the end of a play again, slowed, with the fragment that ended it outlined (see
// EndReview.h).
#include "app/EndReview.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/Component.h"
#include "core/Types.h"
#include "data/PlayerService.h"
#include "game/Chapter.h"
#include "game/ChapterManager.h"
#include "game/GameManager.h"
#include "game/WeaponController.h"
#include "render/SpriteRenderer.h"

namespace app {
namespace {

// The outline: copies of the fragment's picture that add light, one on it and the others moved a
// little each way, so that it glows and a bright rim shows around it.
constexpr float kRim = 0.09f;  // world units
constexpr engine::Color kRimColor{1.0f, 0.9f, 0.3f, 1.0f};
constexpr std::array<engine::Vec3, 9> kRimOffsets{{{0, 0, 0},
                                                   {kRim, 0, 0},
                                                   {-kRim, 0, 0},
                                                   {0, kRim, 0},
                                                   {0, -kRim, 0},
                                                   {kRim * 0.7f, kRim * 0.7f, 0},
                                                   {-kRim * 0.7f, kRim * 0.7f, 0},
                                                   {kRim * 0.7f, -kRim * 0.7f, 0},
                                                   {-kRim * 0.7f, -kRim * 0.7f, 0}}};

// One copy of the outline, kept on its fragment after the fragment has moved in the tick.
class OutlineCopy : public engine::Component {
 public:
  OutlineCopy(engine::Ref<engine::Object> fragment, engine::Vec3 offset)
      : fragment_(std::move(fragment)), offset_(offset) {}
  void LateUpdate() override {
    const engine::Object* f = fragment_.Get();
    if (!f) return;
    GetObject().SetPosition(f->Position() + offset_);
    GetObject().SetEulerAngles(f->EulerAngles());
    GetObject().localScale = f->LossyScale();
  }

 private:
  engine::Ref<engine::Object> fragment_;
  engine::Vec3 offset_;
};

engine::Object* levelRoot() {
  const ChapterManager* chapters = ChapterManager::Instance.Get();
  Chapter* chapter = chapters ? chapters->CurrentChapter() : nullptr;
  return chapter ? &chapter->GetObject() : nullptr;
}

engine::Object* objectAt(engine::Object& root, const EndReview::FragmentPath& path) {
  engine::Object* o = &root;
  for (const size_t i : path) {
    if (i >= o->ChildCount()) return nullptr;
    o = o->Child(i);
  }
  return o;
}

std::string pathText(const std::optional<EndReview::FragmentPath>& path) {
  if (!path) return "none";
  std::string text;
  for (const size_t i : *path) text += (text.empty() ? "" : "/") + std::to_string(i);
  return text;
}

}  // namespace

std::optional<EndReview::FragmentPath> EndReview::HitFragment() {
  const GameManager* game = GameManager::Instance.Get();
  const engine::Object* weapon = game ? game->WeaponObject() : nullptr;
  const WeaponController* controller = weapon ? weapon->GetComponent<WeaponController>() : nullptr;
  const engine::Object* fragment = controller ? controller->StoppedBy() : nullptr;
  const engine::Object* root = levelRoot();
  if (!fragment || !root || !fragment->IsDescendantOf(root)) return std::nullopt;
  FragmentPath path;
  for (const engine::Object* o = fragment; o != root; o = o->Parent()) {
    const engine::Object* parent = o->Parent();
    for (size_t i = 0; i < parent->ChildCount(); ++i)
      if (parent->Child(i) == o) path.push_back(i);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

EndReview::EndReview(Replay replay, FragmentPath fragment)
    : player_(std::move(replay)), fragment_(std::move(fragment)) {
  Service::Player::HoldSaves(true);
}

EndReview::~EndReview() {
  removeOutline();
  Service::Player::HoldSaves(false);
}

uint64_t EndReview::TicksFor(uint64_t ticks) {
  const uint64_t end = player_.Played().ticks;
  const uint64_t slowedFrom = end > kShownTicks ? end - kShownTicks : 0;
  if (!loaded_) {  // the tick at whose end the play screen is loaded anew
    loaded_ = true;
    return 1;
  }
  const uint64_t played = player_.TicksPlayed();
  if (played < slowedFrom) return slowedFrom - played;
  carried_ += ticks;
  const uint64_t slowed = carried_ / kSlowdown;
  carried_ %= kSlowdown;
  return std::min(slowed, end - std::min(end, played));
}

void EndReview::BeforeTick(engine::InputFrame& input) {
  player_.BeforeTick(input);
  const uint64_t end = player_.Played().ticks;
  // Made again when the level it was on has gone (the first tick's level is the old screen's).
  if (!Game() || outlined_ || player_.TicksPlayed() + kShownTicks < end) return;
  outline(*Game()->GetWorld());
  showCaption(true);
}

void EndReview::AfterTick() {
  if (Finished()) return;
  player_.AfterTick();
  if (!Finished()) return;
  hit_ = HitFragment();
  hitMarked_ = hit_ == fragment_;
  removeOutline();
  showCaption(false);
}

void EndReview::outline(engine::World& world) {
  engine::Object* root = levelRoot();
  engine::Object* fragment = root ? objectAt(*root, fragment_) : nullptr;
  const auto* picture = fragment ? fragment->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!picture) return;
  removeOutline();
  outlined_ = fragment;
  for (const engine::Vec3& offset : kRimOffsets) {
    engine::Object* copy = world.CreateObject("How It Ended Outline");
    copy->AddComponent<OutlineCopy>(engine::Ref<engine::Object>(fragment), offset);
    auto* rim = copy->AddComponent<engine::SpriteRenderer>();
    rim->sprite = picture->sprite;
    rim->color = kRimColor;
    rim->sortingOrder = picture->sortingOrder + 1;
    rim->additive = true;
    outline_.emplace_back(copy);
  }
}

void EndReview::showCaption(bool shown) {
  // The play screen's label over the slowed seconds; it stands outside the play's state.
  if (engine::Object* caption = Game() ? Game()->GetWorld()->FindIncludingInactive("How It Ended Caption") : nullptr)
    caption->SetActive(shown);
}

void EndReview::removeOutline() {
  for (engine::Ref<engine::Object>& copy : outline_)
    if (engine::Object* o = copy.Get()) o->GetWorld()->Destroy(o);
  outline_.clear();
  outlined_ = engine::Ref<engine::Object>();
}

std::string EndReview::Line() const {
  return "how it ended: fragment " + pathText(fragment_) + ", hit " + pathText(hit_) + ", state " +
         (player_.Matched() ? "matched" : "not matched");
}

}  // namespace app
