#pragma once
// An operation that finishes on a later frame (scene loads and unloads). Routines can
// co_await it; `completed` is raised once, when it is done.

#include <memory>

#include "engine/core/Event.h"

namespace engine {

class AsyncOperation {
public:
    bool isDone() const { return _done; }
    float progress() const { return _done ? 1.0f : _progress; }
    bool failed() const { return _failed; }
    Event<AsyncOperation&> completed;

    // Engine side.
    void Finish(bool failed = false) {
        if (_done) return;
        _done = true;
        _failed = failed;
        completed.Invoke(*this);
    }
    void SetProgress(float p) { _progress = p; }

private:
    bool _done = false;
    bool _failed = false;
    float _progress = 0;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
