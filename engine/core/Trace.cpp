#include "engine/core/Trace.h"

#include <cstdio>

namespace engine {

namespace {
std::FILE* g_trace = nullptr;
}

bool Trace::enabled() { return g_trace != nullptr; }

bool Trace::Open(const std::string& path) {
    Close();
    g_trace = std::fopen(path.c_str(), "wb");
    return g_trace != nullptr;
}

void Trace::Flush() {
    if (g_trace) std::fflush(g_trace);
}

void Trace::Close() {
    if (g_trace) std::fclose(g_trace);
    g_trace = nullptr;
}

void Trace::Write(const TraceRecord& record) {
    if (!g_trace) return;
    std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), g_trace);
}

}  // namespace engine
