#pragma once
// The title's way into made levels: "Make" opens the level editor, "Paste" opens the share
// code on the clipboard. A code that is refused shows ShareCode's reason in `message` (and the
// log) and nothing else happens.
//
//   {"type": "MadeLevels", "message": {"ref": 31}}

#include "engine/core/Behaviour.h"
#include "engine/ui/UIText.h"

class MadeLevels : public engine::Behaviour {
    RONDO_OBJECT(MadeLevels, engine::Behaviour)
public:
    engine::Ref<engine::UIText> message;

    void Make();
    void Paste();
    static void Reflect(engine::TypeBuilder& t);
};
