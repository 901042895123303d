#pragma once
// Plays a sound player when an interface element is pressed (`onDown`) or released.
//   {"type": "SoundOnClick", "onDown": true, "player": {"ref": 4}}

#include "Game/Audio/SoundPlayer.h"
#include "engine/input/PointerEventData.h"

class SoundOnClick : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
    RONDO_OBJECT(SoundOnClick, engine::Behaviour)
public:
    bool onDown = false;
    engine::Ref<SoundPlayer> player;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

    static void Reflect(engine::TypeBuilder& t) {
        t.Field("onDown", &SoundOnClick::onDown).Field("player", &SoundOnClick::player);
    }

private:
    void PlayIf(bool pressed);
};
