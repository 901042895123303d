#pragma once
// The device's language, read on every call; languages the game lacks give en_US.

#include <map>

#include "Platform/Locale.h"
#include "engine/core/Application.h"

namespace Platform {

class LocaleNative : public Locale {
    RONDO_OBJECT(LocaleNative, Locale)
public:
    static constexpr Language FALLBACK_LANGUAGE = Language::en_US;

    Language GetLanguage() override {
        return FromSystemLanguage(engine::Application::systemLanguage());
    }

    static const std::map<engine::SystemLanguage, Language>& languageMap();
    static Language FromSystemLanguage(engine::SystemLanguage language);
};

}  // namespace Platform
