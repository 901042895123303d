/*
 * Answers questions about the running application from two sources: state held by the current
 * EngineCore (data path, language, quit flag, sleep timeout, focus, pause) and the options of the
 * current Engine (platform, headless, whether it can quit). The static accessors keep none of this
 * themselves, so their answers follow whichever engine is current. The rest turns platforms and
 * languages into text and back. One table serves both language names and locale codes, and Chinese
 * and two Norwegian codes are settled before that table is searched.
 */
#include "engine/core/Application.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/EngineInternal.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// A null code keeps a row out of the locale search, while its name still works in both directions.
struct LanguageName {
    SystemLanguage language;
    const char* name;
    const char* code;  // ISO 639-1 code as locales give it
};
// Needs a row for every SystemLanguage: without one, SystemLanguageName gives "Unknown" and the
// name cannot be parsed. The simplified and traditional rows have no code because "zh" alone
// cannot tell them apart.
const LanguageName LANGUAGES[] = {
    {SystemLanguage::Afrikaans, "Afrikaans", "af"},
    {SystemLanguage::Arabic, "Arabic", "ar"},
    {SystemLanguage::Basque, "Basque", "eu"},
    {SystemLanguage::Belarusian, "Belarusian", "be"},
    {SystemLanguage::Bulgarian, "Bulgarian", "bg"},
    {SystemLanguage::Catalan, "Catalan", "ca"},
    {SystemLanguage::Chinese, "Chinese", "zh"},
    {SystemLanguage::Czech, "Czech", "cs"},
    {SystemLanguage::Danish, "Danish", "da"},
    {SystemLanguage::Dutch, "Dutch", "nl"},
    {SystemLanguage::English, "English", "en"},
    {SystemLanguage::Estonian, "Estonian", "et"},
    {SystemLanguage::Faroese, "Faroese", "fo"},
    {SystemLanguage::Finnish, "Finnish", "fi"},
    {SystemLanguage::French, "French", "fr"},
    {SystemLanguage::German, "German", "de"},
    {SystemLanguage::Greek, "Greek", "el"},
    {SystemLanguage::Hebrew, "Hebrew", "he"},
    {SystemLanguage::Hungarian, "Hungarian", "hu"},
    {SystemLanguage::Icelandic, "Icelandic", "is"},
    {SystemLanguage::Indonesian, "Indonesian", "id"},
    {SystemLanguage::Italian, "Italian", "it"},
    {SystemLanguage::Japanese, "Japanese", "ja"},
    {SystemLanguage::Korean, "Korean", "ko"},
    {SystemLanguage::Latvian, "Latvian", "lv"},
    {SystemLanguage::Lithuanian, "Lithuanian", "lt"},
    {SystemLanguage::Norwegian, "Norwegian", "no"},
    {SystemLanguage::Polish, "Polish", "pl"},
    {SystemLanguage::Portuguese, "Portuguese", "pt"},
    {SystemLanguage::Romanian, "Romanian", "ro"},
    {SystemLanguage::Russian, "Russian", "ru"},
    {SystemLanguage::SerboCroatian, "SerboCroatian", "sh"},
    {SystemLanguage::Slovak, "Slovak", "sk"},
    {SystemLanguage::Slovenian, "Slovenian", "sl"},
    {SystemLanguage::Spanish, "Spanish", "es"},
    {SystemLanguage::Swedish, "Swedish", "sv"},
    {SystemLanguage::Thai, "Thai", "th"},
    {SystemLanguage::Turkish, "Turkish", "tr"},
    {SystemLanguage::Ukrainian, "Ukrainian", "uk"},
    {SystemLanguage::Vietnamese, "Vietnamese", "vi"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified", nullptr},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional", nullptr},
    {SystemLanguage::Hindi, "Hindi", "hi"},
    {SystemLanguage::Unknown, "Unknown", nullptr},
};
}  // namespace

const char* RuntimePlatformName(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::Editor:
            return "Editor";
        case RuntimePlatform::IPhonePlayer:
            return "IPhonePlayer";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::Other:
            return "Other";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new platform lacks a case.
    return "Other";
}

// Ignores case and takes aliases: "iOS" becomes "ios" and gives IPhonePlayer, "Desktop" gives
// Other. Every name from RuntimePlatformName parses back to its platform. `out` is left untouched
// when the result is false.
bool TryParseRuntimePlatform(std::string_view text, RuntimePlatform& out) {
    std::string t;
    // tolower is undefined for negative values other than EOF, so bytes above 127 go through
    // unsigned char first.
    for (char c : text) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "editor")
        out = RuntimePlatform::Editor;
    else if (t == "iphone" || t == "ios" || t == "iphoneplayer")
        out = RuntimePlatform::IPhonePlayer;
    else if (t == "android")
        out = RuntimePlatform::Android;
    else if (t == "other" || t == "desktop")
        out = RuntimePlatform::Other;
    else
        return false;
    return true;
}

const char* SystemLanguageName(SystemLanguage l) {
    for (auto& n : LANGUAGES)
        if (n.language == l) return n.name;
    return "Unknown";
}

// Unlike the platform names, these must match exactly: "German" parses, "german" does not.
// "Unknown" is a row too, so it parses successfully.
bool TryParseSystemLanguage(std::string_view text, SystemLanguage& out) {
    for (auto& n : LANGUAGES) {
        if (text == n.name) {
            out = n.language;
            return true;
        }
    }
    return false;
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // Cuts off encoding and modifier: "de_DE.UTF-8" leaves "de_DE". With neither present,
    // find_first_of gives npos and the whole string stays.
    std::string l(locale.substr(0, locale.find_first_of(".@")));
    // The "C" and "POSIX" locales name no language. "C.UTF-8" lands here too, its encoding already
    // cut off.
    if (l.empty() || l == "C" || l == "POSIX") return SystemLanguage::English;
    std::string code = l.substr(0, l.find_first_of("_-"));
    for (auto& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (code == "zh") {
        // The code is known to be two letters here, so the region starts at index 3, after the
        // separator. "zh_TW" gives "TW" and so traditional, "zh_CN" simplified, and plain "zh"
        // Chinese. In "zh_Hant_HK" the region is "Hant_HK", which equals none of the three, hence
        // the search for "Hant".
        std::string region = l.size() > 3 ? l.substr(3) : "";
        if (region == "TW" || region == "HK" || region == "MO" ||
            l.find("Hant") != std::string::npos)
            return SystemLanguage::ChineseTraditional;
        if (region.empty()) return SystemLanguage::Chinese;
        return SystemLanguage::ChineseSimplified;
    }
    // Bokmål and Nynorsk have codes of their own, while the table knows Norwegian only as "no".
    if (code == "nb" || code == "nn") return SystemLanguage::Norwegian;
    for (auto& n : LANGUAGES)
        if (n.code && code == n.code) return n.language;
    return SystemLanguage::Unknown;
}

const std::string& Application::persistentDataPath() {
    auto& app = EngineCore::Current().app;
    std::error_code ec;
    // The error_code overload does not throw for a file system error, and an existing folder is no
    // error. The path is returned whatever the outcome.
    std::filesystem::create_directories(app.dataPath, ec);
    return app.dataPath;
}

RuntimePlatform Application::platform() {
    return Engine::Current().options().platform;
}
bool Application::isMobilePlatform() {
    auto p = platform();
    return p == RuntimePlatform::IPhonePlayer || p == RuntimePlatform::Android;
}
SystemLanguage Application::systemLanguage() {
    return EngineCore::Current().app.language;
}
const std::string& Application::version() {
    // Static, so that the returned reference outlives the call.
    static const std::string v = "0.1.0";
    return v;
}
bool Application::isHeadless() {
    return Engine::Current().options().headless;
}
// Raises a flag and returns, so the caller's code goes on running; quitRequested() reports the
// flag from then on. canQuit() is not consulted here.
void Application::Quit() {
    EngineCore::Current().app.quit = true;
}
bool Application::canQuit() {
    return Engine::Current().options().canQuit;
}
bool Application::quitRequested() {
    return EngineCore::Current().app.quit;
}
int Application::sleepTimeout() {
    return EngineCore::Current().app.sleepTimeout;
}
// Stored without a range check, so the negative SleepTimeout constants come back from
// sleepTimeout() unchanged.
void Application::SetSleepTimeout(int timeout) {
    EngineCore::Current().app.sleepTimeout = timeout;
}
bool Application::isFocused() {
    return EngineCore::Current().app.focused;
}
bool Application::isPaused() {
    return EngineCore::Current().app.paused;
}
// Handed out by reference, so handlers are added to the current core's own event and not to a
// copy.
Event<bool>& Application::focusChanged() {
    return EngineCore::Current().focusChanged;
}
Event<bool>& Application::pauseChanged() {
    return EngineCore::Current().pauseChanged;
}

}  // namespace engine
