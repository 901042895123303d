/*
 * Runs the menu's option buttons, the button that opens a separate page, and the row that arranges
 * them. A switch keeps no state of its own: it reads OptionsInForce, changes it through
 * PlayerOptions and repaints its indicator. The row asks each switch whether it is available
 * before placing what remains.
 */
#include "UI/OptionSwitch.h"

#include <algorithm>
#include <cmath>

#include "Game/Effects/OptionsInForce.h"
#include "UI/PlayerOptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

RONDO_REGISTER(OptionSwitch);
RONDO_REGISTER(OpenPage);
RONDO_REGISTER(OptionRow);

const std::vector<std::pair<const char*, OptionSwitch::Option>>*
engine::EnumNames<OptionSwitch::Option>::Table() {
    using O = OptionSwitch::Option;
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
    return option == Option::ColorBlind ? OptionsInForce::ColorBlind() : OptionsInForce::Haptics();
}

bool OptionSwitch::Available() const {
    return option != Option::Haptics || PlayerOptions::CanVibrate();
}

void OptionSwitch::Toggle() {
    PlayerOptions* options = PlayerOptions::Instance();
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

// Repaints every frame, so a change made somewhere other than this button shows as well.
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
    _opened = &engine::Instantiate(page->root());
    _opened->SetActive(true);
}

void OptionRow::Reflect(engine::TypeBuilder& t) {
    t.Field("spacing", &OptionRow::spacing).Operation("Layout", &OptionRow::Layout);
}

void OptionRow::OnEnable() {
    Layout();
}

void OptionRow::LateUpdate() {
    const auto* own = GetComponent<engine::RectTransform>();
    // The width is compared with the one the last layout used; -1 before the first layout makes a
    // row of any real width count as changed.
    if (own && own->sizeDelta.x != _laidWidth) Layout();
}

void OptionRow::Layout() {
    engine::Transform& row = transform();
    std::vector<engine::RectTransform*> shown;
    for (int i = 0; i < row.childCount(); ++i) {
        engine::GameObject& child = row.GetChild(i).gameObject();
        // Only hides, never shows again: a child switched off here or elsewhere stays off and
        // takes no place. Children without an OptionSwitch are kept as they are.
        if (const OptionSwitch* option = child.GetComponent<OptionSwitch>();
            option && !option->Available())
            child.SetActive(false);
        if (!child.activeSelf()) continue;
        if (auto* rect = child.GetComponent<engine::RectTransform>()) shown.push_back(rect);
    }
    if (shown.empty()) return;
    // As many a row as the row's own width holds, the rows one button high and one gap apart.
    const engine::Vector2 button = shown.front()->sizeDelta;
    const auto* own = GetComponent<engine::RectTransform>();
    const float width = own ? own->sizeDelta.x : 0;
    _laidWidth = width;
    const size_t count = shown.size();
    size_t perRow = count;
    // n buttons need (n - 1) * spacing plus one button's width. For width 410, button 100 and
    // spacing 150, 310 / 150 gives 2 whole steps, so 3 fit. The small addend keeps an exact fit
    // from being lost to rounding. Without a usable width or spacing all stay in one row.
    if (spacing > 0 && width > 0)
        perRow = std::clamp<size_t>(
            static_cast<size_t>(std::floor((width - button.x) / spacing + 1e-3f)) + 1, 1, count);
    const size_t rows = (count + perRow - 1) / perRow;
    const float rowStep = button.y + std::max(0.0f, spacing - button.x);
    // Five buttons of 100 by 40 at 3 a row and spacing 150 make 2 rows, 90 apart (40 plus the gap
    // of 50). The first row sits at x -150, 0, 150 and y 45; the second holds 2, centred by its
    // own count at x -75 and 75, y -45.
    for (size_t i = 0; i < count; ++i) {
        const size_t line = i / perRow, inRow = std::min(perRow, count - line * perRow);
        const float middle = static_cast<float>(inRow - 1) / 2;
        shown[i]->anchoredPosition = {
            (static_cast<float>(i % perRow) - middle) * spacing,
            (static_cast<float>(rows - 1) / 2 - static_cast<float>(line)) * rowStep};
    }
}
