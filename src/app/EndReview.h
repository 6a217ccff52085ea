// app::EndReview: "how it ended", the last seconds before a game over shown again from the play's
// own replay. The play screen is loaded anew and the replay simulated up to kShownTicks before
// its outcome within one frame (drawn once, at its end); those last ticks then run at
// 1/kSlowdown of their speed with the fragment that stopped the throw outlined, up to the
// outcome's tick, where the state must hash as the replay says. The outline is drawn by objects
// outside the play's state, so the hash does not see it. Saves are held while it runs: the
// simulated play earns back the gold and levels the profile already holds, and writes nothing.
//
//   EndReview review(recorder.LastOutcome(), *EndReview::HitFragment());
//   world.onTickInput = [&](engine::InputFrame& in) { review.BeforeTick(in); };
//   world.onTickEnd = [&] { review.AfterTick(); };
//   world.LoadScreen("Game");
//   ... world.RunFrame(review.TicksFor(clock.NextTicks())) until review.Finished()
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Ref.h"
#include "core/World.h"
#include "replay/Replay.h"
#include "replay/ReplayPlayer.h"

class GameManager;

namespace app {

class EndReview {
 public:
  static constexpr uint64_t kShownTicks = uint64_t{3} * 240;  // the last three seconds
  static constexpr uint64_t kSlowdown = 3;

  // Where a fragment stands in the level on screen: child indices from the level's root.
  using FragmentPath = std::vector<size_t>;
  // The fragment that stopped the play screen's last throw; none when no throw was stopped.
  static std::optional<FragmentPath> HitFragment();

  EndReview(replays::Replay replay, FragmentPath fragment);
  ~EndReview();  // the saves go on again
  EndReview(const EndReview&) = delete;
  EndReview& operator=(const EndReview&) = delete;

  // The ticks to run in a frame that would run `ticks` at normal speed.
  uint64_t TicksFor(uint64_t ticks);
  void BeforeTick(engine::InputFrame& input);
  void AfterTick();

  bool Finished() const { return _player.Finished(); }
  // The outcome and its state hash are the replay's, and the throw met the outlined fragment.
  bool Matched() const { return _player.Matched() && _hitMarked; }
  GameManager* Game() const { return _player.Game(); }
  uint64_t FirstTick() const { return _player.FirstTick(); }
  // "how it ended: fragment 0/5, hit 0/5, state 9f0c3a..." (what the review came to).
  std::string Line() const;

 private:
  void outline(engine::World& world);
  void removeOutline();
  void showCaption(bool shown);

  replays::ReplayPlayer _player;
  FragmentPath _fragment;
  std::optional<FragmentPath> _hit;
  engine::Ref<engine::Object> _outlined;  // the fragment the outline is on
  std::vector<engine::Ref<engine::Object>> _outline;
  uint64_t _carried = 0;  // normal-speed ticks not yet run while slowed
  bool _loaded = false;
  bool _hitMarked = false;
};

}  // namespace app
