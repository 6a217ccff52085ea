// ScrollView: the base of the views whose content the pointer drags (the paging view and the
// free scroll view). The event system hands it the drag; by default it clips what it holds to its
// own rectangle, for drawing and for presses.
#pragma once
#include <memory>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Types.h"

namespace engine {

class ScrollView : public Component {
 public:
  Ref<Object> content;  // what moves; a child "Content" is made when none is given
  bool clip = true;

  bool IsDragging() const { return _dragging; }

  // Pointer handling, driven by the event system.
  virtual void BeginDrag(Vec2 pointer) = 0;
  virtual void Drag(Vec2 pointer) = 0;
  virtual void EndDrag() = 0;

  void Awake() override { Content(); }
  static void Reflect(TypeBuilder<ScrollView>& t) {
    t.Field("content", &ScrollView::content).Field("clip", &ScrollView::clip);
  }

 protected:
  Object& Content();
  // Follows the pointer's velocity (units per second) during a drag, smoothed over frames.
  void TrackVelocity(Vec2 pointer);

  bool _dragging = false;
  Vec2 _dragStartPointer{0, 0};
  Vec2 _lastPointer{0, 0};
  Vec2 _velocity{0, 0};
};

}  // namespace engine
