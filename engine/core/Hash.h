#pragma once
// Name hashes for animation parameters and states: stable across runs and platforms.

#include <cstdint>
#include <string_view>

namespace engine {

// 32-bit FNV-1a of the UTF-8 bytes, as a signed int.
constexpr int StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

}  // namespace engine
