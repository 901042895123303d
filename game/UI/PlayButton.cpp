/*
 * Makes a sprite act as the title's play button: pointer events set two flags that choose its
 * tint, and a click resumes the game. Play hands over to SceneTransition when there is one and
 * otherwise picks the scene itself and loads it through SceneLoader.
 */
#include "UI/PlayButton.h"

#include "Game/Transition/SceneTransition.h"
#include "SceneManagement/SceneLoader.h"
#include "engine/core/Log.h"

RONDO_REGISTER(PlayButton);

void PlayButton::Reflect(engine::TypeBuilder& t) {
    t.Field("highlightedColor", &PlayButton::highlightedColor)
        .Field("pressedColor", &PlayButton::pressedColor)
        .Operation("Play", &PlayButton::Play);
}

void PlayButton::Awake() {
    _sprite = GetComponent<engine::SpriteRenderer>();
    if (engine::SpriteRenderer* sprite = _sprite.get()) _ownColor = sprite->color;
}

// Pressed wins over highlighted. The tint multiplies the colour saved in Awake, not the current
// one, so repeated calls don't darken the sprite step by step; white gives the saved colour back.
void PlayButton::ApplyTint() {
    engine::SpriteRenderer* sprite = _sprite.get();
    if (!sprite) return;
    const engine::Color tint = _pressed       ? pressedColor
                               : _highlighted ? highlightedColor
                                              : engine::Color::white();
    sprite->color = _ownColor * tint;
}

void PlayButton::OnPointerDown(engine::PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    _pressed = true;
    ApplyTint();
}

void PlayButton::OnPointerUp(engine::PointerEventData&) {
    _pressed = false;
    ApplyTint();
}

void PlayButton::OnPointerEnter(engine::PointerEventData&) {
    _highlighted = true;
    ApplyTint();
}

void PlayButton::OnPointerExit(engine::PointerEventData&) {
    _highlighted = false;
    ApplyTint();
}

// The flags are dropped here because a disabled button may not see the release or exit that would
// clear them, and it would come back still tinted.
void PlayButton::OnDisable() {
    Base::OnDisable();
    _pressed = _highlighted = false;
    ApplyTint();
}

void PlayButton::OnPointerClick(engine::PointerEventData&) {
    if (isActiveAndEnabled()) Play();
}

void PlayButton::Play() {
    SceneLoader* loader = SceneLoader::Instance();
    if (!loader) {
        engine::Debug::LogError("PlayButton: there is no SceneLoader (is the meta scene loaded?)",
                                this);
        return;
    }
    // A click during a load is ignored, so a double click doesn't start a second one.
    if (loader->IsLoading()) return;
    // The transition resumes the progress's level the same way, sliding the camera over.
    if (SceneTransition* transition = SceneTransition::Instance()) {
        transition->ToNext(false);
        return;
    }
    // No level in the progress yet (a fresh data folder) names the initial scene itself: the
    // game then goes on to the scene after it, the first level.
    int target = loader->ProgressLevelIndex();
    if (target == loader->InitialSceneIndex()) target = loader->GetNextSceneIndex(target);
    loader->LoadScene(target, true);
}
