/*
 * Finds the text and the font to show for a language. A text request goes from Localize through
 * Find, which picks the row by id, to ColumnOf, which picks the row's member for the language; a
 * font request uses the same ColumnOf on the font mapping. The overloads without a language ask
 * LanguageChoice at each call, so nothing here has to be refreshed when the choice changes. The
 * only state a lookup alters is the set of ids already reported.
 */
#include "Platform/Localization.h"

#include "Platform/LanguageChoice.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace Platform {

RONDO_REGISTER(Localization);

namespace {
// Members of a row (or a font mapping) by language, whatever order the two lists use.
template <class Row, class T>
T* ColumnOf(Row& row, Language language) {
    // One switch serves rows and font mappings, const or not, because both name their members
    // after the languages. A value without a case falls out of the switch and gives nullptr, which
    // the callers must check; a new language therefore needs a case here as well as a field in
    // both Reflect lists.
    switch (language) {
        case Language::en_US:
            return &row.en_US;
        case Language::en_GB:
            return &row.en_GB;
        case Language::fr_CA:
            return &row.fr_CA;
        case Language::fr_FR:
            return &row.fr_FR;
        case Language::es_LA:
            return &row.es_LA;
        case Language::es_ES:
            return &row.es_ES;
        case Language::de_DE:
            return &row.de_DE;
        case Language::it_IT:
            return &row.it_IT;
        case Language::nl_NL:
            return &row.nl_NL;
        case Language::pt_PT:
            return &row.pt_PT;
        case Language::ru_RU:
            return &row.ru_RU;
        case Language::ja_JA:
            return &row.ja_JA;
        case Language::zh_HS:
            return &row.zh_HS;
        case Language::zh_HT:
            return &row.zh_HT;
        case Language::ko_KO:
            return &row.ko_KO;
        case Language::tr_TR:
            return &row.tr_TR;
    }
    return nullptr;
}

const std::string& EmptyText() {
    // Lives until the program ends, so GetLocalization can return a reference to it.
    static const std::string empty;
    return empty;
}

}  // namespace

const Localization::FontOverride Localization::FontOverride::def{};
const Localization::FontMapping Localization::FontMapping::def{};

void Localization::Entry::Reflect(engine::StructBuilder<Entry>& b) {
    b.Field("id", &Entry::id)
        .Field("en_US", &Entry::en_US)
        .Field("en_GB", &Entry::en_GB)
        .Field("fr_CA", &Entry::fr_CA)
        .Field("fr_FR", &Entry::fr_FR)
        .Field("es_LA", &Entry::es_LA)
        .Field("es_ES", &Entry::es_ES)
        .Field("de_DE", &Entry::de_DE)
        .Field("it_IT", &Entry::it_IT)
        .Field("nl_NL", &Entry::nl_NL)
        .Field("pt_PT", &Entry::pt_PT)
        .Field("ru_RU", &Entry::ru_RU)
        .Field("ja_JA", &Entry::ja_JA)
        .Field("zh_HS", &Entry::zh_HS)
        .Field("zh_HT", &Entry::zh_HT)
        .Field("ko_KO", &Entry::ko_KO)
        .Field("tr_TR", &Entry::tr_TR);
}

const std::string& Localization::Entry::GetLocalization(const std::string&,
                                                        Language language) const {
    const std::string* text = ColumnOf<const Entry, const std::string>(*this, language);
    return text ? *text : EmptyText();
}

std::string& Localization::Entry::Column(Language language) {
    std::string* text = ColumnOf<Entry, std::string>(*this, language);
    // A reference has to name some string, so a value outside the enumeration yields the en_US
    // column here, where the const lookup yields the empty text.
    return text ? *text : en_US;
}

void Localization::FontOverride::Reflect(engine::StructBuilder<FontOverride>& b) {
    b.Field("font", &FontOverride::font)
        .Field("scaleFactor", &FontOverride::scaleFactor)
        .Field("displayFont", &FontOverride::displayFont);
}

Localization::FontMapping::FontMapping(const std::string& defaultFont, float defaultScaleFactor) {
    const FontOverride o{defaultFont, defaultScaleFactor};
    // Walks the enumeration's names instead of listing the members, so a language that has a case
    // in ColumnOf is filled without a change here; one without a case is skipped.
    for (auto& [name, language] : *engine::EnumNames<Language>::Table())
        if (FontOverride* column = ColumnOf<FontMapping, FontOverride>(*this, language))
            *column = o;
}

const Localization::FontOverride* Localization::FontMapping::For(Language language) const {
    return ColumnOf<const FontMapping, const FontOverride>(*this, language);
}

void Localization::FontMapping::Reflect(engine::StructBuilder<FontMapping>& b) {
    b.Field("en_US", &FontMapping::en_US)
        .Field("en_GB", &FontMapping::en_GB)
        .Field("fr_CA", &FontMapping::fr_CA)
        .Field("fr_FR", &FontMapping::fr_FR)
        .Field("es_LA", &FontMapping::es_LA)
        .Field("es_ES", &FontMapping::es_ES)
        .Field("de_DE", &FontMapping::de_DE)
        .Field("it_IT", &FontMapping::it_IT)
        .Field("nl_NL", &FontMapping::nl_NL)
        .Field("pt_PT", &FontMapping::pt_PT)
        .Field("ru_RU", &FontMapping::ru_RU)
        .Field("ja_JA", &FontMapping::ja_JA)
        .Field("zh_HS", &FontMapping::zh_HS)
        .Field("zh_HT", &FontMapping::zh_HT)
        .Field("ko_KO", &FontMapping::ko_KO)
        .Field("tr_TR", &FontMapping::tr_TR);
}

void Localization::Reflect(engine::TypeBuilder& t) {
    t.Field("database", &Localization::database).Field("fontMapping", &Localization::fontMapping);
}

const Localization::Entry* Localization::Find(const std::string& id) const {
    // The first row wins when two share an id. The pointer leads into the database, so it must not
    // be kept across a change of the rows.
    for (const Entry& e : database)
        if (e.id == id) return &e;
    return nullptr;
}

std::string Localization::Localize(const std::string& id) const {
    return Localize(id, LanguageChoice::Current());
}

std::string Localization::Localize(const std::string& id, Language language) const {
    const Entry* entry = Find(id);
    const std::string& text = entry ? entry->GetLocalization(id, language) : EmptyText();
    // No other language is tried: an id with an en_US text but an empty de_DE column shows the id
    // itself in de_DE.
    if (!text.empty()) return text;
    // A button showing its identifier is better than an empty one; the author hears of it once.
    if (_reported.insert(id).second) {
        // The set holds ids without the language: an id reported for de_DE gives no second warning
        // when fr_FR lacks it too.
        engine::Debug::LogWarning(
            entry ? engine::Format("Localization: '{0}' has no text in {1}", id,
                                   LanguageChoice::Name(language))
                  : engine::Format("Localization: no text with the id '{0}'", id));
    }
    return id;
}

Localization::FontOverride Localization::GetFontOverride() const {
    return GetFontOverride(LanguageChoice::Current());
}

Localization::FontOverride Localization::GetFontOverride(Language language) const {
    const FontOverride* o = fontMapping.For(language);
    return o ? *o : FontOverride::def;
}

}  // namespace Platform
