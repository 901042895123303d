#pragma once
// The direction vocabulary of the grid. The three enumerations share their bits: Up/North 1,
// Right/East 2, Down/South 4, Left/West 8, in clockwise order, and a diagonal is the union of
// its two bits, so converting between them is a reinterpretation of the integer.

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Reflection.h"

// A set of screen directions; 0 is no direction.
enum class Direction : int32_t { Up = 1, Right = 2, Down = 4, Left = 8 };

// The same bits under compass names.
enum class CardinalDirection : int32_t { North = 1, East = 2, South = 4, West = 8 };

// The four diagonals, as the union of their direction bits.
enum class Orientation : int32_t { NE = 3, SE = 6, SW = 12, NW = 9 };

template <class E>
concept DirectionFlags = std::is_same_v<E, Direction> || std::is_same_v<E, CardinalDirection> ||
    std::is_same_v<E, Orientation>;

// The raw bits of a direction set.
template <DirectionFlags E>
constexpr int32_t FlagBits(E e) {
    return static_cast<int32_t>(e);
}

template <DirectionFlags E>
constexpr E operator|(E a, E b) {
    return static_cast<E>(FlagBits(a) | FlagBits(b));
}
template <DirectionFlags E>
constexpr E operator&(E a, E b) {
    return static_cast<E>(FlagBits(a) & FlagBits(b));
}
template <DirectionFlags E>
constexpr E operator^(E a, E b) {
    return static_cast<E>(FlagBits(a) ^ FlagBits(b));
}
template <DirectionFlags E>
constexpr E operator~(E a) {
    return static_cast<E>(~FlagBits(a));
}
template <DirectionFlags E>
constexpr E& operator|=(E& a, E b) {
    return a = a | b;
}
template <DirectionFlags E>
constexpr E& operator&=(E& a, E b) {
    return a = a & b;
}

// Authored as "Up", "Up|Right" or an integer.
template <>
struct engine::EnumNames<Direction> {
    static const std::vector<std::pair<const char*, Direction>>* Table() {
        static const std::vector<std::pair<const char*, Direction>> table{
            {"Up", Direction::Up},
            {"Right", Direction::Right},
            {"Down", Direction::Down},
            {"Left", Direction::Left},
            {"NE", Direction::Up | Direction::Right},
            {"SE", Direction::Right | Direction::Down},
            {"SW", Direction::Down | Direction::Left},
            {"NW", Direction::Left | Direction::Up}};
        return &table;
    }
};

template <>
struct engine::EnumNames<CardinalDirection> {
    static const std::vector<std::pair<const char*, CardinalDirection>>* Table() {
        static const std::vector<std::pair<const char*, CardinalDirection>> table{
            {"North", CardinalDirection::North},
            {"East", CardinalDirection::East},
            {"South", CardinalDirection::South},
            {"West", CardinalDirection::West}};
        return &table;
    }
};

template <>
struct engine::EnumNames<Orientation> {
    static const std::vector<std::pair<const char*, Orientation>>* Table() {
        static const std::vector<std::pair<const char*, Orientation>> table{
            {"NE", Orientation::NE},
            {"SE", Orientation::SE},
            {"SW", Orientation::SW},
            {"NW", Orientation::NW}};
        return &table;
    }
};
