/*
 * Builds the whole roll once and afterwards only moves its container. Start calls Layout, which
 * stacks cloned lines downwards through AddLine while _cursor tracks the height used so far, and
 * records where the end line's centre lies. Duration and ScrollAt both derive from that centre and
 * the canvas height, which keeps the prompt's wait in step with the movement. Update then sets the
 * position from the time elapsed since Start.
 */
#include "UI/CreditsRoll.h"

#include <algorithm>
#include <cmath>

#include "UI/LocalizeText.h"
#include "engine/core/DspClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIText.h"

RONDO_REGISTER(CreditsRoll);

void CreditsRoll::Reflect(engine::TypeBuilder& t) {
    t.Field("list", &CreditsRoll::list)
        .Field("localization", &CreditsRoll::localization)
        .Field("container", &CreditsRoll::container)
        .Field("titleTemplate", &CreditsRoll::titleTemplate)
        .Field("headingTemplate", &CreditsRoll::headingTemplate)
        .Field("nameTemplate", &CreditsRoll::nameTemplate)
        .Field("detailTemplate", &CreditsRoll::detailTemplate)
        .Field("licenceTemplate", &CreditsRoll::licenceTemplate)
        .Field("endTemplate", &CreditsRoll::endTemplate)
        .Field("creditsMusic", &CreditsRoll::creditsMusic)
        .Field("continueOverride", &CreditsRoll::continueOverride)
        .Field("title", &CreditsRoll::title)
        .Field("endText", &CreditsRoll::endText)
        .Field("speed", &CreditsRoll::speed)
        .Field("sectionGap", &CreditsRoll::sectionGap)
        .Field("entryGap", &CreditsRoll::entryGap)
        .Field("initialDelay", &CreditsRoll::initialDelay)
        .Field("musicDelay", &CreditsRoll::musicDelay)
        .Field("holdAtEnd", &CreditsRoll::holdAtEnd);
}

void CreditsRoll::Start() {
    // Without a container nothing else happens either: no music is scheduled and the continue
    // prompt keeps its own wait.
    if (!container) {
        engine::Debug::LogError("CreditsRoll: no container is set; the credits show nothing", this);
        return;
    }
    if (!list) engine::Debug::LogError("CreditsRoll: no list is set; only the title shows", this);
    Layout();
    _startTime = engine::Time::time();
    if (const auto* canvas = GetComponentInParent<engine::Canvas>())
        _height = canvas->rootRect().height;
    if (engine::RectTransform* rect = container.get())
        rect->anchoredPosition.y = ScrollAt(0, _height);
    if (engine::AudioSource* music = creditsMusic.get())
        music->PlayScheduled(engine::DspClock::time() + static_cast<double>(musicDelay));
    // Duration needs the end centre from Layout and the canvas height, so this has to come after
    // both.
    if (ContinueTimeoutOverride* wait = continueOverride.get())
        wait->timeout = static_cast<float>(Duration()) + holdAtEnd;
}

void CreditsRoll::Layout() {
    _cursor = 0;
    _texts.clear();
    AddLine(titleTemplate.get(), title, false);
    // An empty list of sections lets the loop bind to a reference and run zero times when no list
    // is set.
    static const std::vector<CreditsList::Section> none;
    for (const CreditsList::Section& section : list ? list->sections : none) {
        _cursor += sectionGap;
        AddLine(headingTemplate.get(), section.heading, true);
        for (const CreditsList::Entry& entry : section.entries) {
            AddLine(nameTemplate.get(), entry.name, false);
            if (!entry.detail.empty()) AddLine(detailTemplate.get(), entry.detail, false);
            if (!entry.copyright.empty())
                AddLine(detailTemplate.get(), "\u00a9 " + entry.copyright, false);
            if (!entry.licence.empty()) AddLine(licenceTemplate.get(), entry.licence, false);
            _cursor += entryGap;
        }
    }
    _cursor += sectionGap * 2;
    const float before = _cursor;
    AddLine(endTemplate.get(), endText, true);
    // The centre comes from the height the end line really took, wrapping included: from 1000 to
    // 1040 it is 1020.
    _endCentre = before + (_cursor - before) / 2;
}

namespace {
// How much taller than one line `label` is once wrapped to `width` (canvas units) at the scale
// its canvas draws it: a long line on a narrow screen takes two.
float WrappedExtra(const engine::UIText& label, float width) {
    engine::RenderSystem* rs = engine::RenderSystem::Instance();
    engine::RenderContext* ctx = rs ? rs->context() : nullptr;
    const auto* canvas = label.GetComponentInParent<engine::Canvas>();
    if (!label.wrap || !ctx || !canvas || label.text.empty()) return 0;
    const float scale = canvas->scaleFactor();
    TTF_Font* font =
        ctx->GetFont(label.font, static_cast<int>(std::lround(label.fontSize * scale)));
    if (!font) return 0;
    // Fonts are measured in pixels, so the width is scaled up here and the result scaled back
    // down. At scale 2 a width of 400 wraps at 800 pixels; growing from 48 to 96 pixels then adds
    // 24 units.
    const std::string wrapped = ctx->WrapText(font, label.text, width * scale);
    if (wrapped == label.text) return 0;
    const float one = ctx->MeasureText(font, label.text, label.lineSpacing).y;
    return std::max(0.0f, ctx->MeasureText(font, wrapped, label.lineSpacing).y - one) / scale;
}
}  // namespace

void CreditsRoll::AddLine(engine::GameObject* templ, const std::string& text, bool localized) {
    engine::RectTransform* parent = container.get();
    // A missing template drops its line without using any height, though the gaps in Layout still
    // apply.
    if (!templ || !parent) return;
    engine::GameObject& line = engine::Instantiate(*templ, &parent->transform());
    auto* rect = line.GetComponent<engine::RectTransform>();
    float height = rect ? rect->sizeDelta.y : 0;
    if (auto* label = line.GetComponentInChildren<engine::UIText>(true)) {
        label->text = localized && localization ? localization->Localize(text) : text;
        // The font has to be settled before WrappedExtra measures the text, or the height would
        // belong to another font.
        if (localized && localization)
            LocalizeText::ApplyFontOverride(*localization, *label, /*display=*/true);
        _texts.push_back(label->text);
        if (rect) {
            height += WrappedExtra(*label, rect->sizeDelta.x);
            rect->sizeDelta.y = height;
        }
    }
    if (rect) {
        rect->anchorMin = rect->anchorMax = {0.5f, 1};
        rect->pivot = {0.5f, 0.5f};
        // y points up and the anchor is the container's top edge, so lines go negative: a cursor
        // of 100 and a height of 40 put the centre at -120.
        rect->anchoredPosition = {0, -(_cursor + height / 2)};
    }
    line.SetActive(true);
    _cursor += height;
}

// The roll travels from half a canvas below the centre to _endCentre. With an end centre of 1040,
// a height of 720, a speed of 70 and a delay of 1, that is 1400 / 70 + 1 = 21 seconds.
double CreditsRoll::Duration() const {
    const double travel = static_cast<double>(_endCentre) + static_cast<double>(_height) / 2;
    return static_cast<double>(initialDelay) +
           (speed > 0 ? travel / static_cast<double>(speed) : 0);
}

float CreditsRoll::ScrollAt(double t, float height) const {
    const float start = -height / 2;
    const double moving = std::max(0.0, t - static_cast<double>(initialDelay));
    // A speed of zero or less shows the roll at its end at once.
    if (speed <= 0) return _endCentre;
    // The minimum stops the roll with its end line at the canvas centre. In the 21-second example,
    // t = 11 gives -360 + 10 * 70 = 340.
    return std::min(_endCentre, start + static_cast<float>(moving * static_cast<double>(speed)));
}

void CreditsRoll::Update() {
    engine::RectTransform* rect = container.get();
    if (!rect) return;
    // Reading the height again each frame lets the roll follow a resized window; if no canvas is
    // found, the last height stays in use.
    if (const auto* canvas = GetComponentInParent<engine::Canvas>())
        _height = canvas->rootRect().height;
    rect->anchoredPosition.y = ScrollAt(engine::Time::time() - _startTime, _height);
}
