#pragma once
// Folds another copy of the same data into this one; true when this one changed.

template <class T>
class IMergableData {
public:
    virtual ~IMergableData() = default;
    virtual bool Merge(const T& data) = 0;
};
