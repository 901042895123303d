/*
 * Keeps the player's language, which wins over the locale service's, announces changes to it, and
 * converts languages to and from their names through the enumeration's table.
 */
#include "Platform/LanguageChoice.h"

#include "Platform/Locator.h"

namespace Platform {

Language LanguageChoice::Current() {
    return _chosen ? *_chosen : Locator::Locale().GetLanguage();
}

void LanguageChoice::Choose(std::optional<Language> language) {
    if (language == _chosen) return;
    // Stored before the event is raised, so a handler that asks Current() already gets the new
    // language.
    _chosen = language;
    changed().Invoke();
}

engine::Event<>& LanguageChoice::changed() {
    static engine::Event<> event;
    return event;
}

bool LanguageChoice::Parse(std::string_view name, Language& out) {
    for (auto& [text, value] : *engine::EnumNames<Language>::Table())
        if (name == text) {
            out = value;
            return true;
        }
    return false;
}

const char* LanguageChoice::Name(Language language) {
    for (auto& [text, value] : *engine::EnumNames<Language>::Table())
        if (value == language) return text;
    return "?";
}

}  // namespace Platform
