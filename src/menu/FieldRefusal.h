// FieldRefusal: how a form field shows that what was typed is refused: the field shakes side to
// side for a moment and a message label says why, then goes back to its own text.
#pragma once
#include <string>

#include "core/Component.h"
#include "core/Reflection.h"
#include "core/Types.h"

namespace engine {
class Label;
}

class FieldRefusal : public engine::Component {
 public:
  engine::Ref<engine::Label> Message;  // shows the reason for a while, then its own text again
  float Seconds = 2.5f;                // how long the reason shows

  FieldRefusal() = default;
  FieldRefusal(const FieldRefusal& other) : engine::Component(other), Message(other.Message), Seconds(other.Seconds) {}

  void Start() override;
  void Update() override;

  void Refuse(const std::string& reason);
  bool Shaking() const { return _shakeLeft > 0; }

  static void Reflect(engine::TypeBuilder<FieldRefusal>& t);

 private:
  engine::Vec3 _rest{0, 0, 0};
  std::string _ownText;
  engine::Color _ownColor;
  float _shakeLeft = 0, _messageLeft = 0;
};
