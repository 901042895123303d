#pragma once
// Multicast events with subscription handles. Dropping the Subscription unsubscribes, so a
// subscriber that keeps its Subscription as a member is never called after it is destroyed.

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
    Subscription(Subscription&& o) noexcept : _cancel(std::move(o._cancel)) { o._cancel = nullptr; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Unsubscribe();
            _cancel = std::move(o._cancel);
            o._cancel = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Unsubscribe(); }

    void Unsubscribe() {
        if (_cancel) {
            auto c = std::move(_cancel);
            _cancel = nullptr;
            c();
        }
    }
    bool active() const { return static_cast<bool>(_cancel); }

private:
    std::function<void()> _cancel;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Adds a handler; it stays until the returned Subscription is dropped or unsubscribed.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        int id = ++_state->nextId;
        // Never grow the list that an Invoke is walking: new handlers wait in `added`.
        (_state->invoking ? _state->added : _state->handlers).push_back({id, std::move(handler)});
        std::weak_ptr<State> weak = _state;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) s->Remove(id);
        });
    }

    // Calls the handlers in subscription order. Handlers added during the call are not
    // called this time; handlers removed during the call are skipped.
    void Invoke(Args... args) const {
        auto state = _state;  // survives an owner destroyed from inside a handler
        ++state->invoking;
        for (size_t i = 0; i < state->handlers.size(); ++i) {
            if (state->handlers[i].id == 0) continue;
            state->handlers[i].handler(args...);
        }
        if (--state->invoking == 0) state->Compact();
    }

    size_t SubscriberCount() const {
        size_t n = _state->added.size();
        for (auto& h : _state->handlers) n += h.id != 0;
        return n;
    }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    struct State {
        std::vector<Entry> handlers;
        std::vector<Entry> added;
        int nextId = 0;
        int invoking = 0;
        bool dirty = false;
        void Remove(int id) {
            for (auto& e : handlers) {
                if (e.id == id) {
                    e.id = 0;
                    dirty = true;
                }
            }
            std::erase_if(added, [id](const Entry& e) { return e.id == id; });
            if (invoking == 0) Compact();
        }
        void Compact() {
            if (dirty) std::erase_if(handlers, [](const Entry& e) { return e.id == 0; });
            dirty = false;
            for (auto& e : added) handlers.push_back(std::move(e));
            added.clear();
        }
    };
    std::shared_ptr<State> _state;
};

}  // namespace engine
