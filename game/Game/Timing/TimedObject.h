#pragma once
// The key of every scheduled item: a DSP-clock instant and the hash of the item's object.
// Ordered by time, then by hash, so two items due at the same instant stay distinct.

#include <compare>
#include <cstdint>
#include <string>

#include "engine/core/Object.h"

class TimedObject {
public:
    constexpr TimedObject() = default;
    constexpr TimedObject(double time, int32_t hash) : _time(time), _hash(hash) {}
    TimedObject(double time, const engine::Object& object)
        : _time(time), _hash(object.GetHashCode()) {}

    constexpr double time() const { return _time; }
    constexpr int32_t hash() const { return _hash; }

    // Negative, 0 or positive as this key sorts before, with or after `other`.
    constexpr int CompareTo(const TimedObject& other) const {
        if (_time != other._time) return _time < other._time ? -1 : 1;
        if (_hash != other._hash) return _hash < other._hash ? -1 : 1;
        return 0;
    }
    constexpr bool operator==(const TimedObject& other) const { return CompareTo(other) == 0; }
    constexpr bool operator<(const TimedObject& other) const { return CompareTo(other) < 0; }

    // "TimedObject: t=10.2500000000 #42"
    std::string ToString() const;

private:
    double _time = 0;
    int32_t _hash = 0;
};
