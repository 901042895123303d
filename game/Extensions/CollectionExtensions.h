#pragma once
// Searches over lists of components and lookups with a default.

#include <iterator>
#include <type_traits>

#include "engine/core/Transform.h"

class CollectionExtensions {
public:
    // The element whose object is nearest to `transform` by squared distance; the earlier
    // element wins a tie. Elements are component pointers or Refs; null ones are skipped.
    // A value-initialised element (null) when none qualifies.
    template <class List>
    static auto FindClosest(const engine::Transform& transform, const List& list) {
        using Element = std::decay_t<decltype(*std::begin(list))>;
        Element closest{};
        float best = 0;
        bool found = false;
        engine::Vector3 from = transform.position();
        for (const auto& element : list) {
            if (!element) continue;
            float d = (element->transform().position() - from).SqrMagnitude();
            if (found && d >= best) continue;
            closest = element;
            best = d;
            found = true;
        }
        return closest;
    }

    // The value stored for `key`, or the value type's default when absent.
    template <class Map, class Key>
    static typename Map::mapped_type GetOrDefault(const Map& map, const Key& key) {
        auto it = map.find(key);
        return it == map.end() ? typename Map::mapped_type{} : it->second;
    }
};
