#include "UI/BrowserFilm.h"

#ifdef __EMSCRIPTEN__
#include <cstdlib>

#include <emscripten.h>

namespace {
bool _stopped = false;

int State() {
    return EM_ASM_INT({ return Module.rondoFilmState ? Module.rondoFilmState() : 3; });
}

std::string Error() {
    char* text = static_cast<char*>(EM_ASM_PTR({
        return stringToNewUTF8(Module.rondoFilmError ? Module.rondoFilmError() : "no recorder");
    }));
    std::string error = text ? text : "";
    std::free(text);
    return error.empty() ? "the recorder failed" : error;
}
}  // namespace

bool BrowserFilm::Supported() {
    return EM_ASM_INT({ return Module.rondoFilmSupported && Module.rondoFilmSupported() ? 1 : 0; });
}

bool BrowserFilm::InPage() {
    return true;
}

bool BrowserFilm::Start(std::string& error) {
    _stopped = false;
    if (EM_ASM_INT({ return Module.rondoFilmStart ? Module.rondoFilmStart() : 0; })) return true;
    error = Error();
    return false;
}

void BrowserFilm::Stop(const std::string& name) {
    if (_stopped) return;
    _stopped = true;
    EM_ASM({ if (Module.rondoFilmStop) Module.rondoFilmStop(UTF8ToString($0)); }, name.c_str());
}

bool BrowserFilm::Finishing() {
    return _stopped || State() == 3;
}

bool BrowserFilm::Done(std::string& error) {
    const int state = State();
    if (state == 3) {
        error = Error();
        _stopped = false;
        return true;
    }
    if (state != 2) return false;
    error.clear();
    _stopped = false;
    return true;
}

void BrowserFilm::Cancel() {
    _stopped = false;
    EM_ASM({ if (Module.rondoFilmCancel) Module.rondoFilmCancel(); });
}

#else

bool BrowserFilm::Supported() {
    return false;
}
bool BrowserFilm::InPage() {
    return false;
}
bool BrowserFilm::Start(std::string& error) {
    error = "only a browser's page records itself";
    return false;
}
void BrowserFilm::Stop(const std::string&) {}
bool BrowserFilm::Finishing() {
    return false;
}
bool BrowserFilm::Done(std::string& error) {
    error = "only a browser's page records itself";
    return true;
}
void BrowserFilm::Cancel() {}

#endif
