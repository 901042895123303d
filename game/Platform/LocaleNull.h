#pragma once
// A fixed language, for trying the game in any of them.

#include "Platform/Locale.h"

namespace Platform {

class LocaleNull : public Locale {
    RONDO_OBJECT(LocaleNull, Locale)
public:
    Language language = Language::en_US;

    Language GetLanguage() override { return language; }

    static void Reflect(engine::TypeBuilder& t) { t.Field("language", &LocaleNull::language); }
};

}  // namespace Platform
