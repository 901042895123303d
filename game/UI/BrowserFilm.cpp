/*
 * Drives the page's recorder through small JavaScript bindings, each of which copes with a page
 * that lacks the matching Module function. A film goes from Start to Stop, after which the caller
 * polls Done until it returns true. The _stopped flag is shared by those calls and marks a film
 * that is still being put together. Builds for other platforms get stubs that record nothing.
 */
#include "UI/BrowserFilm.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's side is app/web/film.js.
EM_JS(int, rondo_film_state, (), { return Module.rondoFilmState ? Module.rondoFilmState() : 3; });
EM_JS(int, rondo_film_supported, (),
      { return Module.rondoFilmSupported && Module.rondoFilmSupported() ? 1 : 0; });
EM_JS(int, rondo_film_start, (), { return Module.rondoFilmStart ? Module.rondoFilmStart() : 0; });
EM_JS(void, rondo_film_stop, (const char* name), {
    if (Module.rondoFilmStop) Module.rondoFilmStop(UTF8ToString(name));
});
EM_JS(void, rondo_film_cancel, (), {
    if (Module.rondoFilmCancel) Module.rondoFilmCancel();
});
EM_JS(void, rondo_film_error, (char* out, int size), {
    stringToUTF8(Module.rondoFilmError ? String(Module.rondoFilmError()) : "no recorder", out,
                 size);
});

namespace {
bool _stopped = false;

int State() {
    return rondo_film_state();
}

// The text is cut to 255 bytes plus the terminator, and an empty one is replaced so that a failure
// always carries a reason.
std::string Error() {
    char text[256] = {};
    rondo_film_error(text, static_cast<int>(sizeof text));
    std::string error = text;
    return error.empty() ? "the recorder failed" : error;
}
}  // namespace

bool BrowserFilm::Supported() {
    return rondo_film_supported() != 0;
}

bool BrowserFilm::InPage() {
    return true;
}

bool BrowserFilm::Start(std::string& error) {
    _stopped = false;
    if (rondo_film_start()) return true;
    error = Error();
    return false;
}

void BrowserFilm::Stop(const std::string& name) {
    // Only the first call counts until Start, Cancel or a finished Done resets the flag, so a
    // repeated Stop cannot rename the film.
    if (_stopped) return;
    _stopped = true;
    rondo_film_stop(name.c_str());
}

bool BrowserFilm::Finishing() {
    // State 3 counts as well, so a recorder that failed before Stop still leads the caller to Done
    // and its error.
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
    rondo_film_cancel();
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
    // Reports the end at once, so a caller that polls does not wait forever.
    return true;
}
void BrowserFilm::Cancel() {}

#endif
