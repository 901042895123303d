#pragma once
// Tells the player where an F12 screenshot went: "Screenshot saved to <file>" (or why it was not
// saved) on an interface text for `showSeconds` of unscaled time, fading out over the last
// `fadeSeconds`. The text's object is hidden while there is nothing to say.
//   {"type": "ScreenshotNotice", "label": {"ref": 12}, "showSeconds": 4}
// With a trace open, each notice writes {"kind": "notice", "text"}.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/UIText.h"

class ScreenshotNotice : public engine::Behaviour {
    RONDO_OBJECT(ScreenshotNotice, engine::Behaviour)
public:
    engine::Ref<engine::UIText> label;
    double showSeconds = 4;
    double fadeSeconds = 0.5;

    // Shows what became of a screenshot: the file written, or "" and the error.
    void Show(const std::string& file, const std::string& error);
    // The text on show, "" when none.
    const std::string& Text() const { return _text; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder& t);

private:
    void Apply(float alpha);

    engine::Subscription _saved;
    std::string _text;
    double _shownAt = -1;
    float _baseAlpha = 1;
};
