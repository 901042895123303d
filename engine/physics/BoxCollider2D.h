#pragma once
// A box trigger: {"type": "BoxCollider2D", "size": [1, 1], "offset": [0, 0], "isTrigger": true}

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
    RONDO_OBJECT(BoxCollider2D, Collider2D)
public:
    Vector2 size() const { return _size; }
    void SetSize(Vector2 size);

    bool BuildShape(std::vector<ShapePiece>& out) const override;
    static void Reflect(TypeBuilder& t);

private:
    Vector2 _size{1, 1};
};

}  // namespace engine
