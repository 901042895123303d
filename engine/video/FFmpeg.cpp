/*
 * Defines one pointer for each FFmpeg function in the header's list, or nothing when the build has
 * no FFmpeg. With run-time loading the pointers start null and the first Load fills them, so it
 * must succeed before any is called. When linked, they hold their addresses from the start.
 */
#if RONDO_HAVE_FFMPEG

#include "engine/video/FFmpeg.h"

#include <mutex>

#if RONDO_FFMPEG_AT_RUN_TIME
#include <dlfcn.h>
#endif

namespace engine::ffmpeg {

#if RONDO_FFMPEG_AT_RUN_TIME

// decltype takes the signature from FFmpeg's own header without using the function itself, so this
// needs no linking to the library.
#define RONDO_FFMPEG_DEFINE(library, name) decltype(&::name) name = nullptr;
RONDO_FFMPEG_FUNCTIONS(RONDO_FFMPEG_DEFINE)
#undef RONDO_FFMPEG_DEFINE

namespace {

// The major versions the headers were built for: another major version is another interface.
#define RONDO_FFMPEG_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY(major)

// The member names must match the library column of the function list, since the lookup macro
// pastes it after `l.`.
struct Libraries {
    void *avutil = nullptr, *swresample = nullptr, *swscale = nullptr, *avcodec = nullptr,
         *avformat = nullptr;
};

// RTLD_NOW makes an unresolved symbol fail here instead of at some later call; RTLD_LOCAL keeps
// the library's symbols out of the lookups of libraries loaded later.
bool OpenLibrary(const char* soname, void*& handle, std::string& error) {
    // Never closed: the functions stay valid for the rest of the process.
    handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) error = std::string("FFmpeg's libraries could not be loaded: ") + ::dlerror();
    return handle != nullptr;
}

std::string LoadAll() {
    Libraries l;
    std::string error;
    // In the order they depend on one another.
    if (!OpenLibrary(RONDO_FFMPEG_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), l.avutil, error) ||
        !OpenLibrary(RONDO_FFMPEG_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR), l.swresample,
                     error) ||
        !OpenLibrary(RONDO_FFMPEG_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR), l.swscale, error) ||
        !OpenLibrary(RONDO_FFMPEG_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR), l.avcodec, error) ||
        !OpenLibrary(RONDO_FFMPEG_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR), l.avformat, error))
        return error;
// Returns from LoadAll at the first missing name, which leaves the pointers after it null. An
// empty result means that all were found.
#define RONDO_FFMPEG_FIND(library, name)                                \
    name = reinterpret_cast<decltype(name)>(::dlsym(l.library, #name)); \
    if (!name) return "FFmpeg's lib" #library " has no " #name;
    RONDO_FFMPEG_FUNCTIONS(RONDO_FFMPEG_FIND)
#undef RONDO_FFMPEG_FIND
    return "";
}

}  // namespace

bool Load(std::string& error) {
    static std::once_flag once;
    static std::string problem;
    // Threads that arrive during the first load wait for it. A failure is kept as well, so later
    // calls report it without trying again.
    std::call_once(once, [] { problem = LoadAll(); });
    if (!problem.empty()) error = problem;
    return problem.empty();
}

#else  // linked with the executable

#define RONDO_FFMPEG_DEFINE(library, name) decltype(&::name) name = &::name;
RONDO_FFMPEG_FUNCTIONS(RONDO_FFMPEG_DEFINE)
#undef RONDO_FFMPEG_DEFINE

bool Load(std::string&) {
    return true;
}

#endif

}  // namespace engine::ffmpeg

#endif  // RONDO_HAVE_FFMPEG
