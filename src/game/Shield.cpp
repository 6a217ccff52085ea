// The shield's turning, its gap changes, its coins and its breaking (see Shield.h).
#include "game/Shield.h"

#include <stddef.h>
#include <algorithm>
#include <memory>
#include <optional>

#include "anim/Animator.h"
#include "common/AnimatorExtensions.h"
#include "common/Math.h"
#include "core/Coroutine.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/GameManager.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"

void Shield::OnEnable() {
  if (_subscribed) return;
  _subscription = GameManager::GameStateChanged.Subscribe([self = engine::Ref<Shield>(this)](GameState state) {
    if (Shield* s = self.Get()) s->GameManager_GameStateChanged(state);
  });
  _subscribed = true;
}

void Shield::OnDisable() {
  if (!_subscribed) return;
  GameManager::GameStateChanged.Unsubscribe(_subscription);
  _subscribed = false;
}

// Outside Play, Rotate ends at once and is started again by the state change, while
// ChangeFragmentsLocation keeps looping and merely skips its work.
void Shield::Start() {
  StartRoutine(Rotate());
  StartRoutine(ChangeFragmentsLocation());
  StartRoutine(PlaceCoins());
}

void Shield::GameManager_GameStateChanged(GameState state) {
  switch (state) {
    case GameState::EnemyDead:
      StartRoutine(Broke());
      StopAllRoutines();
      _segment.running = false;
      break;
    case GameState::Play: StartRoutine(Rotate()); break;
    default: break;
  }
}

bool Shield::isPlaying() {
  const GameManager* gm = GameManager::Instance.Get();
  return gm && gm->State() == GameState::Play;
}

engine::Routine Shield::Rotate() {
  // Counts this routine among the running ones for as long as its frame lives (a stopped routine's
  // frame is destroyed later, possibly after the shield: the reference then reads as none).
  struct Turning {
    engine::Ref<Shield> shield;
    explicit Turning(Shield* s) : shield(s) { ++s->_rotations; }
    ~Turning() {
      if (Shield* s = shield.Get()) --s->_rotations;
    }
  } turning(this);
  std::optional<int32_t> zeroAt;  // tick count of the last segment of 0 s
  while (isPlaying()) {
    // A new segment, drawn from the shared random source reseeded with the tick count (the
    // milliseconds of the ticks run since the play's seed, so the seed and the ticks decide every
    // segment). Its state belongs to this routine; a copy is kept in _segment for observers.
    const int32_t tick = engine::Time::TickCount();
    engine::Random::InitState(tick);
    Segment s;
    s.start = GetObject().EulerAngles();
    const int32_t angle = engine::Random::Range(MinRotatingAngle, MaxRotatingAngle);
    float endZ = s.start.z - static_cast<float>(angle);
    if (IsReversible && engine::Random::Value() <= 0.5f) endZ = s.start.z + static_cast<float>(angle);
    s.end = {0, 0, endZ};
    const int32_t wholeSeconds = angle / Speed;  // durations are whole seconds by design
    s.duration = static_cast<float>(wholeSeconds);
    s.curve = LerpTypes[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(LerpTypes.size())))];
    s.elapsed = 0;
    s.running = true;
    _segment = s;
    while (isPlaying() && s.elapsed < s.duration) {
      s.elapsed += engine::Time::DeltaTime();
      const float f = engine::Clamp01(Utils::Math::Interpolate(s.curve, s.elapsed / s.duration));
      GetObject().SetEulerAngles({s.start.x + (s.end.x - s.start.x) * f, s.start.y + (s.end.y - s.start.y) * f,
                                  s.start.z + (s.end.z - s.start.z) * f});
      _segment = s;
      co_await engine::NextFrame{};
    }
    // A segment of 0 s is skipped at once. When the tick count has not moved since the last one,
    // the same draw would only come again, so the next one waits for the clock to move on.
    if (s.duration <= 0) {
      if (zeroAt == tick) co_await engine::NextFrame{};
      zeroAt = tick;
    }
  }
  _segment.running = false;
}

engine::Routine Shield::ChangeFragmentsLocation() {
  while (true) {
    if (isPlaying()) {
      // The old gaps must be closed first, because unableRandomPieces replaces the list in _gaps
      // that this call reads.
      enableInactivePieces();
      unableRandomPieces(GapCount);
    }
    // The time is set even when the change was skipped, so a shield outside Play looks again after
    // another full GapChangeTime.
    _nextGapChange = engine::Time::GameTime() + GapChangeTime;
    co_await engine::Seconds{static_cast<double>(GapChangeTime)};
  }
}

void Shield::enableInactivePieces() {
  for (int32_t i = 0; i < static_cast<int32_t>(Pieces.size()); ++i)
    if (std::find(_gaps.begin(), _gaps.end(), i) != _gaps.end()) StartRoutine(PlayInAnimation(i));
}

void Shield::unableRandomPieces(int32_t count) {
  _gaps = Utils::Math::GetUniqueRandomNumbers(count, 0, static_cast<int32_t>(Pieces.size()), true);
  for (int32_t i = 0; i < static_cast<int32_t>(Pieces.size()); ++i)
    if (std::find(_gaps.begin(), _gaps.end(), i) != _gaps.end()) StartRoutine(PlayOutAnimation(i));
}

engine::Routine Shield::PlayOutAnimation(int32_t piece) { return switchFragment(piece, "Out", false); }

engine::Routine Shield::PlayInAnimation(int32_t piece) { return switchFragment(piece, "In", true); }

// The trigger is taken by value so that the routine's frame owns the string across the wait; a
// reference to the caller's temporary would dangle by then.
engine::Routine Shield::switchFragment(int32_t piece, std::string trigger, bool solid) {
  engine::Object* fragment = Pieces[static_cast<size_t>(piece)].Get();
  if (auto* animator = fragment->GetComponent<engine::Animator>()) {
    animator->SetTrigger(trigger);
    co_await AnimatorExtensions::WaitForEndOf(*animator, "Circle.0.0." + trigger);
  }
  // The collider changes only after the animation, so an opening fragment stays solid until it is
  // out and a closing one stays passable until it is in. Without an Animator it changes at once.
  if (auto* collider = fragment->GetComponent<engine::PolygonCollider2D>()) collider->SetEnabled(solid);
}

engine::Routine Shield::PlaceCoins() {
  // The indices are drawn over the fragments, not the coin slots, so an index past the end of
  // Coins shows nothing.
  const std::vector<int32_t> shown =
      Utils::Math::GetUniqueRandomNumbers(CoinCount, 0, static_cast<int32_t>(Pieces.size()), false);
  for (int32_t i = 0; i < static_cast<int32_t>(Coins.size()); ++i)
    if (engine::Object* coin = Coins[static_cast<size_t>(i)].Get())
      coin->SetActive(std::find(shown.begin(), shown.end(), i) != shown.end());
  // The wait also makes this function a coroutine, which its return type needs.
  co_await engine::EndOfFrame{};
}

engine::Routine Shield::Broke() {
  for (auto& coin : Coins)
    if (coin) coin->SetActive(false);
  for (auto& piece : Pieces) {
    engine::Object* fragment = piece.Get();
    if (!fragment) continue;
    // Without its collider a flying fragment no longer takes part in contacts.
    if (auto* collider = fragment->GetComponent<engine::PolygonCollider2D>()) collider->SetEnabled(false);
    auto* body = fragment->AddComponent<engine::Rigidbody2D>();
    body->gravityScale = 5;
    const float x = engine::Random::Range(-0.5f, 0.5f);
    // The impulse is 15 upward and between -7.5 and 7.5 sideways, so the fragments scatter.
    body->AddForce(engine::Vec2{x, 1} * 15, engine::ForceMode2D::Impulse);
    body->AddTorque(1, engine::ForceMode2D::Impulse);
  }
  co_await engine::EndOfFrame{};
}

void Shield::Reflect(engine::TypeBuilder<Shield>& t) {
  t.Field("Speed", &Shield::Speed)
      .Field("GapCount", &Shield::GapCount)
      .Field("GapChangeTime", &Shield::GapChangeTime)
      .Field("CoinCount", &Shield::CoinCount)
      .Field("IsReversible", &Shield::IsReversible)
      .Field("MinRotatingAngle", &Shield::MinRotatingAngle)
      .Field("MaxRotatingAngle", &Shield::MaxRotatingAngle)
      .Field("LerpTypes", &Shield::LerpTypes)
      .Field("Pieces", &Shield::Pieces)
      .Field("Coins", &Shield::Coins);
}
