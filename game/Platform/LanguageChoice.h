#pragma once
// The language the player chose in the options, over the device's (the locale service's). Every
// localized text asks Current(); a change raises changed(), and the texts on show take the new
// language at once. No choice: the locale's language, as before.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Language.h"
#include "engine/core/Event.h"

namespace Platform {

class LanguageChoice {
public:
    // The language shown: the player's choice, else the locale service's.
    static Language Current();
    static std::optional<Language> Chosen() { return _chosen; }
    // nullopt follows the device again. Raises changed() when the choice changes.
    static void Choose(std::optional<Language> language);
    static engine::Event<>& changed();

    // "de_DE" -> de_DE; false for a name outside the enumeration.
    static bool Parse(std::string_view name, Language& out);
    static const char* Name(Language language);

private:
    static inline std::optional<Language> _chosen;
};

}  // namespace Platform
