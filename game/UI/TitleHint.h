#pragma once
// The title's hint under Play: once the progress is read (the first sync), it says what Play
// will do, `resume` when the progress names a level to go back to, `begin` otherwise (a first
// start, or a game played to its end, where Play starts at the first level). The text stays
// hidden until then. Needs a LocalizeText on its object.
//
// Trace: {"kind": "titleHint", "text": ID} when it shows.
//
//   {"type": "TitleHint", "begin": "Title.HintNew", "resume": "Title.Hint"}

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class TitleHint : public engine::Behaviour {
    RONDO_OBJECT(TitleHint, engine::Behaviour)
public:
    std::string begin = "Title.HintNew";
    std::string resume = "Title.Hint";

    // Whether Play goes back to a level of the progress (rather than to the first one).
    static bool HasPlaceToResume();

    void Start() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void Show();
    void SetShown(bool shown);
    engine::Subscription _initialized;
};
