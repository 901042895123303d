/*
 * Writes one trace record each time a text or its pixel size differs from the last pair written,
 * so redrawing an unchanged text adds nothing.
 */
#include "engine/render/TextTrace.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace engine {

void TextTrace::Drawn(const GameObject& object, const std::string& text, int pixels) {
    if (!Trace::enabled() || (pixels == _pixels && text == _text)) return;
    _pixels = pixels;
    _text = text;
    TraceRecord r;
    r["kind"] = "text";
    r["name"] = object.name();
    r["text"] = text;
    r["size"] = pixels;
    r["frame"] = Time::frameCount();
    Trace::Write(r);
}

}  // namespace engine
