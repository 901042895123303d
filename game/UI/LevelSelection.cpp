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
    const int last = std::max(loader->UnlockedLevelIndex(), loader->CurrentSceneIndex());
    for (int i = list.FirstLevelIndex(); i <= last && i < list.Length(); ++i) {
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
    _clicks.clear();
    for (auto& b : _buttons)
        if (engine::GameObject* go = b.get()) engine::Destroy(go);
    _buttons.clear();
}

void LevelSelection::Build() {
    Clear();
    engine::GameObject* templ = buttonTemplate.get();
    engine::GameObject* parent = container.get();
    if (!templ || !parent) return;
    const std::string label = localization ? localization->Localize("Level.Number") : "{0}";
    const std::vector<int> levels = ListedLevels();
    const int perRow = std::max(columns, 1);
    const int rows = (static_cast<int>(levels.size()) + perRow - 1) / perRow;
    for (size_t k = 0; k < levels.size(); ++k) {
        const int n = levels[k];
        engine::GameObject& button = engine::Instantiate(*templ, &parent->transform());
        button.SetName(engine::Format("Level {0}", n));
        const int row = static_cast<int>(k) / perRow, column = static_cast<int>(k) % perRow;
        const int inRow = std::min(perRow, static_cast<int>(levels.size()) - row * perRow);
        if (auto* rect = button.GetComponent<engine::RectTransform>()) {
            // Rows centred on the container, the first row on top.
            rect->anchoredPosition = {
                (static_cast<float>(column) - static_cast<float>(inRow - 1) / 2) * spacing.x,
                (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * spacing.y};
        }
        if (auto* text = button.GetComponentInChildren<engine::UIText>(true)) {
            text->text = engine::Format(label, n);
            if (localization) LocalizeText::ApplyFontOverride(*localization, *text);
        }
        if (auto* b = button.GetComponent<engine::Button>())
            _clicks.push_back(b->onClick.AddListener([n] {
                if (Menu* menu = Menu::Instance()) menu->GoToLevel(n);
            }));
        button.SetActive(true);
        _buttons.emplace_back(button);
    }
}
