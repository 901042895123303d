/*
 * Drives one text from two sources: a finished screenshot stores the message and its start time,
 * and the frame update works out the opacity from the message's age until it expires. A start time
 * of -1 means that nothing is showing. One helper turns the resulting strength of 0 to 1 into the
 * text's alpha and its object's visibility.
 */
#include "UI/ScreenshotNotice.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/RenderSystem.h"

RONDO_REGISTER(ScreenshotNotice);

void ScreenshotNotice::Reflect(engine::TypeBuilder& t) {
    t.Field("label", &ScreenshotNotice::label)
        .Field("showSeconds", &ScreenshotNotice::showSeconds)
        .Field("fadeSeconds", &ScreenshotNotice::fadeSeconds);
}

void ScreenshotNotice::OnEnable() {
    // NaN passes neither comparison, so the finite test is what catches it here and in the line
    // below.
    if (!std::isfinite(showSeconds) || showSeconds <= 0) showSeconds = 4;
    if (!std::isfinite(fadeSeconds) || fadeSeconds < 0) fadeSeconds = 0;
    // Without this cap, a fade of 8 on a showing of 4 would begin at half strength.
    fadeSeconds = std::min(fadeSeconds, showSeconds);
    if (engine::UIText* text = label.get()) _baseAlpha = text->color.a;
    if (engine::RenderSystem* render = engine::RenderSystem::Instance())
        _saved = render->screenshotSaved().Subscribe(
            [this](const std::string& file, const std::string& error) { Show(file, error); });
    Apply(_shownAt >= 0 ? 1.0f : 0.0f);
}

void ScreenshotNotice::OnDisable() {
    _saved.Unsubscribe();
}

void ScreenshotNotice::Show(const std::string& file, const std::string& error) {
    _text = error.empty() ? "Screenshot saved to " + file : "Screenshot not saved: " + error;
    _shownAt = engine::Time::unscaledTime();
    if (engine::UIText* text = label.get()) text->text = _text;
    if (engine::Trace::enabled()) engine::Trace::Write({{"kind", "notice"}, {"text", _text}});
    Apply(1);
}

void ScreenshotNotice::Update() {
    if (_shownAt < 0) return;
    const double age = engine::Time::unscaledTime() - _shownAt;
    if (age >= showSeconds) {
        _shownAt = -1;
        _text.clear();
        Apply(0);
        return;
    }
    const double fadeFrom = showSeconds - fadeSeconds;
    // With 4 and 0.5 the fade begins at 3.5, and an age of 3.75 gives 0.25 / 0.5 = 0.5. A fade of
    // 0 never divides, because fadeFrom then equals showSeconds and the expiry test above has
    // already returned.
    Apply(age <= fadeFrom ? 1.0f : static_cast<float>((showSeconds - age) / fadeSeconds));
}

void ScreenshotNotice::Apply(float alpha) {
    engine::UIText* text = label.get();
    if (!text) return;
    text->color.a = _baseAlpha * alpha;
    text->gameObject().SetActive(alpha > 0);
}
