/*
 * Hands the title's two choices to MadeLevelScenes; a paste that is refused leaves its reason in
 * the log, in the message text when one is set, and in an "editor" trace record when tracing is
 * on.
 */
#include "UI/MadeLevels.h"

#include "UI/MadeLevelScenes.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/Clipboard.h"

RONDO_REGISTER(MadeLevels);

void MadeLevels::Reflect(engine::TypeBuilder& t) {
    t.Field("message", &MadeLevels::message);
    t.Operation("Make", &MadeLevels::Make).Operation("Paste", &MadeLevels::Paste);
}

void MadeLevels::Make() {
    MadeLevelScenes::OpenEditor();
}

void MadeLevels::Paste() {
    std::string why;
    if (MadeLevelScenes::OpenCode(engine::Clipboard::Get(), why)) return;
    engine::Debug::LogWarning("Paste: " + why);
    if (engine::UIText* text = message.get()) text->text = why;
    if (!engine::Trace::enabled()) return;
    engine::TraceRecord r;
    r["kind"] = "editor";
    r["event"] = "refused";
    r["why"] = why;
    engine::Trace::Write(r);
}
