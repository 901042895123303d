#pragma once
// Languages grouped by family, as bit flags, for content that serves several regions.

#include <cstdint>

namespace Platform {

enum class LanguageGroup : uint32_t {
    None = 0,
    English = 1,
    French = 2,
    Spanish = 4,
    German = 8,
    Italian = 16,
    Dutch = 32,
    Portuguese = 64,
    Russian = 128,
    Japanese = 256,
    Chinese_S = 512,
    Chinese_T = 1024,
    Korean = 2048,
    Turkish = 4096,
};

}  // namespace Platform
