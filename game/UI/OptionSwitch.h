#pragma once
// A menu button for one of the player's options (PlayerOptions): a click switches it, and the
// indicator shows whether it is on.
//   {"type": "OptionSwitch", "option": "ColorBlind", "indicator": {"ref": 12}}

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/input/PointerEventData.h"
#include "engine/ui/Graphic.h"

class OptionSwitch : public engine::Behaviour {
    RONDO_OBJECT(OptionSwitch, engine::Behaviour)
public:
    enum class Option { ColorBlind, Haptics };
    Option option = Option::ColorBlind;
    engine::Ref<engine::Graphic> indicator;
    engine::Color onColor{0.48f, 0.85f, 0.56f, 1};
    engine::Color offColor{0.29f, 0.33f, 0.41f, 1};

    bool On() const;
    void Toggle();
    // Whether the option means anything here: vibration only where something can vibrate.
    bool Available() const;

    void OnEnable() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    void Show();
};

template <>
struct engine::EnumNames<OptionSwitch::Option> {
    static const std::vector<std::pair<const char*, OptionSwitch::Option>>* Table();
};

// Opens a page made from `page` (a prefab with a canvas of its own, such as the audio timing
// page): made on the first click, shown again on the next ones; the page closes itself.
//   {"type": "OpenPage", "page": "prefabs/Calibration.prefab.json"}
class OpenPage : public engine::Behaviour {
    RONDO_OBJECT(OpenPage, engine::Behaviour)
public:
    std::shared_ptr<engine::Prefab> page;

    void Open();
    // The page once made, or null.
    engine::GameObject* Page() const { return _opened.get(); }

    static void Reflect(engine::TypeBuilder& t);

private:
    engine::Ref<engine::GameObject> _opened;
};

// A row of option buttons, centred: the children on show `spacing` apart (canvas units), each
// keeping its size. Options that mean nothing here (OptionSwitch::Available: Vibration on a
// desktop) are hidden first, so the row closes up. Where the row's own rectangle is too narrow
// for them all, they wrap into more rows (centred on the row, the same gap apart). The row lays
// itself out when shown.
//   {"type": "OptionRow", "spacing": 132}
class OptionRow : public engine::Behaviour {
    RONDO_OBJECT(OptionRow, engine::Behaviour)
public:
    float spacing = 150;

    void Layout();
    void OnEnable() override;
    // Lays the row out again when its width changed (the screen turned, the canvas took another
    // layout).
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    float _laidWidth = -1;
};
