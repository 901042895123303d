#pragma once
// The language family of a locale's language.

#include "Platform/ILocale.h"
#include "Platform/LanguageGroup.h"

namespace Platform {

class LocaleExtensions {
public:
    // None for a null locale or a value outside the enumeration.
    static LanguageGroup GetLanguageGroup(ILocale* locale);
    static LanguageGroup GetLanguageGroup(Language language);
};

}  // namespace Platform
