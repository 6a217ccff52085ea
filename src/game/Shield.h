// Shield: the ring of fragments that guards the enemy. While the game is in Play it turns in
// segments (a random angle, a duration of angle / Speed whole seconds, an easing curve drawn from
// LerpTypes, a random direction when reversible), and every GapChangeTime seconds it closes its
// gaps and opens GapCount new ones, never side by side. On its first frame it also shows
// CoinCount of its coin slots. When the enemy dies it breaks: the coins go and the fragments fly
// off under gravity.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/LerpType.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Routine.h"
#include "core/Signal.h"
#include "core/Types.h"
#include "game/GameState.h"

class Shield : public engine::Component {
 public:
  int32_t Speed = 50;                               // degrees per second; divides a segment's angle into its duration
  int32_t GapCount = 1;                             // fragments that are gaps at a time
  int32_t GapChangeTime = 7;                        // seconds of game time between gap changes
  int32_t CoinCount = 1;                            // coin slots shown
  bool IsReversible = false;                        // a segment may turn toward increasing angles
  int32_t MinRotatingAngle = 45;                    // inclusive
  int32_t MaxRotatingAngle = 360;                   // exclusive
  std::vector<LerpType> LerpTypes;                  // the curves a segment may use
  std::vector<engine::Ref<engine::Object>> Pieces;  // the fragments in ring order
  std::vector<engine::Ref<engine::Object>> Coins;   // coin slot i goes with fragment i

  // The rotation segment running now, as the rotation routine keeps it.
  struct Segment {
    engine::Vec3 start{0, 0, 0};
    engine::Vec3 end{0, 0, 0};
    float duration = 0;
    LerpType curve = LerpType::Liner;
    float elapsed = 0;
    bool running = false;  // false once the routine has ended
  };

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // What the shield is doing, for the autoplay and the tests: the indices of the fragments that
  // are gaps now, the segment last turned, how many rotation routines run (two after a Play
  // notification that came before the first frame), and the game time of the next gap change.
  const std::vector<int32_t>& Gaps() const { return _gaps; }
  const Segment& CurrentSegment() const { return _segment; }
  int RotationRoutines() const { return _rotations; }
  double NextGapChangeTime() const { return _nextGapChange; }

  static void Reflect(engine::TypeBuilder<Shield>& t);

 private:
  void GameManager_GameStateChanged(GameState state);
  engine::Routine Rotate();
  engine::Routine ChangeFragmentsLocation();
  engine::Routine PlaceCoins();
  engine::Routine Broke();
  engine::Routine PlayOutAnimation(int32_t piece);
  engine::Routine PlayInAnimation(int32_t piece);
  // Plays the fragment's "Out" or "In" animation to its end, then makes its collider match.
  engine::Routine switchFragment(int32_t piece, std::string trigger, bool solid);
  void enableInactivePieces();
  void unableRandomPieces(int32_t count);
  static bool isPlaying();

  std::vector<int32_t> _gaps;
  Segment _segment;
  double _nextGapChange = 0;
  int _rotations = 0;
  bool _subscribed = false;
  engine::Signal<GameState>::Token _subscription = 0;
};
