#pragma once
// A clip: keyframed tracks on the animated object and its children, and events that call the
// animated object's named operations at chosen times. A content asset:
//
//   {"type": "AnimationClip", "length": 0.5,
//    "tracks": [
//      {"path": "Body", "property": "position", "x": CURVE, "y": CURVE},
//      {"property": "rotation", "z": CURVE},                      // Euler degrees per axis
//      {"path": "Body", "property": "scale", "x": CURVE, "y": CURVE},
//      {"path": "Body/Sprite", "component": "SpriteRenderer", "property": "color", "r": CURVE, "a":
//      CURVE},
//      {"path": "Body/Sprite", "property": "alpha", "curve": CURVE},
//      {"path": "Body/Sprite", "property": "sprite", "keys": [[0, "sprites/a.png"], [0.25,
//      "sprites/b.png"]]},
//      {"path": "Sweep", "property": "active", "keys": [[0, false], [0.1, true]]},
//      {"component": "BoxCollider2D", "property": "enabled", "keys": [[0, false], [0.5, true]]}],
//    "events": [{"time": 0.1, "operation": "EnableRotateCollider"},
//               {"time": 0.5, "operation": "SetStage", "arg": 2}]}
//
// "path" is relative to the animated object (empty: the object itself). Channels a track does
// not name keep whatever value they have. Colour, alpha and sprite tracks drive the first
// component of the named type (or, without "component", the first one) that implements
// IAnimatedColor / IAnimatedSprite. "length" defaults to the time of the last key or event.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Asset.h"

namespace engine {

enum class AnimatedProperty { Position, Rotation, Scale, Color, Alpha, Sprite, Active, Enabled };

struct AnimationTrack {
    std::string path;                     // child of the animated object, "" for itself
    const TypeInfo* component = nullptr;  // the component type named in content, if any
    AnimatedProperty property = AnimatedProperty::Position;
    // Position/Rotation/Scale: x, y, z. Color: r, g, b, a. Alpha: [0]. Empty curves are unused.
    AnimationCurve channels[4];
    std::vector<std::pair<float, bool>> flags;                      // Active, Enabled
    std::vector<std::pair<float, std::shared_ptr<Asset>>> sprites;  // Sprite
};

struct AnimationEvent {
    float time = 0;
    std::string operation;
    OperationArg arg;
};

struct AnimationClipAccess;

class AnimationClip : public Asset {
    RONDO_OBJECT(AnimationClip, Asset)
public:
    float length() const { return _length; }
    const std::vector<AnimationTrack>& tracks() const { return _tracks; }
    // Sorted by time.
    const std::vector<AnimationEvent>& events() const { return _events; }

    // For clips built in code.
    void SetLength(float seconds) {
        _length = seconds;
        _authoredLength = true;
    }
    AnimationTrack& AddTrack(AnimationTrack track);
    void AddEvent(AnimationEvent event);

    void OnAfterLoad() override;
    static void Reflect(TypeBuilder& t);

private:
    friend struct AnimationClipAccess;
    void RecomputeLength();
    float _length = 0;
    bool _authoredLength = false;
    std::vector<AnimationTrack> _tracks;
    std::vector<AnimationEvent> _events;
};

// Index into a (time, value) list sorted by time: the last entry at or before `time`, or the
// first entry before it starts. -1 for an empty list.
template <class V>
int SteppedIndex(const std::vector<std::pair<float, V>>& keys, float time) {
    if (keys.empty()) return -1;
    int found = 0;
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        if (keys[static_cast<size_t>(i)].first > time) break;
        found = i;
    }
    return found;
}

}  // namespace engine
