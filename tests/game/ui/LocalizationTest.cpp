// The localization database and localized texts: lookup by language name across the two
// orders of English, missing and empty texts showing their id with one warning, the first of
// two rows winning, the font override's size factor, and the shipped database: every text in
// all sixteen languages, and fonts that draw every character of it.

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include "Platform/LanguageChoice.h"
#include "Platform/LocaleNative.h"
#include "Platform/Localization.h"
#include "Platform/Locator.h"
#include "UI/LocalizeText.h"
#include "engine/core/Content.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using Platform::Language;
using Platform::Localization;

namespace {

// Text lookup is tested on an engine started in a chosen device language, with a Locator whose
// locale service decides every lookup that names no language. Most tests use the small table from
// Table(), and MakeText puts it on a live text object, so the same rows are checked both directly
// and as shown on screen. The later tests load the shipped database and prefabs instead and ask
// SDL_ttf for each character, which needs the content folder and the render context. The language
// choice is global, so a test that makes one ends by taking it back.
class LocalizationTest : public testsupport::EngineTest {
protected:
    // German is the device language because "Farbe" can be told apart from the id "Colour" and
    // from both English texts.
    void SetUp() override { StartIn(engine::SystemLanguage::German); }
    // The language has to be in the options before Start takes them; the locator is an object of
    // the started engine and so comes after it.
    void StartIn(engine::SystemLanguage language) {
        auto options = testsupport::TestOptions(true, RONDO_CONTENT_DIR);
        options.language = language;
        Start(options);
        auto& go = engine::GameObject::Create("Locator");
        go.AddComponent<Platform::Locator>().locale.Assign(
            std::make_shared<Platform::LocaleNative>());
    }
    // Each call builds a new table, so a test may change its font mapping without touching
    // another's. "Untranslated" has only an American text, which makes every German lookup of it
    // fail.
    static std::shared_ptr<Localization> Table() {
        auto table = std::make_shared<Localization>();
        Localization::Entry colour("Colour");
        colour.en_US = "Color";
        colour.en_GB = "Colour";
        colour.de_DE = "Farbe";
        colour.ja_JA = "色";
        table->database.push_back(colour);
        Localization::Entry untranslated("Untranslated");
        untranslated.en_US = "Only in English";
        table->database.push_back(untranslated);
        // Repeats the id of the first row with another German text: if the later row won, "Colour"
        // would come out as "Zweite Farbe".
        Localization::Entry second("Colour");
        second.de_DE = "Zweite Farbe";
        table->database.push_back(second);
        return table;
    }
    // The object stays inactive until its text, size and table are set, because LocalizeText
    // localizes when it wakes. The id is handed over as the authored text of the UIText; the table
    // may be null.
    LocalizeText& MakeText(const std::string& id, float size, std::shared_ptr<Localization> table) {
        auto& go = engine::GameObject::Create("Text");
        go.SetActive(false);
        auto& text = go.AddComponent<engine::UIText>();
        text.text = id;
        text.fontSize = size;
        auto& localize = go.AddComponent<LocalizeText>();
        localize.localization = std::move(table);
        go.SetActive(true);
        return localize;
    }
};

TEST_F(LocalizationTest, ColumnsAreFoundByLanguageNameAcrossBothOrdersOfEnglish) {
    auto table = Table();
    EXPECT_EQ(table->Localize("Colour", Language::en_US), "Color");
    EXPECT_EQ(table->Localize("Colour", Language::en_GB), "Colour");
    EXPECT_EQ(table->Localize("Colour", Language::ja_JA), "色");
    EXPECT_EQ(table->Localize("Colour"), "Farbe") << "the locale service says German";
    // Asks the row itself, past the table's fallback to the id: the values 16 and -1 name none of
    // the sixteen languages and must give an empty text, not a read beside the columns.
    const Localization::Entry& row = table->database[0];
    EXPECT_EQ(row.GetLocalization("", static_cast<Language>(16)), "");
    EXPECT_EQ(row.GetLocalization("", static_cast<Language>(-1)), "");
    EXPECT_EQ(table->Localize("Colour"), "Farbe") << "of two rows with one id the first wins";
}

TEST_F(LocalizationTest, AMissingOrEmptyTextShowsItsIdAndWarnsOnce) {
    testsupport::LogCapture warnings({engine::LogType::Warning});
    auto table = Table();
    // Three rounds of four failing lookups are twelve misses, yet only four warnings may come of
    // them, one for each id. A text looked up every frame would otherwise flood the log.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table->Localize("Menu.Nothing"), "Menu.Nothing");
        EXPECT_EQ(table->Localize("Untranslated"), "Untranslated") << "no German text";
        EXPECT_EQ(table->Localize("colour"), "colour") << "case counts";
        EXPECT_EQ(table->Localize("Colour "), "Colour ") << "blanks count";
    }
    EXPECT_EQ(warnings.texts.size(), 4u);
    EXPECT_EQ(warnings.CountContaining("no text with the id 'Menu.Nothing'"), 1);
    EXPECT_EQ(warnings.CountContaining("'Untranslated' has no text in de_DE"), 1);
}

TEST_F(LocalizationTest, TheFontOverrideScalesTheSizeEachTimeTheTextIsSet) {
    auto table = Table();
    // The mapping must be in place before MakeText activates the text, as the font and size are
    // applied on waking: 40 * 0.8 = 32.
    table->fontMapping.de_DE = {"fonts/RondoCJK.ttf", 0.8f};
    LocalizeText& text = MakeText("Colour", 40, table);
    EXPECT_EQ(text.Text(), "Farbe");
    EXPECT_EQ(text.UIText()->text, "Farbe");
    EXPECT_EQ(text.UIText()->font, "fonts/RondoCJK.ttf");
    EXPECT_FLOAT_EQ(text.UIText()->fontSize, 32);
    // SetText scales the size the text has now, not the authored one: 32 * 0.8 = 25.6, rounded to
    // 26. Starting from the authored 40 would give 32 again.
    text.SetText("Untranslated");
    EXPECT_EQ(text.Text(), "Untranslated");
    EXPECT_FLOAT_EQ(text.UIText()->fontSize, 26) << "25.6 rounds to 26: the factor applies again";
    // Rounding halves up would turn 24.5 into 25; only the even rule gives 24 here and 26 for
    // 25.5.
    EXPECT_FLOAT_EQ(LocalizeText::RoundFontSize(24.5f), 24) << "halves go to the even neighbour";
    EXPECT_FLOAT_EQ(LocalizeText::RoundFontSize(25.5f), 26);
}

// The player's choice over the device's language: every text on show takes it at once, from
// its identifier and its authored font and size (not the size of the language before).
TEST_F(LocalizationTest, AChosenLanguageIsShownAtOnceAndTheDevicesComesBack) {
    auto table = Table();
    // Only Japanese gets an override, so going to any other language must bring back the authored
    // font and size.
    table->fontMapping.ja_JA = {"fonts/RondoCJK.ttf", 0.8f};
    LocalizeText& text = MakeText("Colour", 40, table);
    ASSERT_EQ(text.UIText()->text, "Farbe");
    struct Case {
        std::optional<Language> chosen;
        const char *shown, *font;
        float size;
    } cases[] = {
        {Language::ja_JA, "色", "fonts/RondoCJK.ttf", 32},
        {Language::en_GB, "Colour", "DejaVuSans", 40},
        {Language::ko_KO, "Colour", "DejaVuSans", 40},  // no Korean text: the id, warned
        {std::nullopt, "Farbe", "DejaVuSans", 40},      // the device's language again
    };
    // The order of the cases matters. Japanese comes first and shrinks the text to 32; the next
    // language must then show 40, which fails if the change starts from the size on show instead
    // of the authored one.
    for (const Case& c : cases) {
        Platform::LanguageChoice::Choose(c.chosen);
        // Without a choice, Current() is the device's language, German from SetUp.
        EXPECT_EQ(Platform::LanguageChoice::Current(), c.chosen.value_or(Language::de_DE));
        EXPECT_EQ(text.UIText()->text, c.shown);
        EXPECT_EQ(text.Text(), c.shown);
        EXPECT_EQ(text.UIText()->font, c.font);
        EXPECT_FLOAT_EQ(text.UIText()->fontSize, c.size);
        EXPECT_EQ(text.Id(), "Colour");
    }
    // A text gone is not called; one given a new id keeps it through a change.
    engine::Destroy(&text.gameObject());
    // Runs a frame so that the destroyed text is gone before the next change of language, which
    // would otherwise still reach it.
    Step();
    LocalizeText& other = MakeText("Colour", 40, table);
    // The new id must replace the authored one: if the change of language went back to "Colour",
    // the American text would be "Color".
    other.SetText("Untranslated");
    Platform::LanguageChoice::Choose(Language::en_US);
    EXPECT_EQ(other.UIText()->text, "Only in English");
    Platform::LanguageChoice::Choose(std::nullopt);
}

TEST_F(LocalizationTest, LanguageNamesAreReadBackExactly) {
    // Goes through the enum's own name table, so a language added there is covered without a
    // change here. Name and Parse must be exact inverses.
    for (auto& [name, language] : *engine::EnumNames<Language>::Table()) {
        Language parsed{};
        EXPECT_TRUE(Platform::LanguageChoice::Parse(name, parsed));
        EXPECT_EQ(parsed, language);
        EXPECT_STREQ(Platform::LanguageChoice::Name(language), name);
    }
    Language parsed{};
    // Parse takes the whole name or nothing: a bare language code, the wrong case, a trailing
    // blank and the empty string are all refused.
    for (const char* bad : {"", "ko", "KO_KO", "ko_KO ", "Korean"})
        EXPECT_FALSE(Platform::LanguageChoice::Parse(bad, parsed)) << bad;
}

TEST_F(LocalizationTest, ATextWokenBeforeTheLocatorWaitsForItWithoutAnError) {
    // As a scene opened beside the meta scene wakes before the meta scene's locator.
    auto* locator = Platform::Locator::Instance();
    ASSERT_NE(locator, nullptr);
    // A disabled locator is no longer returned by Instance(), which gives the same state as one
    // that has not woken yet. The pointer was fetched beforehand because it could not be found
    // now.
    locator->SetEnabled(false);
    ASSERT_EQ(Platform::Locator::Instance(), nullptr);
    testsupport::LogCapture errors({engine::LogType::Error});
    LocalizeText& text = MakeText("Colour", 40, Table());
    Step();
    EXPECT_EQ(text.Text(), "Colour") << "shown as authored while there is no locale";
    locator->SetEnabled(true);
    // Nobody calls the text here: it has to notice the locator by itself during the frame.
    Step();
    EXPECT_EQ(text.UIText()->text, "Farbe") << "localized in the first frame with a locator";
    EXPECT_EQ(text.Text(), "Farbe");
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
}

TEST_F(LocalizationTest, DefaultMappingAndNoTableLeaveTheTextAsAuthored) {
    LocalizeText& plain = MakeText("Colour", 40, Table());
    EXPECT_EQ(plain.UIText()->font, "DejaVuSans");
    EXPECT_FLOAT_EQ(plain.UIText()->fontSize, 40);
    // Without a table there is nothing to look up, and the authored text stays as it is.
    LocalizeText& none = MakeText("Colour", 40, nullptr);
    EXPECT_EQ(none.Text(), "Colour");
    EXPECT_EQ(none.UIText()->text, "Colour");
    // This constructor gives one font and factor to all languages. For a value outside the enum,
    // For returns null, while GetFontOverride still returns an override with factor 1, so a size
    // multiplied by it does not change.
    const Localization::FontMapping all("DejaVuSans-Bold", 1.5f);
    EXPECT_EQ(all.For(Language::tr_TR)->font, "DejaVuSans-Bold");
    EXPECT_EQ(all.For(static_cast<Language>(99)), nullptr);
    EXPECT_EQ(Table()->GetFontOverride(static_cast<Language>(99)).scaleFactor, 1);
}

// The shipped table: every row translated into all sixteen languages, ids unique, and every
// character drawable by the font its language uses.
TEST_F(LocalizationTest, TheShippedDatabaseIsCompleteAndItsFontsHaveEveryGlyph) {
    std::vector<std::string> errors;
    auto table = eng().assets().Load<Localization>("ui/Localization.asset.json", &errors);
    // Has to be an ASSERT, since the table is dereferenced right after it.
    ASSERT_TRUE(table) << (errors.empty() ? "" : errors.front());
    ASSERT_GE(table->database.size(), 20u);
    engine::RenderContext* ctx = engine::RenderSystem::Instance()->context();
    ASSERT_NE(ctx, nullptr);
    std::set<std::string> ids;
    for (Localization::Entry row : table->database) {
        EXPECT_TRUE(ids.insert(row.id).second) << "two rows for " << row.id;
        for (auto& [name, language] : *engine::EnumNames<Language>::Table()) {
            const std::string& text = row.Column(language);
            EXPECT_FALSE(text.empty()) << row.id << " has no text in " << name;
            // A text in the text face and a title in the display face, as the override gives them.
            const Localization::FontOverride o = table->GetFontOverride(language);
            for (const std::string& fontName :
                 {o.FontFor(false, "DejaVuSans"), o.FontFor(true, "fonts/RondoDisplay.ttf")}) {
                // The size is arbitrary: which characters a font has does not depend on it.
                TTF_Font* font = ctx->GetFont(fontName, 24);
                ASSERT_NE(font, nullptr) << fontName;
                // The loop has no increment because NextCodepoint moves i past the character it
                // read. "色" is three bytes in UTF-8 but one step here.
                for (size_t i = 0; i < text.size();) {
                    uint32_t c = engine::RenderContext::NextCodepoint(text, i);
                    if (c == '\n') continue;  // a line break, drawn as one by the world texts
                    EXPECT_TRUE(TTF_GlyphIsProvided32(font, c))
                        << row.id << " in " << name << ": U+" << std::hex << c << " is not in "
                        << fontName;
                }
            }
        }
    }
}

// Texts of the prefabs that name their own font (the language page writes each language in its
// own script): the font has every character.
TEST_F(LocalizationTest, PrefabTextsInAFontOfTheirOwnHaveEveryGlyph) {
    engine::RenderContext* ctx = engine::RenderSystem::Instance()->context();
    ASSERT_NE(ctx, nullptr);
    // Counts the texts really checked. Without it the test would pass on prefabs in which no text
    // names a font.
    int checked = 0;
    // A std::function, so that the lambda can call itself by name for the children of a node.
    std::function<void(const nlohmann::json&, const std::string&)> walk =
        [&](const nlohmann::json& node, const std::string& file) {
            for (const auto& c : node.value("components", nlohmann::json::array())) {
                if (c.value("type", "") != "UIText" || !c.contains("font")) continue;
                const std::string font = c["font"], text = c.value("text", "");
                TTF_Font* f = ctx->GetFont(font, 24);
                // A failed ASSERT leaves only this call of walk, not the test; the other nodes are
                // still visited.
                ASSERT_NE(f, nullptr) << file << ": " << font;
                ++checked;
                for (size_t i = 0; i < text.size();) {
                    uint32_t cp = engine::RenderContext::NextCodepoint(text, i);
                    EXPECT_TRUE(TTF_GlyphIsProvided32(f, cp))
                        << file << ": '" << text << "': U+" << std::hex << cp << " is not in "
                        << font;
                }
            }
            for (const auto& child : node.value("children", nlohmann::json::array()))
                walk(child, file);
        };
    // Every entry of the folder is parsed as JSON, and a file that is not JSON throws and fails
    // the test. Subfolders are not searched.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(RONDO_CONTENT_DIR) + "/prefabs")) {
        std::ifstream in(entry.path());
        walk(nlohmann::json::parse(in), entry.path().filename().string());
    }
    EXPECT_GE(checked, 4) << "the language page's Japanese, Chinese and Korean names";
}

TEST_F(LocalizationTest, ACharacterTheFontLacksIsReportedOnce) {
    testsupport::LogCapture warnings({engine::LogType::Warning});
    engine::RenderContext* ctx = engine::RenderSystem::Instance()->context();
    ASSERT_NE(ctx, nullptr);
    TTF_Font* dejavu = ctx->GetFont("DejaVuSans", 24);
    // The same missing character is asked for three times, as a text drawn each frame would do,
    // and may warn only once.
    for (int i = 0; i < 3; ++i) ctx->GetGlyph(dejavu, 0x9078);  // 選
    EXPECT_EQ(warnings.CountContaining("Font 'DejaVuSans' has no glyph for U+9078"), 1);
    // The total must stay at one: the same character from a font that has it adds no warning.
    ctx->GetGlyph(ctx->GetFont("fonts/RondoCJK.ttf", 24), 0x9078);
    EXPECT_EQ(warnings.texts.size(), 1u) << "the CJK subset has it";
}

}  // namespace
