#pragma once
// Translates the text of its object (a UIText, or a TextMesh in the world) when created (or,
// when the game's locator is not up yet, as soon as it is): the
// authored text is an identifier of the Localization asset. The language's font override
// gives the text its font (when it names one; a `display` text, a title in the display face,
// takes the override's display font instead) and scales its size. Without a Localization the
// text stays as authored. When the player chooses another language (LanguageChoice) the text
// shows it at once: the identifier is localized again from the authored font and size.
//
//   {"type": "UIText", "text": "Menu.Reload"}, {"type": "LocalizeText",
//    "localization": "ui/Localization.asset.json"}

#include <memory>
#include <string>

#include "Platform/Localization.h"
#include "engine/core/Behaviour.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UIText.h"

class LocalizeText : public engine::Behaviour {
    RONDO_OBJECT(LocalizeText, engine::Behaviour)
public:
    std::shared_ptr<Platform::Localization> localization;
    bool display = false;

    // The localized text (localizing first when there is none yet).
    const std::string& Text();
    // Puts `id` into the text and localizes it: the font factor applies again.
    void SetText(const std::string& id);

    // The object's UI text, looked up on first use; null when it has a TextMesh or no text.
    engine::UIText* UIText();
    // The object's world text, when it has no UI text.
    engine::TextMesh* WorldText();

    // Gives a UI text the font and size factor of the language's font override.
    static void ApplyFontOverride(const Platform::Localization& localization, engine::UIText& text,
                                  bool display = false);
    // Rounds halves to the even neighbour, as font sizes are rounded.
    static float RoundFontSize(float size);

    void Awake() override;
    void Update() override;
    // The identifier shown: as authored, or as last given to SetText.
    const std::string& Id() const { return _id; }
    static void Reflect(engine::TypeBuilder& t);

private:
    bool LocaleReady() const;
    const std::string& Localize();
    // The language changed: back to the identifier, font and size as authored, then localized.
    void Relocalize();
    engine::Ref<engine::UIText> _uiTtext;
    engine::Ref<engine::TextMesh> _worldText;
    bool _lookedUp = false;
    bool _localized = false;
    std::string _text;
    // What the first localization found, to localize again from.
    bool _captured = false;
    std::string _id, _authoredFont;
    float _authoredSize = 0;
    engine::Subscription _languageChanged;
};
