#pragma once
// The running application and its device: data folder, platform, language, quitting,
// screen sleep, focus and pause.

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Random.h"

namespace engine {

enum class RuntimePlatform { Editor, IPhonePlayer, Android, Other };
const char* RuntimePlatformName(RuntimePlatform p);  // "Editor", "IPhonePlayer", "Android", "Other"
bool TryParseRuntimePlatform(std::string_view text, RuntimePlatform& out);

// Device languages, as a device reports them (no region).
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Hindi,
    Unknown
};
const char* SystemLanguageName(SystemLanguage l);
bool TryParseSystemLanguage(std::string_view text, SystemLanguage& out);
// From a locale string such as "de_DE.UTF-8", "zh_TW", "pt_BR" or "C".
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

namespace SleepTimeout {
constexpr int NeverSleep = -1;
constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class Application {
public:
    // Folder for save files; made on first use.
    static const std::string& persistentDataPath();
    static RuntimePlatform platform();
    static bool isEditor() { return platform() == RuntimePlatform::Editor; }
    static bool isMobilePlatform();
    static SystemLanguage systemLanguage();
    static const std::string& version();
    static bool isHeadless();

    static void Quit();
    static bool quitRequested();
    // Whether Quit can end the application: a browser page cannot close itself.
    static bool canQuit();

    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);

    static bool isFocused();
    static bool isPaused();
    // Raised by the engine after the behaviours' OnApplicationFocus / OnApplicationPause.
    static Event<bool>& focusChanged();
    static Event<bool>& pauseChanged();
};

}  // namespace engine
