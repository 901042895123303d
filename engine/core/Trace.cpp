#include "engine/core/Trace.h"

#include <cerrno>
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
            if (n == 0) errno = EIO;
            return FailTrace(t, "write");
        }
        done += static_cast<size_t>(n);
    }
    t.buffer.clear();
}

nlohmann::ordered_json ToJson(const TraceValue& v) {
    switch (v.kind()) {
        case TraceValue::Kind::Null:
            return nullptr;
        case TraceValue::Kind::Bool:
            return v.AsBool();
        case TraceValue::Kind::Int:
            return v.AsInt();
        case TraceValue::Kind::Unsigned:
            return v.AsUnsigned();
        case TraceValue::Kind::Number:
            return v.AsNumber();
        case TraceValue::Kind::Text:
            return v.AsText();
        case TraceValue::Kind::List:
            break;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const TraceValue& item : v.Items()) list.push_back(ToJson(item));
    return list;
}

void CloseTrace(EngineCore::TraceFile& t) {
    FlushTrace(t);
    if (t.fd >= 0 && ::close(t.fd) != 0) {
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
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    for (const TraceRecord::Field& f : record.Fields()) line[f.first] = ToJson(f.second);
    // Text that is not UTF-8 (an object or file name) is written with replacement characters.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Trace::Write(const TraceRecord& record) {
    if (auto* o = RunObserver(); o && o->observer) o->observer(record);
    auto* t = RunTraceFile();
    if (!t || t->fd < 0) return;
    t->buffer += Text(record);
    t->buffer += '\n';
    if (t->buffer.size() >= FLUSH_AT) FlushTrace(*t);
}

}  // namespace engine
