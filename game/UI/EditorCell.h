#pragma once
// A cell of the level editor's board: a button that tells the editor where in the cell it was
// tapped, so that a tap near an edge places an edge piece (an emitter, a goal, a separator)
// on that edge.

#include "engine/ui/Button.h"

class LevelEditor;

class EditorCell : public engine::Button {
    RONDO_OBJECT(EditorCell, engine::Button)
public:
    engine::Ref<LevelEditor> editor;
    int cx = 0, cy = 0;

    void OnPointerClick(engine::PointerEventData& e) override;
    static void Reflect(engine::TypeBuilder& t);
};
