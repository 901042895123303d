#include "engine/core/Trace.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/EngineInternal.h"
#include "engine/core/OutputFile.h"

namespace engine {

namespace {
constexpr size_t FLUSH_AT = size_t{1} << 20;

// The running engine's trace file; null with no engine running (nothing is traced then).
EngineCore::TraceFile* RunTraceFile() {
    return Engine::HasCurrent() ? &EngineCore::Current().trace : nullptr;
}

void FailTrace(EngineCore::TraceFile& t, const char* what) {
    // The message is built before the close below, which may change errno. A later failure keeps
    // the first message.
    if (t.error.empty())
        t.error = "Could not " + std::string(what) + " trace file '" + t.path +
                  "': " + std::strerror(errno);
    if (t.fd >= 0) ::close(t.fd);
    t.fd = -1;
    t.buffer.clear();
}

void FlushTrace(EngineCore::TraceFile& t) {
    size_t done = 0;
    while (t.fd >= 0 && done < t.buffer.size()) {
        ssize_t n = ::write(t.fd, t.buffer.data() + done, t.buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so one is supplied for the message.
            if (n == 0) errno = EIO;
            return FailTrace(t, "write");
        }
        done += static_cast<size_t>(n);
    }
    t.buffer.clear();
}

// A text as the JSON library writes it (quoted, escaped, bytes that are not UTF-8 replaced).
// Plain printable ASCII, nearly every text of a trace, is copied as it is.
void AppendText(std::string& out, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    });
    if (!plain) {
        out += nlohmann::ordered_json(text).dump(-1, ' ', false,
                                                 nlohmann::ordered_json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

template <typename T>
void AppendInteger(std::string& out, T v) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end);
}

// Numbers as the JSON library writes them: the shortest text that reads back as the same
// double (its own conversion, so the trace stays byte for byte what it was), null when not
// finite.
void AppendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char digits[64];
    char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, end);
}

void AppendValue(std::string& out, const TraceValue& v) {
    switch (v.kind()) {
        case TraceValue::Kind::Null:
            out += "null";
            return;
        case TraceValue::Kind::Bool:
            out += v.AsBool() ? "true" : "false";
            return;
        case TraceValue::Kind::Int:
            return AppendInteger(out, v.AsInt());
        case TraceValue::Kind::Unsigned:
            return AppendInteger(out, v.AsUnsigned());
        case TraceValue::Kind::Number:
            return AppendNumber(out, v.AsNumber());
        case TraceValue::Kind::Text:
            return AppendText(out, v.AsText());
        case TraceValue::Kind::List:
            break;
    }
    out += '[';
    for (size_t i = 0; i < v.Items().size(); ++i) {
        if (i > 0) out += ',';
        AppendValue(out, v.Items()[i]);
    }
    out += ']';
}

// A record whose key is given twice (from a braced list) keeps the first place and the last
// value, as a JSON object would.
bool HasRepeatedKey(const TraceRecord& record) {
    const auto& fields = record.Fields();
    for (size_t i = 0; i < fields.size(); ++i)
        for (size_t j = i + 1; j < fields.size(); ++j)
            if (fields[i].first == fields[j].first) return true;
    return false;
}

// Appends the line of `record`, without its line break.
void AppendRecord(std::string& out, const TraceRecord& record) {
    const bool repeated = HasRepeatedKey(record);
    out += '{';
    bool first = true;
    for (size_t i = 0; i < record.Fields().size(); ++i) {
        const TraceRecord::Field& f = record.Fields()[i];
        const TraceValue* value = &f.second;
        if (repeated) {
            bool earlier = false;
            for (size_t j = 0; j < i; ++j) earlier |= record.Fields()[j].first == f.first;
            if (earlier) continue;
            for (size_t j = i + 1; j < record.Fields().size(); ++j)
                if (record.Fields()[j].first == f.first) value = &record.Fields()[j].second;
        }
        if (!first) out += ',';
        first = false;
        AppendText(out, f.first);
        out += ':';
        AppendValue(out, *value);
    }
    out += '}';
}

void CloseTrace(EngineCore::TraceFile& t) {
    FlushTrace(t);
    if (t.fd >= 0 && ::close(t.fd) != 0) {
        // Cleared first so that FailTrace does not close the same descriptor twice.
        t.fd = -1;
        FailTrace(t, "close");
    }
    t.fd = -1;
}
}  // namespace

namespace {
// The running engine's observer (scripted input's); none with no engine running.
struct TraceObserver {
    Trace::Observer observer;
};

TraceObserver* RunObserver() {
    return Engine::HasCurrent() ? &Engine::Current().Local<TraceObserver>() : nullptr;
}
}  // namespace

bool Trace::enabled() {
    auto* t = RunTraceFile();
    if (t && t->fd >= 0) return true;
    auto* o = RunObserver();
    return o && o->observer;
}

void Trace::Observe(Observer observer) {
    if (auto* o = RunObserver()) o->observer = std::move(observer);
}

const std::string& Trace::error() {
    static const std::string none;
    auto* t = RunTraceFile();
    return t ? t->error : none;
}

bool Trace::Open(const std::string& path) {
    auto* t = RunTraceFile();
    if (!t) return false;
    CloseTrace(*t);
    t->error.clear();
    t->path = path;
    std::string why;
    t->fd = CreateOutputFile(path, why, 0644);
    if (t->fd < 0) {
        FailTrace(*t, "open");
        return false;
    }
    t->buffer.reserve(FLUSH_AT + 4096);
    return true;
}

void Trace::Flush() {
    if (auto* t = RunTraceFile()) FlushTrace(*t);
}

void Trace::Close() {
    if (auto* t = RunTraceFile()) CloseTrace(*t);
}

void TraceValue::push_back(TraceValue item) {
    if (_kind == Kind::Null) _kind = Kind::List;
    _items.push_back(std::move(item));
}

TraceValue& TraceRecord::operator[](std::string_view key) {
    for (Field& f : _fields)
        if (f.first == key) return f.second;
    return _fields.emplace_back(std::string(key), TraceValue()).second;
}

std::string Trace::Text(const TraceRecord& record) {
    std::string line;
    AppendRecord(line, record);
    return line;
}

void Trace::Write(const TraceRecord& record) {
    if (auto* o = RunObserver(); o && o->observer) o->observer(record);
    auto* t = RunTraceFile();
    if (!t || t->fd < 0) return;
    AppendRecord(t->buffer, record);
    t->buffer += '\n';
    if (t->buffer.size() >= FLUSH_AT) FlushTrace(*t);
}

}  // namespace engine
