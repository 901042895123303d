/*
 * Translates the engine's system language into the game's by a table lookup, with a fixed fallback
 * for languages that have no entry.
 */
#include "Platform/LocaleNative.h"
#include "Platform/LocaleNull.h"

namespace Platform {

RONDO_REGISTER(LocaleNative);

const std::map<engine::SystemLanguage, Language>& LocaleNative::languageMap() {
    using S = engine::SystemLanguage;
    // Built on the first call and shared afterwards. The system languages carry no region, so
    // English gives en_US, not en_GB; plain and simplified Chinese share zh_HS.
    static const std::map<S, Language> map = {
        {S::Chinese, Language::zh_HS},
        {S::ChineseSimplified, Language::zh_HS},
        {S::ChineseTraditional, Language::zh_HT},
        {S::Dutch, Language::nl_NL},
        {S::English, Language::en_US},
        {S::French, Language::fr_FR},
        {S::German, Language::de_DE},
        {S::Italian, Language::it_IT},
        {S::Japanese, Language::ja_JA},
        {S::Portuguese, Language::pt_PT},
        {S::Russian, Language::ru_RU},
        {S::Spanish, Language::es_ES},
        {S::Turkish, Language::tr_TR},
    };
    return map;
}

Language LocaleNative::FromSystemLanguage(engine::SystemLanguage language) {
    auto& map = languageMap();
    auto it = map.find(language);
    // find, unlike operator[], adds no entry for an unknown language.
    return it == map.end() ? FALLBACK_LANGUAGE : it->second;
}

}  // namespace Platform

namespace Platform {
RONDO_REGISTER(LocaleNull);
}  // namespace Platform
