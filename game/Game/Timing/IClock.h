#pragma once
// Anything that tells the time on one of the game's clocks.

template <class T>
class IClock {
public:
    virtual ~IClock() = default;
    virtual T Clock() const = 0;
};
