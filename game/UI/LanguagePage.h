#pragma once
// The language page: one button per language under `list`, each named after its language
// ("de_DE"; "Device" for the device's own), and Back. A tap chooses the language
// (PlayerOptions::SetLanguage: stored in Settings.dat and shown at once); the chosen one's
// button shows `chosenColor`, the others `otherColor`. Close hides `closeObject` (the page).
//
//   {"type": "LanguagePage", "list": {"ref": 30}, "closeObject": {"ref": 1}}

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

class LanguagePage : public engine::Behaviour {
    RONDO_OBJECT(LanguagePage, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> list;
    engine::Ref<engine::GameObject> closeObject;
    engine::Color chosenColor{0.18f, 0.42f, 0.29f, 1};
    engine::Color otherColor{0.184f, 0.29f, 0.431f, 1};

    // A language by name, or empty for the device's.
    void Choose(std::string language);
    void Close();
    // The name of the button that stands for the present choice.
    static std::string ChosenButton();

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder& t);

private:
    void Show();
    engine::Subscription _languageChanged;
};
