#pragma once
// The menu's level selection: while it is shown, one button per level from the first up to
// the one unlocked (or the one being played, if that is further), laid out in rows under
// `container`, each labelled with the localized "Level.Number" ("Level {0}") and going to its
// level through the menu.
//
//   {"type": "LevelSelection", "buttonTemplate": {"ref": 71}, "container": {"ref": 70},
//    "localization": "ui/Localization.asset.json", "columns": 4, "spacing": [170, 80]}

#include <memory>
#include <vector>

#include "Platform/Localization.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class LevelSelection : public engine::Behaviour {
    RONDO_OBJECT(LevelSelection, engine::Behaviour)
public:
    static constexpr int MAX_BUTTONS = 200;

    engine::Ref<engine::GameObject> buttonTemplate;  // inactive; its UIText gets the label
    engine::Ref<engine::GameObject> container;
    std::shared_ptr<Platform::Localization> localization;
    int columns = 4;
    engine::Vector2 spacing{170, 80};

    // The level numbers listed, in build order.
    static std::vector<int> ListedLevels();

    // Where `count` buttons of `button` size go in rows of `columns`, `spacing` apart, centred
    // on the container, the first row on top; `scale` (at most 1) shrinks the grid and the
    // buttons so that it fits `area` however many levels there are.
    struct Grid {
        std::vector<engine::Vector2> positions;
        float scale = 1;
    };
    static Grid Layout(int count, int columns, engine::Vector2 spacing, engine::Vector2 button,
                       engine::Vector2 area);
    // The buttons shown now.
    const std::vector<engine::Ref<engine::GameObject>>& buttons() const { return _buttons; }

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void Build();
    void Clear();
    std::vector<engine::Ref<engine::GameObject>> _buttons;
    std::vector<engine::Subscription> _clicks;
};
