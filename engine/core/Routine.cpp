/*
 * Runs coroutines on behalf of a behaviour and resumes them when their waits are over.
 * StartRoutine runs a routine up to its first wait and then stores it; ResumeRoutines later tests
 * that wait against the clock and resumes the innermost waiting coroutine. Stopping only sets a
 * flag on the shared task; the sweep at the end of ResumeRoutines drops the coroutine frame.
 */
#include "engine/core/Routine.h"

#include "engine/core/EngineInternal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

double detail::ScaledNow() {
    return Engine::HasCurrent() ? EngineCore::Current().clock.time : 0.0;
}
double detail::RealNow() {
    return Engine::HasCurrent() ? EngineCore::Current().clock.unscaledTime : 0.0;
}

// Logs and swallows the exception. The coroutine then reaches final_suspend, so a routine awaiting
// this one carries on as after a normal end.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogError("A routine ended with an unknown exception");
    }
}

RoutineHandle Engine::Core::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner.HasGameObject() || !owner.gameObject().activeInHierarchy()) {
        Debug::LogWarning("Routine couldn't be started because the game object '" +
                          (owner.HasGameObject() ? owner.gameObject().name() : std::string("?")) +
                          "' is inactive");
        return {};
    }
    auto task = std::make_shared<detail::RoutineTask>();
    auto h = routine.handle();
    // The body hasn't run yet, because initial_suspend holds it. The task must be set before the
    // first resume, since the awaiters write the leaf, the wait and the finished flag through it.
    h.promise().task = task.get();
    task->leaf = h;
    RunningRoutine rr{Ref<Behaviour>(owner), std::move(routine), task};
    // Runs at once up to its first wait.
    task->leaf.resume();
    // A routine that never waits ends here and its frame goes with rr. One started from inside
    // ResumeRoutines goes to the second list, as growing _routines would invalidate the reference
    // held there.
    if (task->finished || task->stopped) return RoutineHandle(task);
    (_resumingRoutines ? _startedDuringResume : _routines).push_back(std::move(rr));
    return RoutineHandle(task);
}

void Engine::Core::StopRoutines(const Behaviour& owner) {
    for (auto* list : {&_routines, &_startedDuringResume})
        for (auto& r : *list)
            if (r.owner.get() == &owner || !r.owner) r.task->stopped = true;
}

void Engine::Core::StopRoutine(const RoutineHandle& handle) {
    if (handle.task()) handle.task()->stopped = true;
}

namespace {
// WaitForSeconds(0.5) at time 10 stores until = 10.5 and is done in the first pass at or past that
// time; the 1e-9 absorbs rounding.
bool WaitDone(detail::Wait& w, const Engine::Core::Clock& c) {
    return std::visit(
        [&](auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, detail::WaitFrame>)
                return true;
            else if constexpr (std::is_same_v<T, detail::WaitScaled>)
                return c.time >= v.until - 1e-9;
            else if constexpr (std::is_same_v<T, detail::WaitReal>)
                return c.unscaledTime >= v.until - 1e-9;
            else if constexpr (std::is_same_v<T, detail::WaitPredicate>)
                return v.done();
            else if constexpr (std::is_same_v<T, detail::WaitCustom>)
                return !v.wait->keepWaiting();
            else if constexpr (std::is_same_v<T, detail::WaitAsync>)
                return !v.op || v.op->isDone();
            else
                return !v.task || v.task->finished || v.task->stopped;
        },
        w);
}
}  // namespace

void Engine::Core::ResumeRoutines() {
    _resumingRoutines = true;
    for (size_t i = 0; i < _routines.size(); ++i) {
        auto& r = _routines[i];
        if (r.task->stopped || r.task->finished || !r.owner) continue;
        if (!WaitDone(r.task->wait, clock)) continue;
        // Cleared before resuming, because the routine's next co_await stores a new wait here.
        r.task->wait = std::monostate{};
        auto leaf = r.task->leaf;
        leaf.resume();
    }
    _resumingRoutines = false;
    std::erase_if(_routines, [](const RunningRoutine& r) {
        return r.task->stopped || r.task->finished || !r.owner;
    });
    for (auto& r : _startedDuringResume) _routines.push_back(std::move(r));
    _startedDuringResume.clear();
}

}  // namespace engine
