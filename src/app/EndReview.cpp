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
      : _fragment(std::move(fragment)), _offset(offset) {}
  void LateUpdate() override {
    const engine::Object* f = _fragment.Get();
    if (!f) return;
    GetObject().SetPosition(f->Position() + _offset);
    GetObject().SetEulerAngles(f->EulerAngles());
    GetObject().localScale = f->LossyScale();
  }

 private:
  engine::Ref<engine::Object> _fragment;
  engine::Vec3 _offset;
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

EndReview::EndReview(replays::Replay replay, FragmentPath fragment)
    : _player(std::move(replay)), _fragment(std::move(fragment)) {
  Service::Player::HoldSaves(true);
}

EndReview::~EndReview() {
  removeOutline();
  Service::Player::HoldSaves(false);
}

uint64_t EndReview::TicksFor(uint64_t ticks) {
  const uint64_t end = _player.Played().ticks;
  const uint64_t slowedFrom = end > kShownTicks ? end - kShownTicks : 0;
  if (!_loaded) {  // the tick at whose end the play screen is loaded anew
    _loaded = true;
    return 1;
  }
  const uint64_t played = _player.TicksPlayed();
  if (played < slowedFrom) return slowedFrom - played;
  _carried += ticks;
  const uint64_t slowed = _carried / kSlowdown;
  _carried %= kSlowdown;
  return std::min(slowed, end - std::min(end, played));
}

void EndReview::BeforeTick(engine::InputFrame& input) {
  _player.BeforeTick(input);
  const uint64_t end = _player.Played().ticks;
  // Made again when the level it was on has gone (the first tick's level is the old screen's).
  if (!Game() || _outlined || _player.TicksPlayed() + kShownTicks < end) return;
  outline(*Game()->GetWorld());
  showCaption(true);
}

void EndReview::AfterTick() {
  if (Finished()) return;
  _player.AfterTick();
  if (!Finished()) return;
  _hit = HitFragment();
  _hitMarked = _hit == _fragment;
  removeOutline();
  showCaption(false);
}

void EndReview::outline(engine::World& world) {
  engine::Object* root = levelRoot();
  engine::Object* fragment = root ? objectAt(*root, _fragment) : nullptr;
  const auto* picture = fragment ? fragment->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!picture) return;
  removeOutline();
  _outlined = fragment;
  for (const engine::Vec3& offset : kRimOffsets) {
    engine::Object* copy = world.CreateObject("How It Ended Outline");
    copy->AddComponent<OutlineCopy>(engine::Ref<engine::Object>(fragment), offset);
    auto* rim = copy->AddComponent<engine::SpriteRenderer>();
    rim->sprite = picture->sprite;
    rim->color = kRimColor;
    rim->sortingOrder = picture->sortingOrder + 1;
    rim->additive = true;
    _outline.emplace_back(copy);
  }
}

void EndReview::showCaption(bool shown) {
  // The play screen's label over the slowed seconds; it stands outside the play's state.
  if (engine::Object* caption = Game() ? Game()->GetWorld()->FindIncludingInactive("How It Ended Caption") : nullptr)
    caption->SetActive(shown);
}

void EndReview::removeOutline() {
  for (engine::Ref<engine::Object>& copy : _outline)
    if (engine::Object* o = copy.Get()) o->GetWorld()->Destroy(o);
  _outline.clear();
  _outlined = engine::Ref<engine::Object>();
}

std::string EndReview::Line() const {
  return "how it ended: fragment " + pathText(_fragment) + ", hit " + pathText(_hit) + ", state " +
         (_player.Matched() ? "matched" : "not matched");
}

}  // namespace app
