#pragma once
// The headless trace: one JSON object per line. Writers add their own kinds. The file belongs to
// the running engine (opened from its options, closed when it shuts down); with no engine running
// nothing is traced.

#include <functional>

#include <nlohmann/json.hpp>

namespace engine {

using TraceRecord = nlohmann::ordered_json;

class Trace {
public:
    // True while a trace file is open or an observer listens.
    static bool enabled();
    // Writes `record` as one line. Does nothing when no trace file is open.
    static void Write(const TraceRecord& record);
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
