/*
 * Both pointer events funnel into PlayIf, which plays only while the component is active and the
 * event matches onDown.
 */
#include "Game/Audio/SoundOnClick.h"

RONDO_REGISTER(SoundOnClick);

void SoundOnClick::OnPointerDown(engine::PointerEventData&) {
    PlayIf(true);
}

void SoundOnClick::OnPointerUp(engine::PointerEventData&) {
    PlayIf(false);
}

void SoundOnClick::PlayIf(bool pressed) {
    if (!isActiveAndEnabled() || onDown != pressed) return;
    if (SoundPlayer* p = player.get()) p->Play();
}
