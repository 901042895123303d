/*
 * Guards the reading of outside files in three separate steps that callers combine: a file check
 * and bounded read, a folder containment check, and a depth-limited JSON parse. CheckInputFile and
 * ReadInputFile apply the same type and size test, the first to a path and the second to the
 * descriptor it has already opened. StaysInside resolves its root and hands over to
 * StaysInsideCanonical. Failures come back as false with a message, and JsonExcerpt supplies short
 * value descriptions for such messages.
 */
#include "engine/core/InputFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// The shift divides by 1048576 and drops the remainder, so 64 << 20 prints "64 MB" and one and a
// half of these units prints "1 MB".
std::string Megabytes(size_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}

// Shared by the path check and the descriptor check, so both refuse the same files with the same
// wording. A file of exactly maxBytes passes.
bool CheckStat(const struct stat& st, const std::string& path, std::string& error,
               size_t maxBytes) {
    if (!S_ISREG(st.st_mode)) {
        error = path + ": is not a regular file";
        return false;
    }
    // st_size is signed; the cast makes the comparison unsigned, so a negative size would count as
    // huge and be refused.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = path + ": is larger than " + Megabytes(maxBytes);
        return false;
    }
    return true;
}

}  // namespace

bool CheckInputFile(const std::string& path, std::string& error, size_t maxBytes) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes and a link to a folder does
    // not.
    if (::stat(path.c_str(), &st) != 0) {
        error = path + ": cannot be opened (" + std::strerror(errno) + ")";
        return false;
    }
    return CheckStat(st, path, error, maxBytes);
}

bool ReadInputFile(const std::string& path, std::string& out, std::string& error, size_t maxBytes) {
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot be opened (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    // Checking the open descriptor rather than the path ties the type and size to the very file
    // that is read below, even if the path is replaced in between.
    if (::fstat(fd, &st) != 0 || !CheckStat(st, path, error, maxBytes)) {
        if (error.empty()) error = path + ": cannot be read (" + std::strerror(errno) + ")";
        ::close(fd);
        return false;
    }
    out.clear();
    out.resize(static_cast<size_t>(st.st_size));
    // Bytes read so far. One read may return fewer than asked for, so the loop continues from this
    // offset.
    size_t got = 0;
    // A file that grows while it is read is cut at the size it had (at most maxBytes).
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        // A signal can interrupt the read before any byte arrives; that is retried, so this test
        // must come before the general failure test.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": cannot be read (" + std::strerror(errno) + ")";
            ::close(fd);
            return false;
        }
        // End of file before the expected size: the file shrank after fstat. What was read still
        // counts as success.
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    // Drops the zero bytes that the first resize left after a short read.
    out.resize(got);
    ::close(fd);
    return true;
}

bool StaysInside(const std::string& root, const std::string& path, std::string& reason) {
    namespace fs = std::filesystem;
    // With an error_code the filesystem calls report failures here instead of throwing.
    std::error_code ec;
    fs::path base = fs::canonical(root, ec);
    if (ec) {
        reason = "its folder '" + root + "' cannot be opened (" + ec.message() + ")";
        return false;
    }
    // canonical requires the root to exist, so a missing folder has already failed above; only the
    // path itself may be missing.
    return StaysInsideCanonical(base.string(), path, reason);
}

// Compares whole path components, not characters: for root "/a/pack", the path "/a/pack2/x" fails
// at "pack2", though it begins with the same text. The root must have no trailing slash, which
// would add an empty last component that real paths do not match.
bool StaysInsideCanonical(const std::string& canonicalRoot, const std::string& path,
                          std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base(canonicalRoot);
    // Resolves links and ".." in the part that exists and normalizes the rest as text, so a file
    // yet to be created can be judged too.
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec) {
        reason = "cannot be resolved (" + ec.message() + ")";
        return false;
    }
    // Walks both paths together until the root runs out. A path equal to the root passes; one that
    // ends earlier, such as its parent folder, fails.
    auto r = base.begin(), f = real.begin();
    for (; r != base.end(); ++r, ++f)
        if (f == real.end() || *f != *r) {
            reason = OUTSIDE_THROUGH_LINK;
            return false;
        }
    return true;
}

namespace {

// Builds the value as the parser reads it, in one pass (the callback form of the parser
// revisits each parent for every member, quadratic in the length of a list), and stops at the
// nesting limit before anything deeper is built.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    // The base class keeps a reference to root and fills it during the parse, so root must outlive
    // the builder.
    explicit DepthLimitedBuilder(nlohmann::json& root) : json_sax_dom_parser(root) {}
    bool start_object(std::size_t size) {
        // Counts before the base class creates the container, so a level over the limit is never
        // built.
        Enter();
        return json_sax_dom_parser::start_object(size);
    }
    bool end_object() {
        --_depth;
        return json_sax_dom_parser::end_object();
    }
    bool start_array(std::size_t size) {
        Enter();
        return json_sax_dom_parser::start_array(size);
    }
    bool end_array() {
        --_depth;
        return json_sax_dom_parser::end_array();
    }

private:
    void Enter() {
        // With a limit of 128, the 128th open container passes and the 129th throws. Siblings do
        // not add up, because each closing bracket lowers the count again. The exception type lets
        // ParseJsonText tell this case from the library's own errors.
        if (++_depth > MAX_JSON_DEPTH) throw std::length_error("too deep");
    }
    int _depth = 0;
};

}  // namespace

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error, bool comments) {
    // The parser itself keeps its own stack; the limit keeps everything that walks the value
    // afterwards (readers, copies, messages) shallow.
    try {
        // Parsed into a local value, so a half-built tree never reaches the caller; out receives
        // either the complete value or null.
        nlohmann::json value;
        DepthLimitedBuilder builder(value);
        // The builder throws on a syntax error, so the returned flag is not needed. The argument
        // true is strict mode: text after the first complete value is an error.
        nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                  nlohmann::json::input_format_t::json, true, comments);
        out = std::move(value);
    } catch (const std::length_error&) {
        out = nullptr;
        error = "not valid JSON: nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
        return false;
    } catch (const nlohmann::json::exception& e) {
        out = nullptr;
        // nlohmann's message carries the line and column; "[json.exception.x.y] " is noise.
        std::string msg = e.what();
        if (size_t close = msg.find("] ");
            msg.starts_with("[json.exception") && close != std::string::npos)
            msg = msg.substr(close + 2);
        // Bounds the message, since the library quotes input in it: at most 200 bytes plus the
        // dots.
        if (msg.size() > 200) msg = msg.substr(0, 200) + "...";
        error = "not valid JSON: " + msg;
        return false;
    } catch (const std::exception& e) {
        // Catches what is left, such as a failed allocation, and so must stay after the more
        // specific handlers.
        out = nullptr;
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    return true;
}

// Tries the literal text first and falls back to a summary: [1,2] is shown as it is, while nine
// numbers become "a list of 9". The limit of 8 elements and the length checks on keys and strings
// come before dump, so the cost stays small for a huge value.
std::string JsonExcerpt(const nlohmann::json& j, size_t maxChars) {
    std::string s;
    // A short list or object of plain values is shown as written.
    if ((j.is_array() || j.is_object()) && !j.empty() && j.size() <= 8) {
        bool plain = true;
        for (const auto& [key, e] : j.items())
            plain &= key.size() <= maxChars && !e.is_structured() &&
                     (!e.is_string() || e.get_ref<const std::string&>().size() <= maxChars);
        if (plain) {
            // The replace handler substitutes invalid UTF-8; the default one would throw while an
            // error message is being built.
            s = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            if (s.size() <= maxChars) return s;
        }
    }
    switch (j.type()) {
        case nlohmann::json::value_t::array:
            return j.empty() ? "[]" : "a list of " + std::to_string(j.size());
        case nlohmann::json::value_t::object:
            return j.empty() ? "{}" : "an object of " + std::to_string(j.size()) + " fields";
        case nlohmann::json::value_t::string: {
            const auto& str = j.get_ref<const std::string&>();
            // Cut before dumping, so a very long string is not escaped in full. The limit counts
            // bytes and may split a character; the replace handler covers the broken tail.
            nlohmann::json cut = str.size() > maxChars ? str.substr(0, maxChars) : str;
            s = cut.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            // Puts the dots before the closing quote: with maxChars 3, abcdef becomes "abc...".
            // Escapes can make the result longer than maxChars.
            if (str.size() > maxChars) s.insert(s.size() - 1, "...");
            return s;
        }
        case nlohmann::json::value_t::discarded:
            return "nothing";
        default:
            return j.dump();
    }
}

}  // namespace engine
