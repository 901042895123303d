#pragma once
// Counts heap allocations for the benchmarks' "allocations per step" figures: include it once
// in a benchmark's single source file, which replaces the global operator new.

#include <atomic>
#include <cstdlib>
#include <new>

namespace benchsupport {
inline std::atomic<long long> allocations{0};
}

// The replacement takes its memory from malloc, so free is the matching release even where the
// compiler inlines a library allocation next to it.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    benchsupport::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
