#include "engine/platform/Clipboard.h"

#include <SDL2/SDL.h>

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

void Clipboard::Set(const std::string& text) {
    Held() = text;
    if (SystemClipboard()) SDL_SetClipboardText(text.c_str());
}

std::string Clipboard::Get() {
    if (!SystemClipboard() || !SDL_HasClipboardText()) return Held();
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy.empty() ? Held() : copy;
}

}  // namespace engine
