/*
 * Shows which language is chosen by colouring a list of buttons, and passes a tap on to
 * PlayerOptions. The choice itself is not kept here: Show reads it again from LanguageChoice on
 * each call, through ChosenButton. Show runs on opening, after a tap and whenever the language
 * changes elsewhere while the page is enabled.
 */
#include "UI/LanguagePage.h"

#include "Platform/LanguageChoice.h"
#include "UI/PlayerOptions.h"
#include "engine/core/Trace.h"
#include "engine/ui/Graphic.h"

RONDO_REGISTER(LanguagePage);

void LanguagePage::Reflect(engine::TypeBuilder& t) {
    t.Field("list", &LanguagePage::list)
        .Field("closeObject", &LanguagePage::closeObject)
        .Field("chosenColor", &LanguagePage::chosenColor)
        .Field("otherColor", &LanguagePage::otherColor)
        .Operation("Choose", &LanguagePage::Choose)
        .Operation("Close", &LanguagePage::Close);
}

std::string LanguagePage::ChosenButton() {
    const auto chosen = Platform::LanguageChoice::Chosen();
    return chosen ? Platform::LanguageChoice::Name(*chosen) : "Device";
}

void LanguagePage::Choose(std::string language) {
    // Without PlayerOptions the choice stays as it was and the buttons are merely coloured again.
    if (PlayerOptions* options = PlayerOptions::Instance())
        options->SetLanguage(std::move(language));
    Show();
}

void LanguagePage::Close() {
    if (engine::GameObject* page = closeObject.get()) page->SetActive(false);
}

void LanguagePage::OnEnable() {
    _languageChanged = Platform::LanguageChoice::changed().Subscribe([this] { Show(); });
    Show();
    if (engine::Trace::enabled())
        engine::Trace::Write(
            {{"kind", "languagePage"}, {"event", "opened"}, {"chosen", ChosenButton()}});
}

void LanguagePage::OnDisable() {
    // The callback holds `this`, so it is dropped as soon as the page is disabled; OnEnable
    // subscribes anew.
    _languageChanged.Unsubscribe();
}

void LanguagePage::Show() {
    engine::GameObject* buttons = list.get();
    if (!buttons) return;
    const std::string chosen = ChosenButton();
    engine::Transform& t = buttons->transform();
    // The object name must equal the chosen name exactly; children without an Image are passed
    // over.
    for (int i = 0; i < t.childCount(); ++i) {
        engine::GameObject& button = t.GetChild(i).gameObject();
        if (auto* image = button.GetComponent<engine::Image>())
            image->color = button.name() == chosen ? chosenColor : otherColor;
    }
}
