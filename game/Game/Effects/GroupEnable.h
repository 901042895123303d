#pragma once
// Switches a group of renderers on or off together (for scene events and animations);
// entries that are gone are skipped.
//
//   {"type": "GroupEnable", "toDisable": [{"ref": 11}, {"ref": 12}]}

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Renderer.h"

class GroupEnable : public engine::Behaviour {
    RONDO_OBJECT(GroupEnable, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::Renderer>> toDisable;

    void SetEnableAll(bool value);
    static void Reflect(engine::TypeBuilder& t);
};
