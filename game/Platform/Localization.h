#pragma once
// The game's texts in every language it shows: one row per identifier with a text per
// language, and per language a font override (a font for scripts the default font lacks, and
// a factor for the font size). A content asset:
//
//   {"type": "Localization",
//    "database": [{"id": "Menu.Reload", "en_US": "Reload", "en_GB": "Reload", "de_DE": "Neu
//    starten", ...}], "fontMapping": {"ja_JA": {"font": "fonts/RondoCJK.ttf", "scaleFactor": 0.9},
//    ...}}
//
// The language is the player's choice, else the locale service's (LanguageChoice::Current,
// Locator::Locale). An identifier without a row, or
// whose text for the language is empty, shows as itself, and is reported once as a warning.

#include <set>
#include <string>
#include <vector>

#include "Platform/Language.h"
#include "engine/core/Asset.h"

namespace Platform {

class Localization : public engine::Asset {
    RONDO_OBJECT(Localization, engine::Asset)
public:
    // One row: the identifier and its text in each language, in the row's own order (American
    // English first, where the language enumeration lists British English first).
    struct Entry {
        std::string id;
        std::string en_US, en_GB, fr_CA, fr_FR, es_LA, es_ES, de_DE, it_IT, nl_NL, pt_PT, ru_RU,
            ja_JA, zh_HS, zh_HT, ko_KO, tr_TR;

        Entry() = default;
        explicit Entry(std::string identifier) : id(std::move(identifier)) {}
        // The text of the column the language names; empty for a value outside the enumeration.
        // The id is not used.
        const std::string& GetLocalization(const std::string& id, Language language) const;
        std::string& Column(Language language);

        static void Reflect(engine::StructBuilder<Entry>& b);
    };

    // A replacement font (a font name or a font file in the content folder; empty keeps the
    // text's own), one for display texts (titles, marked by their LocalizeText; empty keeps
    // their own face, which is right for every script that face draws) and a factor for the
    // font size.
    struct FontOverride {
        std::string font;
        float scaleFactor = 1;
        std::string displayFont;

        // The font a text whose own font is `own` gets.
        const std::string& FontFor(bool display, const std::string& own) const {
            const std::string& replacement = display ? displayFont : font;
            return replacement.empty() ? own : replacement;
        }

        static const FontOverride def;
        static void Reflect(engine::StructBuilder<FontOverride>& b);
    };

    // One font override per language, in the row's order.
    struct FontMapping {
        FontOverride en_US, en_GB, fr_CA, fr_FR, es_LA, es_ES, de_DE, it_IT, nl_NL, pt_PT, ru_RU,
            ja_JA, zh_HS, zh_HT, ko_KO, tr_TR;

        FontMapping() = default;
        FontMapping(const std::string& defaultFont, float defaultScaleFactor);
        // Null for a value outside the enumeration.
        const FontOverride* For(Language language) const;

        static const FontMapping def;
        static void Reflect(engine::StructBuilder<FontMapping>& b);
    };

    std::vector<Entry> database;
    FontMapping fontMapping;

    // The text of `id` in the locale's language, or the id itself (see above).
    std::string Localize(const std::string& id) const;
    std::string Localize(const std::string& id, Language language) const;
    // The override of the locale's language; FontOverride::def outside the table.
    FontOverride GetFontOverride() const;
    FontOverride GetFontOverride(Language language) const;

    // The first row with exactly this id (ordinal, case and blanks count), or null.
    const Entry* Find(const std::string& id) const;

    static void Reflect(engine::TypeBuilder& t);

private:
    mutable std::set<std::string> _reported;  // ids already warned about
};

}  // namespace Platform
