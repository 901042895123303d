#pragma once
// FormatDouble's digits by printf alone, for C++ libraries without a floating-point
// std::to_chars (the browser build's); the desktop's tests compare the two.

#include <string>

namespace engine {

// The shortest text that reads back as the finite, non-zero `v`, fixed or with an exponent,
// whichever is shorter (fixed when equal): what std::to_chars writes.
std::string ShortestRoundTripPrintf(double v);

}  // namespace engine
