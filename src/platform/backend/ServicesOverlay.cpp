// ServicesOverlay: the stand-in advert panel and store sheet, built from UI objects.
#include "backend/ServicesOverlay.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Types.h"
#include "core/World.h"
#include "services/Product.h"
#include "services/StandIn.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/RectLayout.h"
#include "ui/UiEnums.h"

namespace engine {
namespace {

// Builds an advert panel and a store sheet once, both hidden, and then lets Update decide each
// frame which of them is visible. Update reads the pending requests from StandIn, shows at most
// one panel, and fills its labels. The buttons never touch the panels: they only pass an outcome
// to StandIn, and a later Update hides the panel that no longer has a request. The small helpers
// at the top make the rects, images, texts and buttons that Build puts together.
const Sprite* Art(const char* name) {
  try {
    return Assets::Find<Sprite>("sprite", name);
  } catch (const std::exception&) {
    return nullptr;  // a broken recipe leaves the plain colour
  }
}

// The size is relative to the span between the anchors. With equal anchors it is the size itself;
// with anchors {0,0} and {1,1} it is added to the parent's size, so {0,0} covers the parent
// exactly.
Object* Rect(World& w, Object* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 size, Vec2 position) {
  Object* o = w.CreateObject(name, parent);
  RectTransform& r = o->EnsureRect();
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.sizeDelta = size;
  ui::SetAnchoredPosition(*o, position);
  return o;
}

// An image of a sprite, or of a plain colour when there is no sprite (or no art at all).
Image* AddImage(Object* o, const char* sprite, Color fallback) {
  Image* img = o->AddComponent<Image>();
  img->sprite = sprite ? Art(sprite) : nullptr;
  // The fallback colour, with its alpha, applies only when no sprite was found; art gets opaque
  // white instead.
  img->color = img->sprite ? Color{1, 1, 1, 1} : fallback;
  return img;
}

Text* AddText(World& w, Object* parent, const char* name, const std::string& text, float size, Color c, bool bold,
              Vec2 box, Vec2 position) {
  Object* o = Rect(w, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, box, position);
  Text* t = o->AddComponent<Text>();
  t->text(text);
  t->fontSize = size;
  t->color = c;
  t->bold = bold;
  t->alignment = TextAlignment::MiddleCenter;
  return t;
}

// The label is a child of the button's object with the same box, raised by 6 units, so it moves
// and hides with the button.
Button* AddButton(World& w, Object* parent, const char* name, const char* sprite, const std::string& label, Vec2 size,
                  Vec2 position, Color fallback) {
  Object* o = Rect(w, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
  AddImage(o, sprite, fallback);
  Button* b = o->AddComponent<Button>();
  Text* t = AddText(w, o, "Label", label, 56, {1, 1, 1, 1}, true, size, {0, 6});
  t->outlineColor = {0, 0, 0, 0.45f};
  t->outlineWidth = 3;
  return b;
}

}  // namespace

ServicesOverlay& ServicesOverlay::Install(World& world) {
  // The search includes inactive objects, so an overlay that is switched off is found again
  // instead of being made twice.
  if (Object* o = world.FindIncludingInactive(kObjectName))
    if (auto* existing = o->GetComponent<ServicesOverlay>()) return *existing;
  Object* o = world.CreateObject(kObjectName);
  o->EnsureRect();
  o->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  o->runsWhilePaused = true;  // an advert or a store sheet goes on, and closes, whatever the game does
  world.DontDestroyOnLoad(o);
  // The component comes last, so the rect and the canvas are already there when Awake builds the
  // panels beneath them.
  return *o->AddComponent<ServicesOverlay>();
}

void ServicesOverlay::Awake() { Build(); }

void ServicesOverlay::Build() {
  World& w = *GetWorld();
  Object* root = &GetObject();
  const Color title{1, 0.86f, 0.42f, 1}, ink{0.92f, 0.94f, 1, 1};

  // The advert: the whole screen dimmed, a card with a pretend video and a countdown.
  Object* ad = Rect(w, root, "Advert", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  AddImage(ad, nullptr, {0.02f, 0.02f, 0.06f, 0.82f});
  Object* card = Rect(w, ad, "Advert Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 1240}, {0, 40});
  AddImage(card, "ui/panel", {1, 1, 1, 1});
  AddText(w, card, "Advert Title", "Rewarded Video", 72, title, true, {800, 110}, {0, 520})->outlineWidth = 3;
  Object* screen = Rect(w, card, "Advert Screen", {0.5f, 0.5f}, {0.5f, 0.5f}, {760, 620}, {0, 110});
  AddImage(screen, "overlay/ad_screen", {0.20f, 0.45f, 0.85f, 1});
  AddText(w, card, "Advert Message", "Watch to the end to continue!", 44, ink, false, {780, 80}, {-0, -250});
  Object* bar = Rect(w, card, "Advert Progress Back", {0.5f, 0.5f}, {0.5f, 0.5f}, {740, 44}, {0, -330});
  AddImage(bar, "ui/bar_back", {0.85f, 0.82f, 0.90f, 1});
  // Stretched over the bar but 8 units smaller each way: 732 by 36 inside 740 by 44, which leaves
  // a rim of 4 when centred.
  Object* fill = Rect(w, bar, "Advert Progress", {0, 0}, {1, 1}, {-8, -8}, {0, 0});
  Image* fillImage = AddImage(fill, "overlay/bar_gold", {0.98f, 0.76f, 0.18f, 1});
  fillImage->imageType = ImageType::Filled;
  fillImage->fillAmount(0);
  _progress.Reset(fillImage);
  _countdown.Reset(AddText(w, card, "Advert Countdown", "", 48, ink, true, {740, 70}, {0, -400}));
  AddButton(w, card, "Button Skip", "menu/button_red", "Skip", {420, 150}, {0, -520}, {0.86f, 0.27f, 0.25f, 1})
      ->AddListener([] {
        // The countdown in Update may already have resolved this advert, so a press counts only
        // while one is still pending.
        if (StandIn::AdvertPending()) StandIn::ResolveAdvert(AdvertOutcome::Skipped);
      });
  // Hidden only once its children are built; from here on Update alone switches it.
  ad->SetActive(false);
  _advert.Reset(ad);

  // The store: a sheet rising from the bottom with the product, its price, Buy and Cancel.
  Object* st = Rect(w, root, "Store", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  AddImage(st, nullptr, {0.02f, 0.02f, 0.06f, 0.70f});
  // Anchored to the middle of the bottom edge. With a centred pivot, a height of 820 at position
  // 430 puts the lower edge 20 units above the screen's bottom.
  Object* sheet = Rect(w, st, "Store Sheet", {0.5f, 0}, {0.5f, 0}, {1040, 820}, {0, 430});
  AddImage(sheet, "ui/panel", {1, 1, 1, 1});
  AddText(w, sheet, "Store Title", "Confirm Purchase", 66, title, true, {900, 100}, {0, 320})->outlineWidth = 3;
  Object* icon = Rect(w, sheet, "Store Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {220, 220}, {0, 150});
  AddImage(icon, "menu/coins_4", {1, 0.8f, 0.2f, 1})->preserveAspect = true;
  _product.Reset(AddText(w, sheet, "Store Product", "", 52, ink, true, {900, 80}, {0, 0}));
  _price.Reset(AddText(w, sheet, "Store Price", "", 50, {0.55f, 0.95f, 0.45f, 1}, true, {900, 70}, {0, -80}));
  AddButton(w, sheet, "Button Cancel", "menu/button_red", "Cancel", {400, 150}, {-230, -270}, {0.86f, 0.27f, 0.25f, 1})
      ->AddListener([] {
        if (StandIn::PurchasePending()) StandIn::ResolvePurchase(PurchaseOutcome::Failed);
      });
  AddButton(w, sheet, "Button Buy", "menu/button_green", "Buy", {400, 150}, {230, -270}, {0.30f, 0.72f, 0.30f, 1})
      ->AddListener([] {
        if (StandIn::PurchasePending()) StandIn::ResolvePurchase(PurchaseOutcome::Completed);
      });
  st->SetActive(false);
  _store.Reset(st);
}

// The reference is empty until Build has run, and the answer is then false.
bool ServicesOverlay::AdvertShown() const { return _advert && _advert->ActiveSelf(); }
bool ServicesOverlay::StoreShown() const { return _store && _store->ActiveSelf(); }

void ServicesOverlay::Update() {
  // With any other automatic outcome the list below stays empty, so both panels close and nothing
  // is resolved from here.
  const bool decides = StandIn::AutomaticOutcome() == StandInOutcome::Overlay;
  const StandInRequest* advert = nullptr;
  const StandInRequest* purchase = nullptr;
  // A local copy that must outlive the advert and purchase pointers, since they point into its
  // elements.
  const std::vector<StandInRequest> pending = decides ? StandIn::Pending() : std::vector<StandInRequest>{};
  for (const StandInRequest& r : pending) {
    // The first request of each kind wins; later ones wait until it has gone from the list.
    if (r.kind == StandInRequestKind::Advert && !advert) advert = &r;
    if (r.kind == StandInRequestKind::Purchase && !purchase) purchase = &r;
  }
  // One at a time: the advert first.
  if (advert) purchase = nullptr;

  if (advert) {
    const double left = StandIn::AdvertSecondsLeft();
    // A new sequence number means a new advert. The time left when it is first seen becomes the
    // full length that the progress bar is measured against, with a floor that keeps the divisor
    // above zero.
    if (_shownAdvert != advert->sequence) {
      _shownAdvert = advert->sequence;
      _advertLength = std::max(left, 0.001);
    }
    if (left <= 0) {
      StandIn::ResolveAdvert(AdvertOutcome::Completed);  // watched to the end
      // Clearing the pointer closes the panel in this same update. A purchase that was waiting
      // appears in the next one at the earliest, because it was dropped above.
      advert = nullptr;
    } else {
      // Rounded up, so the count never reads 0 while time remains: 4.2 seconds left shows 5. For
      // an advert first seen with 5 seconds left, the bar stands at 1 - 2/5 = 0.6 when 2 remain.
      if (_countdown) _countdown->text("Reward in " + std::to_string(static_cast<int>(std::ceil(left))));
      if (_progress) _progress->fillAmount(static_cast<float>(1 - left / _advertLength));
    }
  }
  if (purchase && _shownPurchase != purchase->sequence) {
    _shownPurchase = purchase->sequence;
    if (_product) _product->text(purchase->product.name);
    // An empty price still overwrites the label, otherwise the previous product's price would stay
    // on the sheet.
    if (_price) _price->text(purchase->product.price.empty() ? "" : "Price: " + purchase->product.price);
  }
  // SetActive is called only when the state has to change, not every frame.
  if (_advert && _advert->ActiveSelf() != (advert != nullptr)) _advert->SetActive(advert != nullptr);
  if (_store && _store->ActiveSelf() != (purchase != nullptr)) _store->SetActive(purchase != nullptr);
}

}  // namespace engine
