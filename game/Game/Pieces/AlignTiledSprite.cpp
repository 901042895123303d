/*
 * Each update places the sprite midway between the slider's two limits, turns it along the rail
 * and sets its height from their distance.
 */
#include "Game/Pieces/AlignTiledSprite.h"

#include <cmath>

#include "Game/Pieces/Slider.h"
#include "Game/Timing/Directions.h"
#include "Game/Timing/FollowAligned.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

RONDO_REGISTER(AlignTiledSprite);

void AlignTiledSprite::Reflect(engine::TypeBuilder& t) {
    t.Field("slider", &AlignTiledSprite::slider);
}

engine::SpriteRenderer* AlignTiledSprite::Sprite() {
    if (!sprite) sprite = GetComponent<engine::SpriteRenderer>();
    return sprite.get();
}

void AlignTiledSprite::SetLength(float value) {
    length = value;
    if (engine::SpriteRenderer* r = Sprite()) r->size = {r->size.x, length + 1};
}

void AlignTiledSprite::Update() {
    const Slider* s = slider.get();
    if (!s) return;
    const auto& limits = s->Limits();
    // Without exactly two live limits the sprite keeps its last place and size.
    if (limits.size() != 2 || !limits[0] || !limits[1]) return;
    engine::Vector3 end0 = limits[0]->transform().position();
    engine::Vector3 end1 = limits[1]->transform().position();
    engine::Vector2 d{end1.x - end0.x, end1.y - end0.y};
    transform().SetPosition({end0.x + d.x / 2, end0.y + d.y / 2, end0.z});
    // The length lies on the sprite's y axis, so a horizontal rail needs the turn. Ends at (2, 3)
    // and (6, 3) give centre (4, 3), length 4 and height 5.
    transform().SetLocalRotation(s->Horizontal() ? Directions::RotationRight
                                                 : engine::Quaternion::identity());
    SetLength(std::fabs(s->Horizontal() ? d.x : d.y));
}
