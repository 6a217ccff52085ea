// HorizontalScrollSnap: the horizontal paging scroll view. Its content object holds the pages
// side by side, each as wide and as high as the view; the pointer drags the content, and when it
// lets go the view glides to the nearest page (or, after a quick flick, to the next page in the
// flick's direction). Pages can be appended at run time. By default the view clips what it holds
// to its own rectangle.
#pragma once
#include "core/Object.h"
#include "core/Reflection.h"
#include "core/Signal.h"
#include "core/Types.h"
#include "ui/ScrollView.h"

namespace engine {

class HorizontalScrollSnap : public ScrollView {
 public:
  int startingPage = 0;
  float snapSpeed = 12;        // fraction of the remaining distance covered per second of gliding
  float swipeVelocity = 1200;  // units per second beyond which a release moves on by one page

  Signal<int> onPageChanged;  // the page the view settles on, when it changes

  // Appends a page (an object of the world) as the last page, keeping its local scale and
  // rotation; it is sized and placed like the other pages.
  void AddPage(Object* page);
  int PageCount() const;
  Object* Page(int index) const;
  // The page shown, or being glided to; while dragging, the page nearest to the content.
  int CurrentPage() const;
  // Glides (or jumps, when instant) to a page; a page that does not exist fails naming the view.
  void GoToPage(int index, bool instant = false);
  void NextPage();
  void PreviousPage();
  float PageWidth() const;
  // The content's horizontal offset: -page * PageWidth() when at rest on a page.
  float ContentOffset() const;
  bool IsGliding() const { return _gliding; }

  void BeginDrag(Vec2 pointer) override;
  void Drag(Vec2 pointer) override;
  void EndDrag() override;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  static void Reflect(TypeBuilder<HorizontalScrollSnap>& t);

 private:
  void Distribute();
  void SetOffset(float x);
  void Settle(int page, bool instant);
  int NearestPage() const;

  int _current = 0;
  bool _gliding = false;
  float _dragStartOffset = 0;
  int _dragStartPage = 0;
  Vec2 _laidOutSize{-1, -1};
  int _laidOutPages = -1;
};

}  // namespace engine
