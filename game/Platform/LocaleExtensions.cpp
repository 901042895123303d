/*
 * Maps a language, given directly or asked of a locale, to its family flag. Regional forms share a
 * flag, so en_GB and en_US both give 1, but zh_HS and zh_HT stay apart as 512 and 1024.
 */
#include "Platform/LocaleExtensions.h"

namespace Platform {

// A null locale is allowed and gives None, which has no bit set and so matches no group.
LanguageGroup LocaleExtensions::GetLanguageGroup(ILocale* locale) {
    return locale ? GetLanguageGroup(locale->GetLanguage()) : LanguageGroup::None;
}

LanguageGroup LocaleExtensions::GetLanguageGroup(Language language) {
    switch (language) {
        case Language::en_GB:
        case Language::en_US:
            return LanguageGroup::English;
        case Language::fr_CA:
        case Language::fr_FR:
            return LanguageGroup::French;
        case Language::es_LA:
        case Language::es_ES:
            return LanguageGroup::Spanish;
        case Language::de_DE:
            return LanguageGroup::German;
        case Language::it_IT:
            return LanguageGroup::Italian;
        case Language::nl_NL:
            return LanguageGroup::Dutch;
        case Language::pt_PT:
            return LanguageGroup::Portuguese;
        case Language::ru_RU:
            return LanguageGroup::Russian;
        case Language::ja_JA:
            return LanguageGroup::Japanese;
        case Language::zh_HS:
            return LanguageGroup::Chinese_S;
        case Language::zh_HT:
            return LanguageGroup::Chinese_T;
        case Language::ko_KO:
            return LanguageGroup::Korean;
        case Language::tr_TR:
            return LanguageGroup::Turkish;
    }
    // Reached for a number outside the enum, such as 16 cast to Language.
    return LanguageGroup::None;
}

}  // namespace Platform
