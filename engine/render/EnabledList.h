#pragma once
// The enabled components of one kind, in the order they were enabled (cameras, canvases), in the
// running engine. Components add themselves in OnEnable and remove themselves in OnDisable and
// their destructor, so the list never holds a dead pointer; it goes with its engine, so the next
// engine starts with an empty one.

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

template <class T>
class EnabledList {
public:
    static const std::vector<T*>& items() {
        static const std::vector<T*> none;
        return Engine::HasCurrent() ? List() : none;
    }
    static void Add(T* item) {
        if (!Engine::HasCurrent()) return;
        auto& list = List();
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    // True when it was listed.
    static bool Remove(T* item) {
        if (!Engine::HasCurrent()) return false;
        auto& list = List();
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    }

private:
    struct Items {
        std::vector<T*> list;
    };
    static std::vector<T*>& List() { return Engine::Current().Local<Items>().list; }
};

}  // namespace engine
