#pragma once
// The level editor's scene: a board of the chosen size, a palette of every kind of piece the
// level set uses, the selected piece's controls (turn, colour, its switch, remove), the board's
// size and the chapter whose sounds it uses, undo and redo, Test (plays the level, back here
// with the board as it was), Save and Open (the data folder's Made files), Share (once the
// author has solved it in Test: the code, copied to the clipboard) and Paste (opens a code).
// Everything is built in code on the canvas of its object and laid out for the screen: the
// board beside the controls on a wide screen, above them on an upright one. Every button and
// every cell ("Cell 2 0") is a traced control.
//
//   {"type": "LevelEditor", "localization": "ui/Localization.asset.json",
//    "buttonSprite": "sprites/roundedSquare.sprite.json"}

#include <memory>
#include <string>
#include <vector>

#include "Editor/LevelForm.h"
#include "Platform/Localization.h"
#include "UI/EditorButtons.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

class LevelEditor : public engine::Behaviour {
    RONDO_OBJECT(LevelEditor, engine::Behaviour)
public:
    std::shared_ptr<Platform::Localization> localization;
    std::shared_ptr<engine::Sprite> buttonSprite;

    // A tap on the board's cell (cx, cy) at (fx, fy) of its width and height.
    void TapCell(int cx, int cy, float fx, float fy);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    struct Control {
        std::string name;
        EditorButtons::Made made;
        engine::Subscription click;
        float fontSize = 0;  // as the language gives it, before fitting
    };
    struct Cell {
        engine::GameObject* object = nullptr;
        engine::Image* image = nullptr;
        engine::UIText* label = nullptr;
    };

    void Build();
    void AddControl(const std::string& name, const std::string& labelId, std::function<void()> act);
    Control* Find(const std::string& name);
    void BuildBoard();
    void Layout();
    void Place(const char* name, engine::Rect rect);
    void Refresh();
    // The mark of an emitter, goal or separator, on its edge over the cells.
    void AddEdgeMark(const LevelPiece& p, bool selected, float cell);
    void Say(const std::string& text);
    void Report(bool done, const std::string& why);

    void Choose(PieceKind kind);
    void New();
    void Open();
    void Save();
    void Test();
    void Share();
    void Paste();
    void Resize(int dw, int dh);
    void NextChapter();

    EditorButtons::Style _style;
    engine::GameObject* _board = nullptr;
    engine::UIText* _status = nullptr;
    std::vector<Control> _controls;
    std::vector<Cell> _cells;
    std::vector<engine::GameObject*> _edges;  // the edge pieces' marks
    int _cellsWide = 0, _cellsHigh = 0;
    PieceKind _tool = PieceKind::COUNT;  // COUNT: select
    int _chapters = 1;
    float _laidOutWidth = 0, _laidOutHeight = 0;
};
