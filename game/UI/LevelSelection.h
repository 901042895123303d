#pragma once
// The menu's level selection, one chapter at a time. Chapters come from the scene list: a
// chapter is a run of levels in build order, and the intermission just before it (the film that
// opens it) belongs to it. The page shows the chapter's title ("Menu.Chapter", "Chapter {0}"),
// one button per level in rows under `container`, each labelled with the localized
// "Level.Number" ("Level {0}"), and `intermission` when the chapter has a film; `previousChapter`
// and `nextChapter` turn the page. It opens on the chapter of the scene being played.
//
// A level is passed when the progress has reached a later one (coloured `passedColor`), open
// when it is the one reached or the one being played, and locked beyond (not interactable). A
// tap on an open or passed level goes there through the menu; a film already reached is seen
// again as a detour (Menu::Detour), after which the player is back where they were.
//
// Trace, whenever a page is shown: {"kind":"levelSelect","chapter":2,"chapters":4,
// "levels":[[6,"passed"],[7,"open"],[8,"locked"]],"intermission":"Intermission1",
// "intermissionOpen":true} (no "intermission" when the chapter has none).
//
//   {"type": "LevelSelection", "buttonTemplate": {"ref": 71}, "container": {"ref": 70},
//    "chapterTitle": {"ref": 72}, "previousChapter": {"ref": 73}, "nextChapter": {"ref": 74},
//    "intermission": {"ref": 75}, "localization": "ui/Localization.asset.json", "columns": 4,
//    "spacing": [170, 80]}

#include <memory>
#include <string>
#include <vector>

#include "Platform/Localization.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIText.h"

class LevelSelection : public engine::Behaviour {
    RONDO_OBJECT(LevelSelection, engine::Behaviour)
public:
    static constexpr int MAX_BUTTONS = 200;

    engine::Ref<engine::GameObject> buttonTemplate;  // inactive; its UIText gets the label
    engine::Ref<engine::GameObject> container;
    engine::Ref<engine::UIText> chapterTitle;
    engine::Ref<engine::Button> previousChapter, nextChapter, intermission;
    std::shared_ptr<Platform::Localization> localization;
    int columns = 4;
    engine::Vector2 spacing{170, 80};
    engine::Color passedColor{0.18f, 0.43f, 0.33f, 1};

    enum class LevelState { Passed, Open, Locked };
    struct Level {
        int number = 0;
        int buildIndex = 0;
        LevelState state = LevelState::Locked;
    };
    struct Chapter {
        std::vector<Level> levels;
        int intermissionIndex = -1;  // the film before it; -1 for none
        bool intermissionOpen = false;
    };
    // The chapters of the scene list with the state of each level, from the progress and the
    // scene being played.
    static std::vector<Chapter> Chapters();
    // The chapter that holds the scene being played (the one reached when that is no level).
    static int ChapterOfCurrentScene(const std::vector<Chapter>& chapters);
    static const char* StateName(LevelState state);

    // Where `count` buttons of `button` size go in rows of `columns`, `spacing` apart, centred
    // on the container, the first row on top; `scale` (at most 1) shrinks the grid and the
    // buttons so that it fits `area` however many levels there are.
    struct Grid {
        std::vector<engine::Vector2> positions;
        float scale = 1;
    };
    static Grid Layout(int count, int columns, engine::Vector2 spacing, engine::Vector2 button,
                       engine::Vector2 area);
    // The buttons shown now, and the chapter shown (0 is the first).
    const std::vector<engine::Ref<engine::GameObject>>& buttons() const { return _buttons; }
    // Turns the page by `step` chapters (bound to the arrows).
    void TurnPage(int step);
    void ShowPreviousChapter() { TurnPage(-1); }
    void ShowNextChapter() { TurnPage(1); }

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void Build();
    void Clear();
    void AddButton(engine::GameObject& templ, engine::GameObject& parent, const Level& level,
                   engine::Vector2 position, float scale, const std::string& label);
    void ShowChapterControls(const Chapter& chapter, int count);
    void Trace(const Chapter& chapter, int count) const;
    std::string Localize(const char* id, const char* fallback) const;

    std::vector<engine::Ref<engine::GameObject>> _buttons;
    std::vector<engine::Subscription> _clicks;
    engine::Subscription _previousClick, _nextClick, _intermissionClick;
    int _chapter = -1;  // -1: the current scene's, when the page opens
    bool _titleFont = false;
};
