#pragma once
// Reading files that come from outside the program (content, scripts, saves): only regular
// files are read, never more than a limit, and JSON is parsed with a nesting limit so that no
// file can block the game, exhaust its memory or overflow its stack.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Larger than any content file the game ships (the largest baked clip is a few MB).
constexpr size_t MAX_INPUT_FILE_BYTES = size_t{64} << 20;
// Deeper than any file the game writes or ships; deep enough to hold real content.
constexpr int MAX_JSON_DEPTH = 128;

// The bytes of the regular file at `path`. False with `error` ("<path>: is not a regular
// file", "...: is larger than ...") otherwise; a FIFO or device is never opened for reading
// in a way that blocks.
bool ReadInputFile(const std::string& path, std::string& out, std::string& error,
                   size_t maxBytes = MAX_INPUT_FILE_BYTES);
// True when `path` names a regular file of at most `maxBytes` (for readers that open the file
// themselves, such as image and audio decoders); false with `error` otherwise.
bool CheckInputFile(const std::string& path, std::string& error,
                    size_t maxBytes = MAX_INPUT_FILE_BYTES);

// True when `path`, followed through every symbolic link, stays inside the folder `root` (links
// within it are followed); false with `reason` (OUTSIDE_THROUGH_LINK, or why it cannot be told)
// otherwise. A path that does not exist yet is judged by the part that does.
constexpr const char* OUTSIDE_THROUGH_LINK = "leads outside its folder through a symbolic link";
bool StaysInside(const std::string& root, const std::string& path, std::string& reason);
// StaysInside for a root already made canonical (std::filesystem::canonical), for callers that
// check many paths against one folder.
bool StaysInsideCanonical(const std::string& canonicalRoot, const std::string& path,
                          std::string& reason);

// Parses JSON (comments allowed when `comments`) nested at most MAX_JSON_DEPTH deep. Every
// fault (syntax, a number too large, too deep) is false with a one-line `error` that does not
// name a file: the caller puts the file in front.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error,
                   bool comments = true);

// A short, bounded description of a value for error messages: scalars as written (long
// strings cut), lists and objects by their size. Never walks a whole value.
std::string JsonExcerpt(const nlohmann::json& j, size_t maxChars = 60);

}  // namespace engine
