// engine::BoxCollider2D: a rectangle of a given size centred on the collider's offset.
#pragma once
#include <vector>

#include "core/Reflection.h"
#include "core/Types.h"
#include "physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
 public:
  Vec2 Size() const { return _size; }
  void SetSize(Vec2 size);

  void BuildPieces(Vec2 scale, std::vector<ColliderPiece>& out) const override;
  static void Reflect(TypeBuilder<BoxCollider2D>& t);

 private:
  Vec2 _size{1, 1};
};

}  // namespace engine
