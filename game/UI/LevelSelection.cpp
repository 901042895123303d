/*
 * Fills the container with one button per listed level when enabled and removes them when
 * disabled, so each opening shows the levels unlocked by then. Build clears the old buttons, takes
 * the numbers from ListedLevels, has Layout work out places and a common scale, and copies the
 * template for each. A click goes to the menu's GoToLevel. _buttons and _clicks belong together
 * and are emptied together.
 */
#include "UI/LevelSelection.h"

#include <algorithm>

#include "SceneManagement/SceneExtensions.h"
#include "SceneManagement/SceneList.h"
#include "SceneManagement/SceneLoader.h"
#include "UI/LocalizeText.h"
#include "UI/Menu.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"

RONDO_REGISTER(LevelSelection);

void LevelSelection::Reflect(engine::TypeBuilder& t) {
    t.Field("buttonTemplate", &LevelSelection::buttonTemplate)
        .Field("container", &LevelSelection::container)
        .Field("localization", &LevelSelection::localization)
        .Field("columns", &LevelSelection::columns)
        .Field("spacing", &LevelSelection::spacing);
}

std::vector<int> LevelSelection::ListedLevels() {
    std::vector<int> levels;
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader || !loader->sceneList) return levels;
    const SceneList& list = *loader->sceneList;
    // The further of the two, so a level opened beyond the unlocked ones is listed too: with 5
    // unlocked and 7 current, the scan runs up to 7.
    const int last = std::max(loader->UnlockedLevelIndex(), loader->CurrentSceneIndex());
    for (int i = list.FirstLevelIndex(); i <= last && i < list.Length(); ++i) {
        // Scenes with a negative level number are not levels and get no button.
        int n = SceneExtensions::GetLevelNumber(list[i]);
        if (n >= 0 && levels.size() < MAX_BUTTONS) levels.push_back(n);
    }
    return levels;
}

void LevelSelection::OnEnable() {
    Build();
}

void LevelSelection::OnDisable() {
    Clear();
}

void LevelSelection::Clear() {
    // The listeners are dropped before the buttons they were added to are destroyed.
    _clicks.clear();
    for (auto& b : _buttons)
        if (engine::GameObject* go = b.get()) engine::Destroy(go);
    _buttons.clear();
}

// Positions are offsets from the middle of the grid, top row first. Seven buttons of 90 x 70 in 3
// columns with spacing 100 x 80 make 3 rows, 290 wide and 230 high; an area 145 wide limits the
// scale to 0.5. At that scale the first button lies at (-50, 40) and the seventh, alone in its
// row, at (0, -40).
LevelSelection::Grid LevelSelection::Layout(int count, int columns, engine::Vector2 spacing,
                                            engine::Vector2 button, engine::Vector2 area) {
    Grid grid;
    if (count <= 0) return grid;
    // At least one per row, since the divisions below use it.
    const int perRow = std::max(columns, 1);
    const int rows = (count + perRow - 1) / perRow;
    const int widest = std::min(perRow, count);
    const float width = static_cast<float>(widest - 1) * spacing.x + button.x;
    const float height = static_cast<float>(rows - 1) * spacing.y + button.y;
    // An area side of zero or less sets no limit, instead of shrinking the grid to nothing.
    if (width > 0 && area.x > 0) grid.scale = std::min(grid.scale, area.x / width);
    if (height > 0 && area.y > 0) grid.scale = std::min(grid.scale, area.y / height);
    for (int k = 0; k < count; ++k) {
        const int row = k / perRow, column = k % perRow;
        // A short last row is centred by its own count, not by the full row's.
        const int inRow = std::min(perRow, count - row * perRow);
        grid.positions.push_back({(static_cast<float>(column) - static_cast<float>(inRow - 1) / 2) *
                                      spacing.x * grid.scale,
                                  (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) *
                                      spacing.y * grid.scale});
    }
    return grid;
}

void LevelSelection::Build() {
    Clear();
    engine::GameObject* templ = buttonTemplate.get();
    engine::GameObject* parent = container.get();
    if (!templ || !parent) return;
    // Without localization the label is the bare number.
    const std::string label = localization ? localization->Localize("Level.Number") : "{0}";
    const std::vector<int> levels = ListedLevels();
    const auto* templRect = templ->GetComponent<engine::RectTransform>();
    const auto* area = parent->GetComponent<engine::RectTransform>();
    const Grid grid = Layout(static_cast<int>(levels.size()), columns, spacing,
                             templRect ? templRect->sizeDelta : engine::Vector2{},
                             area ? area->sizeDelta : engine::Vector2{});
    for (size_t k = 0; k < levels.size(); ++k) {
        const int n = levels[k];
        engine::GameObject& button = engine::Instantiate(*templ, &parent->transform());
        button.SetName(engine::Format("Level {0}", n));
        if (auto* rect = button.GetComponent<engine::RectTransform>())
            rect->anchoredPosition = grid.positions[k];
        // The button shrinks by the same factor that Layout has already applied to the spacing, so
        // the gaps keep their proportion.
        button.transform().SetLocalScale({grid.scale, grid.scale, 1});
        if (auto* text = button.GetComponentInChildren<engine::UIText>(true)) {
            text->text = engine::Format(label, n);
            if (localization) LocalizeText::ApplyFontOverride(*localization, *text);
        }
        // The number is captured by value because the listener outlives this loop. The menu is
        // looked up at the click, so it need not exist when the buttons are built.
        if (auto* b = button.GetComponent<engine::Button>())
            _clicks.push_back(b->onClick.AddListener([n] {
                if (Menu* menu = Menu::Instance()) menu->GoToLevel(n);
            }));
        // Comes last, so that a copy of an inactive template appears only with its place, label
        // and listener set.
        button.SetActive(true);
        _buttons.emplace_back(button);
    }
}
