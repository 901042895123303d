/*
 * Lets menu buttons switch a player option and open a page built from a prefab. The switch holds
 * no state of its own: it reads and toggles PlayerOptions, then colours its indicator from the
 * result.
 */
#include "UI/OptionSwitch.h"

#include "UI/PlayerOptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

RONDO_REGISTER(OptionSwitch);
RONDO_REGISTER(OpenPage);

const std::vector<std::pair<const char*, OptionSwitch::Option>>*
engine::EnumNames<OptionSwitch::Option>::Table() {
    using O = OptionSwitch::Option;
    // Static, so the returned pointer stays valid for the whole run.
    static const std::vector<std::pair<const char*, O>> t = {{"ColorBlind", O::ColorBlind},
                                                             {"Haptics", O::Haptics}};
    return &t;
}

void OptionSwitch::Reflect(engine::TypeBuilder& t) {
    t.Field("option", &OptionSwitch::option)
        .Field("indicator", &OptionSwitch::indicator)
        .Field("onColor", &OptionSwitch::onColor)
        .Field("offColor", &OptionSwitch::offColor)
        .Operation("Toggle", &OptionSwitch::Toggle);
}

bool OptionSwitch::On() const {
    return option == Option::ColorBlind ? PlayerOptions::ColorBlind() : PlayerOptions::Haptics();
}

void OptionSwitch::Toggle() {
    PlayerOptions* options = PlayerOptions::Instance();
    // Without a PlayerOptions instance the click is ignored and the colour stays.
    if (!options) return;
    if (option == Option::ColorBlind)
        options->ToggleColorBlind();
    else
        options->ToggleHaptics();
    Show();
}

void OptionSwitch::OnEnable() {
    Show();
}

// Repainted each frame, so a change made elsewhere, such as by another switch, shows here too.
void OptionSwitch::Update() {
    Show();
}

void OptionSwitch::Show() {
    if (engine::Graphic* g = indicator.get()) g->color = On() ? onColor : offColor;
}

void OpenPage::Reflect(engine::TypeBuilder& t) {
    t.Field("page", &OpenPage::page).Operation("Open", &OpenPage::Open);
}

void OpenPage::Open() {
    if (engine::GameObject* opened = _opened.get()) {
        opened->SetActive(true);
        return;
    }
    if (!page || !page->HasRoot()) {
        engine::Debug::LogError("OpenPage '" + gameObject().name() + "': no page to open", this);
        return;
    }
    // Kept so that later clicks show this copy again instead of making another.
    _opened = &engine::Instantiate(page->root());
    _opened->SetActive(true);
}
