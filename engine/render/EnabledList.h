#pragma once
// The enabled components of one kind, in the order they were enabled (cameras, canvases).
// Components add themselves in OnEnable and remove themselves in OnDisable and their
// destructor, so the list never holds a dead pointer.

#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class EnabledList {
public:
    static const std::vector<T*>& items() { return List(); }
    static void Add(T* item) {
        auto& list = List();
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    // True when it was listed.
    static bool Remove(T* item) {
        auto& list = List();
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    }

private:
    static std::vector<T*>& List() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace engine
