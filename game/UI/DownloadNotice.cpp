/*
 * Polls the scene manager in Update and writes the state of a content wait into the TextMesh that
 * Awake found. TextFor picks the failure or the percentage text, and Localized turns its id into
 * words. The result is compared with what is shown, so the text, the trace record and the font
 * change only together.
 */
#include "UI/DownloadNotice.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/render/TextMesh.h"

RONDO_REGISTER(DownloadNotice);

void DownloadNotice::Reflect(engine::TypeBuilder& t) {
    t.Field("localization", &DownloadNotice::localization)
        .Field("downloading", &DownloadNotice::downloading)
        .Field("failed", &DownloadNotice::failed);
}

void DownloadNotice::Awake() {
    engine::TextMesh* text = GetComponent<engine::TextMesh>();
    if (!text) {
        engine::Debug::LogWarning("DownloadNotice: no TextMesh on its object to write", this);
        return;
    }
    _text = engine::Ref<engine::TextMesh>(text);
    _authoredFont = text->font;
    text->text.clear();
}

void DownloadNotice::Update() {
    engine::TextMesh* text = _text.get();
    if (!text) return;
    const auto wait = engine::SceneManager::ContentWait();
    std::string shown =
        wait ? TextFor(wait->status.loaded, wait->status.total, wait->status.failed) : "";
    if (shown == text->text) return;
    text->text = std::move(shown);
    if (engine::Trace::enabled()) {
        engine::TraceRecord r;
        r["kind"] = "download";
        r["text"] = text->text;
        engine::Trace::Write(r);
    }
    if (localization) {
        const std::string font = localization->GetFontOverride().font;
        // An empty override brings back the font Awake saved, so that a switch to a language
        // without one does not keep the last font.
        text->font = font.empty() ? _authoredFont : font;
    }
}

std::string DownloadNotice::TextFor(double loaded, double total, bool hasFailed) const {
    if (hasFailed) return Localized(failed);
    // A total of 0 counts as 0 %, with no division by zero; rounding down keeps 995 of 1000 bytes
    // at 99.
    const double share = total > 0 ? std::clamp(loaded / total, 0.0, 1.0) : 0.0;
    return engine::Format(Localized(downloading), static_cast<int>(std::floor(100 * share)));
}

std::string DownloadNotice::Localized(const std::string& id) const {
    if (!localization) return id;
    std::string text = localization->Localize(id);
    return text.empty() ? id : text;
}
