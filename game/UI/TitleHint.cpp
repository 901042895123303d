/*
 * Start shows the text at once or hides it and waits for the manager's onInitialize, whose
 * callback runs Show. Show asks HasPlaceToResume which of two text IDs applies, hands it to the
 * LocalizeText and then enables whichever text components the object has.
 */
#include "UI/TitleHint.h"

#include "SceneManagement/CloudStoreManager.h"
#include "SceneManagement/SceneLoader.h"
#include "UI/LocalizeText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

RONDO_REGISTER(TitleHint);

void TitleHint::Reflect(engine::TypeBuilder& t) {
    t.Field("begin", &TitleHint::begin).Field("resume", &TitleHint::resume);
}

bool TitleHint::HasPlaceToResume() {
    const SceneLoader* loader = SceneLoader::Instance();
    // With no loader this is false, so Show falls back to `begin`, as when progress stands at the
    // initial scene.
    return loader && loader->ProgressLevelIndex() != loader->InitialSceneIndex();
}

void TitleHint::SetShown(bool shown) {
    if (auto* text = GetComponent<engine::TextMesh>()) text->SetEnabled(shown);
    if (auto* text = GetComponent<engine::UIText>()) text->SetEnabled(shown);
}

void TitleHint::Start() {
    CloudStoreManager* manager = CloudStoreManager::Instance();
    // Without the meta scene's manager (a scene opened alone) the progress is read already.
    if (!manager || manager->IsInitialized()) return Show();
    SetShown(false);
    _initialized = manager->onInitialize.Subscribe([this] { Show(); });
}

void TitleHint::Show() {
    const std::string& id = HasPlaceToResume() ? resume : begin;
    if (auto* text = GetComponent<LocalizeText>()) text->SetText(id);
    SetShown(true);
    if (engine::Trace::enabled()) engine::Trace::Write({{"kind", "titleHint"}, {"text", id}});
}
