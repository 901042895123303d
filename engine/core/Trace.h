#pragma once
// The headless trace: one JSON object per line. Writers add their own kinds. The file belongs to
// the running engine (opened from its options, closed when it shuts down); with no engine running
// nothing is traced.
//
// A record is built from plain values (booleans, numbers, text and lists of them) without the
// JSON library: only Trace.cpp turns it into text.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// One value of a trace record: null, a boolean, a signed or unsigned integer, a number, a text
// or a list of values. A braced list makes a list: `{x, y}`.
class TraceValue {
public:
    enum class Kind : uint8_t { Null, Bool, Int, Unsigned, Number, Text, List };

    TraceValue() = default;
    TraceValue(bool v) : _kind(Kind::Bool), _bool(v) {}
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    TraceValue(T v) {
        if constexpr (std::is_signed_v<T>) {
            _kind = Kind::Int;
            _int = v;
        } else {
            _kind = Kind::Unsigned;
            _unsigned = v;
        }
    }
    template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    TraceValue(T v) : _kind(Kind::Number), _number(static_cast<double>(v)) {}
    TraceValue(const char* v) : _kind(Kind::Text), _text(v ? v : "") {}
    TraceValue(std::string v) : _kind(Kind::Text), _text(std::move(v)) {}
    TraceValue(std::string_view v) : _kind(Kind::Text), _text(v) {}
    TraceValue(std::initializer_list<TraceValue> items) : _kind(Kind::List), _items(items) {}

    // An empty list, to be filled with push_back.
    static TraceValue array() { return TraceValue(std::initializer_list<TraceValue>{}); }
    // Appends to a list (a null value becomes one first).
    void push_back(TraceValue item);

    Kind kind() const { return _kind; }
    bool AsBool() const { return _bool; }
    int64_t AsInt() const { return _int; }
    uint64_t AsUnsigned() const { return _unsigned; }
    double AsNumber() const { return _number; }
    const std::string& AsText() const { return _text; }
    const std::vector<TraceValue>& Items() const { return _items; }

private:
    Kind _kind = Kind::Null;
    bool _bool = false;
    int64_t _int = 0;
    uint64_t _unsigned = 0;
    double _number = 0;
    std::string _text;
    std::vector<TraceValue> _items;
};

// One line of the trace: named values in the order they were first set.
class TraceRecord {
public:
    using Field = std::pair<std::string, TraceValue>;

    TraceRecord() = default;
    TraceRecord(std::initializer_list<Field> fields) : _fields(fields) {}

    // The value of `key`, added as null at the end when the record has none yet.
    TraceValue& operator[](std::string_view key);
    const std::vector<Field>& Fields() const { return _fields; }

private:
    std::vector<Field> _fields;
};

class Trace {
public:
    // True while a trace file is open or an observer listens.
    static bool enabled();
    // Writes `record` as one line (and shows it to the observer). Does nothing when no trace
    // file is open and no observer listens.
    static void Write(const TraceRecord& record);
    // The line `record` is written as, without its line break.
    static std::string Text(const TraceRecord& record);
    // Opens the running engine's trace file (the engine does it from --trace).
    static bool Open(const std::string& path);
    // Pushes buffered lines to the file; the engine does it at the end of every frame so that a
    // run that is killed keeps its trace up to the last frame. Only whole lines reach the file.
    static void Flush();
    static void Close();
    // The first write error ("" while none): the trace stops there, the run reports it.
    static const std::string& error();

    // Shows every line written from now on to `observer` (one per run; an empty one stops it).
    // Scripted input waits for lines this way, with or without a trace file.
    using Observer = std::function<void(const TraceRecord&)>;
    static void Observe(Observer observer);
};

}  // namespace engine
