/*
 * Turns a click on a board cell into LevelEditor::TapCell, giving the cell's indices and how far
 * across and up the cell the pointer was.
 */
#include "UI/EditorCell.h"

#include <algorithm>

#include "UI/LevelEditor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

RONDO_REGISTER(EditorCell);

void EditorCell::Reflect(engine::TypeBuilder& t) {
    t.Field("cx", &EditorCell::cx).Field("cy", &EditorCell::cy);
}

void EditorCell::OnPointerClick(engine::PointerEventData& e) {
    if (!interactable() || !isActiveAndEnabled()) return;
    LevelEditor* target = editor.get();
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    auto* canvas = gameObject().GetComponentInParent<engine::Canvas>();
    if (!target || !rect || !canvas) return;
    const engine::Rect r = rect->rect();
    const engine::Vector2 p = canvas->ScreenToCanvas(e.position);
    // In a cell from x 100, 80 wide, a press at 160 gives 0.75; the result stays below 1, and a
    // cell without width counts as hit in its middle.
    const float fx = r.width > 0 ? std::clamp((p.x - r.x) / r.width, 0.0f, 0.999f) : 0.5f;
    const float fy = r.height > 0 ? std::clamp((p.y - r.y) / r.height, 0.0f, 0.999f) : 0.5f;
    e.Use();
    target->TapCell(cx, cy, fx, fy);
}
