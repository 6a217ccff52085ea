// ServicesOverlay: the desktop stand-in's advert and store, shown in the game over everything
// else while the stand-in waits for the player's choice (StandIn's automatic outcome is Overlay).
//   Advert: a panel that counts down the pretend advert; watching it to the end completes it,
//   "Button Skip" skips it.
//   Store: a sheet with the product and its price; "Button Buy" completes the purchase,
//   "Button Cancel" fails it.
// It is made of ordinary UI objects (a canvas at sortingOrder kSortingOrder that outlives screen
// loads), so it is drawn, pressed and scripted like any other screen. It runs while the game clock
// is paused: an advert counts down and closes whatever the game does.
#pragma once
#include <cstdint>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"

namespace engine {

class World;
class Text;
class Image;

class ServicesOverlay : public Component {
 public:
  static constexpr int kSortingOrder = 1000;
  static constexpr const char* kObjectName = "Services Overlay";

  // Makes the overlay object in the world, once.
  static ServicesOverlay& Install(World& world);

  void Awake() override;
  void Update() override;

  bool AdvertShown() const;
  bool StoreShown() const;

 private:
  void Build();
  Ref<Object> _advert, _store;
  Ref<Text> _countdown, _product, _price;
  Ref<Image> _progress;
  uint64_t _shownAdvert = 0, _shownPurchase = 0;  // request sequence numbers on screen
  double _advertLength = 0;
};

}  // namespace engine
