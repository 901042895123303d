/*
 * Fixes a number for each language and gives the engine's reflection the matching names.
 */
#pragma once
// The sixteen languages the game can show.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Reflection.h"

namespace Platform {

// A new language also needs a row in the table below and a case in
// LocaleExtensions::GetLanguageGroup, which otherwise gives None.
enum class Language : int32_t {
    en_GB = 0,
    en_US = 1,
    fr_CA = 2,
    fr_FR = 3,
    es_LA = 4,
    es_ES = 5,
    de_DE = 6,
    it_IT = 7,
    nl_NL = 8,
    pt_PT = 9,
    ru_RU = 10,
    ja_JA = 11,
    zh_HS = 12,
    zh_HT = 13,
    ko_KO = 14,
    tr_TR = 15,
};

}  // namespace Platform

template <>
struct engine::EnumNames<Platform::Language> {
    static const std::vector<std::pair<const char*, Platform::Language>>* Table() {
        using L = Platform::Language;
        // Built on the first call and shared by later ones; the pointer returned stays valid and
        // must not be freed.
        static const std::vector<std::pair<const char*, L>> table = {
            {"en_GB", L::en_GB}, {"en_US", L::en_US}, {"fr_CA", L::fr_CA}, {"fr_FR", L::fr_FR},
            {"es_LA", L::es_LA}, {"es_ES", L::es_ES}, {"de_DE", L::de_DE}, {"it_IT", L::it_IT},
            {"nl_NL", L::nl_NL}, {"pt_PT", L::pt_PT}, {"ru_RU", L::ru_RU}, {"ja_JA", L::ja_JA},
            {"zh_HS", L::zh_HS}, {"zh_HT", L::zh_HT}, {"ko_KO", L::ko_KO}, {"tr_TR", L::tr_TR},
        };
        return &table;
    }
};
