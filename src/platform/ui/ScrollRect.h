// ScrollRect: a free scroll view (the map's strip of pictures). The pointer drags the content
// along the enabled axes; let go, it coasts and slows down, and content dragged past its ends
// springs back so that it always covers the view (content smaller than the view sits at its top
// left).
#pragma once
#include "core/Reflection.h"
#include "core/Types.h"
#include "ui/ScrollView.h"

namespace engine {

class ScrollRect : public ScrollView {
 public:
  bool horizontal = false;
  bool vertical = true;
  float decelerationRate = 0.135f;  // fraction of the coasting speed left after one second
  float springSpeed = 12;           // how fast content past an end returns (per second)

  // Where the content is within its scroll range: 0 at the bottom (left), 1 at the top (right).
  float verticalNormalizedPosition() const;
  void verticalNormalizedPosition(float value);
  float horizontalNormalizedPosition() const;
  void horizontalNormalizedPosition(float value);
  Vec2 Velocity() const { return _velocity; }
  bool IsMoving() const;

  void BeginDrag(Vec2 pointer) override;
  void Drag(Vec2 pointer) override;
  void EndDrag() override;

  void Start() override;
  void LateUpdate() override;
  static void Reflect(TypeBuilder<ScrollRect>& t);

 private:
  // The content's rectangle in the view's local space with the content at `position`.
  struct Frame;

  Frame Measure(Vec2 position) const;
  // How far the content at `position` must move to cover the view again (0 when it does).
  Vec2 Overshoot(Vec2 position) const;
  Vec2 Position() const;
  void SetPosition(Vec2 p);

  Vec2 _dragStartPosition{0, 0};
};

}  // namespace engine
