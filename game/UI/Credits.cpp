/*
 * Moves one item at a time up the screen: the logo, each line, then the logo again. Begin resets
 * the sequence and sets the first start time; Update places the current item from the time since
 * that start and calls NextItem once its duration has passed. NextItem picks the next item and its
 * start time, so the two methods share _currentItem, _itemStartTime and _finished. A start time of
 * infinity means that nothing is due.
 */
#include "UI/Credits.h"

#include <algorithm>

#include "engine/core/DspClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

RONDO_REGISTER(Credits);

void Credits::Reflect(engine::TypeBuilder& t) {
    t.Field("logo", &Credits::logo)
        .Field("textLine", &Credits::textLine)
        .Field("creditsMusic", &Credits::creditsMusic)
        .Field("verticalAnchors", &Credits::verticalAnchors)
        .Field("verticalMove", &Credits::verticalMove)
        .Field("horizontalMove", &Credits::horizontalMove)
        .Field("rotationCurve", &Credits::rotationCurve)
        .Field("wobbleStrength", &Credits::wobbleStrength)
        .Field("rotationStrength", &Credits::rotationStrength)
        .Field("initialDelay", &Credits::initialDelay)
        .Field("itemDuration", &Credits::itemDuration)
        .Field("itemDelay", &Credits::itemDelay)
        .Field("musicDelay", &Credits::musicDelay)
        .Field("autoStart", &Credits::autoStart)
        .Field("lines", &Credits::lines)
        .Field("localization", &Credits::localization)
        .Operation("Begin", &Credits::Begin);
}

void Credits::Start() {
    if (autoStart) Begin();
}

void Credits::Begin() {
    _textIndex = -1;
    _currentItem = logo;
    _finished = false;
    _itemStartTime = engine::Time::time() + static_cast<double>(initialDelay);
    if (engine::AudioSource* music = creditsMusic.get())
        music->PlayScheduled(engine::DspClock::time() + static_cast<double>(musicDelay));
}

void Credits::Update() {
    const double now = engine::Time::time();
    engine::Transform* item = _currentItem.get();
    // Until its start time comes the item is not touched and stays where it last was. Begin needs
    // a logo: without a current item Update never gets as far as NextItem.
    if (!item || now < _itemStartTime) return;
    const float t = static_cast<float>(now - _itemStartTime);
    // A duration of zero or less shows each item at its end at once.
    const float progress = itemDuration > 0 ? t / itemDuration : 1;
    // The closing logo is held at half its way. With anchors -6 and 6, a linear verticalMove and a
    // 5 second duration it reaches y = 0 after 2.5 seconds and stays there, while the wobble and
    // tilt go on with t.
    const float p = std::min(progress, _finished ? 0.5f : 1.0f);
    const engine::Vector3 own = transform().position();
    itemPosition = {own.x + horizontalMove.Evaluate(t) * wobbleStrength,
                    engine::Mathf::LerpUnclamped(verticalAnchors.x, verticalAnchors.y,
                                                 verticalMove.Evaluate(p)),
                    own.z};
    item->SetPosition(itemPosition);
    item->SetRotation(
        engine::Quaternion::AngleAxis(rotationCurve.Evaluate(t) * rotationStrength, {0, 0, -1}));
    if (t > itemDuration && !_finished) NextItem(now);
}

void Credits::NextItem(double now) {
    if (_finished) {
        _currentItem = nullptr;
        _itemStartTime = std::numeric_limits<double>::infinity();
        return;
    }
    // With no textLine, or past the last line, the sequence goes straight to the closing logo.
    ++_textIndex;
    engine::TextMesh* line = textLine.get();
    if (_textIndex < static_cast<int>(lines.size()) && line) {
        const std::string& id = lines[static_cast<size_t>(_textIndex)];
        line->text = localization ? localization->Localize(id) : id;
        _currentItem = &line->transform();
    } else {
        _currentItem = logo;
        _finished = true;
    }
    // Counted from the frame that ended the last item, so the part of a frame by which it overran
    // is not made up.
    _itemStartTime = _currentItem ? now + static_cast<double>(itemDelay)
                                  : std::numeric_limits<double>::infinity();
}
