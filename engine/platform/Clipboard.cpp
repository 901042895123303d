#include "engine/platform/Clipboard.h"

#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
std::string& Held() {
    static std::string text;
    return text;
}

bool SystemClipboard() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
}  // namespace

#ifdef __EMSCRIPTEN__
// SDL keeps a page's clipboard to itself; the browser's takes the text too where the page may
// write to it (a tap just before counts as the player's leave).
// clang-format off
EM_JS(void, rondo_clipboard_write, (const char* text), {
    if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(UTF8ToString(text)).catch(function() {});
});
// clang-format on
#endif

void Clipboard::Set(const std::string& text) {
    Held() = text;
    if (SystemClipboard()) SDL_SetClipboardText(text.c_str());
#ifdef __EMSCRIPTEN__
    rondo_clipboard_write(text.c_str());
#endif
}

std::string Clipboard::Get() {
    if (!SystemClipboard() || !SDL_HasClipboardText()) return Held();
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy.empty() ? Held() : copy;
}

}  // namespace engine
