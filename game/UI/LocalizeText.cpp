/*
 * Replaces the identifier held by a UI or world text with its translation, in place. Because the
 * component's own text is both input and output, and its size is scaled where it stands, the first
 * Localize records identifier, font and size, and Relocalize restores them before translating
 * again. `_localized` tells whether that work is done; while it is false, Update retries until the
 * locator is up.
 */
#include "UI/LocalizeText.h"

#include <cmath>

#include "Platform/LanguageChoice.h"
#include "Platform/Locator.h"
#include "engine/core/GameObject.h"

RONDO_REGISTER(LocalizeText);

void LocalizeText::Reflect(engine::TypeBuilder& t) {
    t.Field("localization", &LocalizeText::localization).Field("display", &LocalizeText::display);
}

// The search happens once, even when it finds nothing, so a text component added afterwards is not
// noticed.
engine::UIText* LocalizeText::UIText() {
    if (!_lookedUp) {
        _lookedUp = true;
        _uiTtext = gameObject().GetComponent<engine::UIText>();
        if (!_uiTtext) _worldText = gameObject().GetComponent<engine::TextMesh>();
    }
    return _uiTtext.get();
}

engine::TextMesh* LocalizeText::WorldText() {
    // Called for its lookup, which also fills `_worldText`.
    UIText();
    return _worldText.get();
}

// For example 14.5 becomes 14 and 15.5 becomes 16.
float LocalizeText::RoundFontSize(float size) {
    return std::nearbyint(size);  // the default rounding mode rounds halves to even
}

void LocalizeText::ApplyFontOverride(const Platform::Localization& localization,
                                     engine::UIText& text, bool display) {
    Platform::Localization::FontOverride o = localization.GetFontOverride();
    text.font = o.FontFor(display, text.font);
    // Multiplies the current size, so repeated calls add up: with a factor of 1.1, 20 becomes 22
    // and then 24.
    text.fontSize = RoundFontSize(text.fontSize * o.scaleFactor);
}

// A scene opened beside the meta scene (--scene) wakes before the meta scene's locator is up:
// its texts wait for the locator instead of asking a locale that is not there yet.
bool LocalizeText::LocaleReady() const {
    return !localization || Platform::Locator::Instance() != nullptr;
}

void LocalizeText::Awake() {
    _languageChanged = Platform::LanguageChoice::changed().Subscribe([this] { Relocalize(); });
    if (LocaleReady()) Localize();
}

void LocalizeText::Relocalize() {
    // A text not localized yet needs no undoing, since its first localization will already use the
    // new language.
    if (!_localized || !_captured || !localization) return;
    if (engine::UIText* ui = UIText()) {
        ui->text = _id;
        ui->font = _authoredFont;
        ui->fontSize = _authoredSize;
    } else if (engine::TextMesh* world = WorldText()) {
        world->text = _id;
        world->font = _authoredFont;
        world->characterSize = _authoredSize;
    }
    Localize();
}

void LocalizeText::Update() {
    if (!_localized && LocaleReady()) Localize();
}

// Before the locale is ready this returns the untranslated text and leaves `_localized` false, so
// that Update still translates it later.
const std::string& LocalizeText::Text() {
    if (_localized) return _text;
    if (LocaleReady()) return Localize();
    engine::UIText* ui = UIText();
    engine::TextMesh* world = WorldText();
    _text = ui ? ui->text : world ? world->text : std::string();
    return _text;
}

void LocalizeText::SetText(const std::string& id) {
    if (engine::UIText* ui = UIText())
        ui->text = id;
    else if (engine::TextMesh* world = WorldText())
        world->text = id;
    // Kept so that a later language change starts from this identifier and not from the one
    // authored.
    _id = id;
    _localized = false;
    if (LocaleReady()) Localize();
}

const std::string& LocalizeText::Localize() {
    engine::UIText* ui = UIText();
    engine::TextMesh* world = WorldText();
    std::string* text = ui ? &ui->text : world ? &world->text : nullptr;
    // Set before the early returns, so that an object with no text or no Localization is not tried
    // again every frame.
    _localized = true;
    if (!text) {
        _text.clear();
        return _text;
    }
    if (!localization) {
        _text = *text;
        return _text;
    }
    // Must come before the font override, which changes the font and size being recorded.
    if (!_captured) {
        _captured = true;
        if (_id.empty()) _id = *text;
        _authoredFont = ui ? ui->font : world->font;
        _authoredSize = ui ? ui->fontSize : world->characterSize;
    }
    if (ui) {
        ApplyFontOverride(*localization, *ui, display);
    } else {
        Platform::Localization::FontOverride o = localization->GetFontOverride();
        world->font = o.FontFor(display, world->font);
        // World sizes are fractions of a unit: scaled, not rounded.
        world->characterSize *= o.scaleFactor;
    }
    // The component must hold an identifier at this point; afterwards it holds the translation,
    // which a second pass would look up as if it were one.
    _text = localization->Localize(*text);
    *text = _text;
    return _text;
}
