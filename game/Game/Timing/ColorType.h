#pragma once
// Ball colours. White doubles as "uncoloured": colour setters treat an assignment of White as
// a request to keep the present colour.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Reflection.h"

enum class ColorType : int32_t { White = 0, Red = 1, Orange = 2, Black = 3 };

template <>
struct engine::EnumNames<ColorType> {
    static const std::vector<std::pair<const char*, ColorType>>* Table() {
        static const std::vector<std::pair<const char*, ColorType>> table{
            {"White", ColorType::White},
            {"Red", ColorType::Red},
            {"Orange", ColorType::Orange},
            {"Black", ColorType::Black}};
        return &table;
    }
};
