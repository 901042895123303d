/*
 * Shows one chapter of levels at a time as a grid of buttons copied from a template. Chapters
 * reads the scene list and the player's progress afresh on each call, so what stays between builds
 * is the page number, the buttons and the size they were built for. Build is the centre: enabling,
 * turning a page and a change of the container's size all lead to it, and it clears the old
 * buttons, picks the chapter, lays out the grid and sets the chapter controls. A click on a level
 * or an intermission is passed on to Menu.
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
#include "engine/core/Trace.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

RONDO_REGISTER(LevelSelection);

void LevelSelection::Reflect(engine::TypeBuilder& t) {
    t.Field("buttonTemplate", &LevelSelection::buttonTemplate)
        .Field("container", &LevelSelection::container)
        .Field("chapterTitle", &LevelSelection::chapterTitle)
        .Field("previousChapter", &LevelSelection::previousChapter)
        .Field("nextChapter", &LevelSelection::nextChapter)
        .Field("intermission", &LevelSelection::intermission)
        .Field("localization", &LevelSelection::localization)
        .Field("columns", &LevelSelection::columns)
        .Field("spacing", &LevelSelection::spacing)
        .Field("passedColor", &LevelSelection::passedColor);
    t.Operation("ShowPreviousChapter", &LevelSelection::ShowPreviousChapter)
        .Operation("ShowNextChapter", &LevelSelection::ShowNextChapter);
}

const char* LevelSelection::StateName(LevelState state) {
    switch (state) {
        case LevelState::Passed:
            return "passed";
        case LevelState::Open:
            return "open";
        case LevelState::Locked:
            return "locked";
    }
    // Reached for a value outside the enum, which then reads as locked.
    return "locked";
}

// A chapter is a run of level scenes next to each other in the list; any other scene ends it.
// Without a loader or a scene list the result is empty, and callers treat that as nothing to show.
std::vector<LevelSelection::Chapter> LevelSelection::Chapters() {
    std::vector<Chapter> chapters;
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader || !loader->sceneList) return chapters;
    const SceneList& list = *loader->sceneList;
    const int unlocked = loader->UnlockedLevelIndex();
    // The furthest the player has come: the level reached, or the one being played.
    const int reach = std::max(unlocked, loader->CurrentSceneIndex());
    int film = -1;           // the intermission since the last level
    bool inChapter = false;  // the last scene looked at was a level
    int buttons = 0;
    for (int i = list.FirstLevelIndex(); i < list.Length(); ++i) {
        const int n = SceneExtensions::GetLevelNumber(list[i]);
        if (n < 0) {
            inChapter = false;
            // Held until the next level opens a chapter, which then owns it. Of two intermissions
            // in a row the later one is kept.
            if (SceneExtensions::GetIntermissionNumber(list[i]) >= 0) film = i;
            continue;
        }
        if (!inChapter) {
            chapters.push_back({});
            chapters.back().intermissionIndex = film;
            // Open once the player has come past it, so an intermission at index 6 needs a reach
            // of 7 or more.
            chapters.back().intermissionOpen = film >= 0 && film < reach;
            film = -1;
            inChapter = true;
        }
        // The limit counts over all chapters together. The loop goes on past it so that later
        // chapters are still listed, though without more levels.
        if (buttons++ >= MAX_BUTTONS) continue;
        // With unlocked at 5 and scene 7 being played, reach is 7: index 4 is passed, 5 to 7 are
        // open and 8 is locked.
        const LevelState state = i < unlocked ? LevelState::Passed
                                 : i <= reach ? LevelState::Open
                                              : LevelState::Locked;
        chapters.back().levels.push_back({n, i, state});
    }
    return chapters;
}

// The chapter that holds the current scene wins. Outside the listed levels, for instance in a
// menu, it is the last chapter with a level that isn't locked, or the first if there is none.
int LevelSelection::ChapterOfCurrentScene(const std::vector<Chapter>& chapters) {
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader || chapters.empty()) return 0;
    const int here = loader->CurrentSceneIndex();
    int reached = 0;
    for (size_t c = 0; c < chapters.size(); ++c) {
        for (const Level& l : chapters[c].levels) {
            if (l.buildIndex == here) return static_cast<int>(c);
            if (l.state != LevelState::Locked) reached = static_cast<int>(c);
        }
    }
    return reached;
}

void LevelSelection::OnEnable() {
    // A negative page makes Build choose the chapter from the current scene, so the menu opens
    // where the player is and not on the page last turned to.
    _chapter = -1;
    Build();
}

void LevelSelection::OnDisable() {
    Clear();
}

void LevelSelection::LateUpdate() {
    const engine::GameObject* parent = container.get();
    const auto* area = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    // The grid is fitted to the container's size, so it is built again when that differs from the
    // size used last time.
    if (area && (area->sizeDelta.x != _builtArea.x || area->sizeDelta.y != _builtArea.y)) Build();
}

void LevelSelection::TurnPage(int step) {
    const int count = static_cast<int>(Chapters().size());
    if (count == 0) return;
    // Stops at both ends and doesn't wrap: of 3 chapters, a step on from page 2 stays at 2.
    _chapter = std::clamp(_chapter + step, 0, count - 1);
    Build();
}

void LevelSelection::Clear() {
    // The click subscriptions go before the buttons they belong to.
    _clicks.clear();
    for (auto& b : _buttons)
        if (engine::GameObject* go = b.get()) engine::Destroy(go);
    _buttons.clear();
}

// Works out centred positions and a common scale from numbers alone, without touching the scene.
// The positions are offsets from the middle of the area.
LevelSelection::Grid LevelSelection::Layout(int count, int columns, engine::Vector2 spacing,
                                            engine::Vector2 button, engine::Vector2 area) {
    Grid grid;
    if (count <= 0) return grid;
    // Fewer columns where the area is too narrow for them, before the grid shrinks.
    int perRow = std::max(columns, 1);
    // Spacing is measured from centre to centre, so one button's width is added for the outer
    // halves. With 10 levels, 5 columns, spacing 100 and buttons 80 wide, a row is 480; in an area
    // of 400 the loop drops to 4 columns, which take 380.
    auto widthOf = [&](int n) {
        return static_cast<float>(std::min(n, count) - 1) * spacing.x + button.x;
    };
    while (perRow > 1 && area.x > 0 && widthOf(perRow) > area.x) --perRow;
    const int rows = (count + perRow - 1) / perRow;
    const float width = widthOf(perRow);
    const float height = static_cast<float>(rows - 1) * spacing.y + button.y;
    // The scale can only go down here, and an area without a size leaves it alone.
    if (width > 0 && area.x > 0) grid.scale = std::min(grid.scale, area.x / width);
    if (height > 0 && area.y > 0) grid.scale = std::min(grid.scale, area.y / height);
    for (int k = 0; k < count; ++k) {
        const int row = k / perRow, column = k % perRow;
        // The last row may be shorter and is centred by its own count: 10 levels in rows of 4
        // leave 2, at -50 and +50 for a spacing of 100.
        const int inRow = std::min(perRow, count - row * perRow);
        grid.positions.push_back({(static_cast<float>(column) - static_cast<float>(inRow - 1) / 2) *
                                      spacing.x * grid.scale,
                                  (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) *
                                      spacing.y * grid.scale});
    }
    return grid;
}

std::string LevelSelection::Localize(const char* id, const char* fallback) const {
    return localization ? localization->Localize(id) : fallback;
}

void LevelSelection::AddButton(engine::GameObject& templ, engine::GameObject& parent,
                               const Level& level, engine::Vector2 position, float scale,
                               const std::string& label) {
    engine::GameObject& button = engine::Instantiate(templ, &parent.transform());
    button.SetName(engine::Format("Level {0}", level.number));
    if (auto* rect = button.GetComponent<engine::RectTransform>())
        rect->anchoredPosition = position;
    button.transform().SetLocalScale({scale, scale, 1});
    if (auto* text = button.GetComponentInChildren<engine::UIText>(true)) {
        text->text = engine::Format(label, level.number);
        if (localization) LocalizeText::ApplyFontOverride(*localization, *text);
    }
    if (level.state == LevelState::Passed)
        if (auto* image = button.GetComponent<engine::Image>()) image->color = passedColor;
    if (auto* b = button.GetComponent<engine::Button>()) {
        b->SetInteractable(level.state != LevelState::Locked);
        // The number is copied because level refers to a list that Build drops when it returns,
        // long before a click.
        _clicks.push_back(b->onClick.AddListener([n = level.number] {
            if (Menu* menu = Menu::Instance()) menu->GoToLevel(n);
        }));
    }
    button.SetActive(true);
    _buttons.emplace_back(button);
}

void LevelSelection::Build() {
    // Comes before the checks below, so a build that stops early leaves no old buttons behind.
    Clear();
    engine::GameObject* templ = buttonTemplate.get();
    engine::GameObject* parent = container.get();
    if (!templ || !parent) return;
    const std::vector<Chapter> chapters = Chapters();
    if (chapters.empty()) return;
    if (_chapter < 0) _chapter = ChapterOfCurrentScene(chapters);
    // The list may be shorter than when the page was chosen, so the page is brought back into
    // range before it is used as an index.
    _chapter = std::min(_chapter, static_cast<int>(chapters.size()) - 1);
    const Chapter& chapter = chapters[static_cast<size_t>(_chapter)];
    const std::string label = Localize("Level.Number", "{0}");
    const auto* templRect = templ->GetComponent<engine::RectTransform>();
    const auto* area = parent->GetComponent<engine::RectTransform>();
    // Remembered for LateUpdate, which compares the container with it.
    _builtArea = area ? area->sizeDelta : engine::Vector2{};
    const Grid grid = Layout(static_cast<int>(chapter.levels.size()), columns, spacing,
                             templRect ? templRect->sizeDelta : engine::Vector2{},
                             area ? area->sizeDelta : engine::Vector2{});
    for (size_t k = 0; k < chapter.levels.size(); ++k)
        AddButton(*templ, *parent, chapter.levels[k], grid.positions[k], grid.scale, label);
    ShowChapterControls(chapter, static_cast<int>(chapters.size()));
    Trace(chapter, static_cast<int>(chapters.size()));
}

void LevelSelection::ShowChapterControls(const Chapter& chapter, int count) {
    if (engine::UIText* title = chapterTitle.get()) {
        title->text = engine::Format(Localize("Menu.Chapter", "{0}"), _chapter + 1);
        // The language's font, once: a second time would scale the size again.
        if (localization && !_titleFont) LocalizeText::ApplyFontOverride(*localization, *title);
        _titleFont = true;
    }
    // Runs on each build, so the new subscription is stored over the one from the last page. A
    // control that isn't set is passed over.
    auto wire = [](engine::Button* b, bool shown, engine::Subscription& click, auto action) {
        if (!b) return;
        b->gameObject().SetActive(shown);
        click = b->onClick.AddListener(action);
    };
    wire(previousChapter.get(), _chapter > 0, _previousClick, [this] { TurnPage(-1); });
    wire(nextChapter.get(), _chapter + 1 < count, _nextClick, [this] { TurnPage(1); });
    const int film = chapter.intermissionIndex;
    // The index is copied into the handler, since the chapter it comes from lasts no longer than
    // this build.
    wire(intermission.get(), film >= 0, _intermissionClick, [film] {
        if (Menu* menu = Menu::Instance()) menu->Detour(film);
    });
    // An intermission not yet reached is shown but can't be pressed.
    if (engine::Button* b = intermission.get()) b->SetInteractable(chapter.intermissionOpen);
}

void LevelSelection::Trace(const Chapter& chapter, int count) const {
    if (!engine::Trace::enabled()) return;
    engine::TraceRecord r;
    r["kind"] = "levelSelect";
    r["chapter"] = _chapter + 1;
    r["chapters"] = count;
    engine::TraceValue levels = engine::TraceValue::array();
    // Each level is written as a pair of its number and its state's name.
    for (const Level& l : chapter.levels) levels.push_back({l.number, StateName(l.state)});
    r["levels"] = std::move(levels);
    SceneLoader* loader = SceneLoader::Instance();
    if (chapter.intermissionIndex >= 0 && loader) {
        r["intermission"] = loader->GetSceneName(chapter.intermissionIndex);
        r["intermissionOpen"] = chapter.intermissionOpen;
    }
    engine::Trace::Write(r);
}
