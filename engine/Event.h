/*
 * Keeps handlers in a shared state under increasing ids and calls them in the order they
 * subscribed. A Subscription holds a cancel function that refers to that state weakly, so it may
 * outlive the Event and then does nothing.
 */
#pragma once
// Typed signal with scoped subscriptions: dropping the Subscription unsubscribes, so a
// component that subscribes in OnEnable and resets in OnDisable can never leak a handler.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

// Can be moved but not copied, so one object at a time is responsible for the cancel.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel(std::move(cancel)) {}
    // A moved-from std::function has an unspecified value, so the source is emptied explicitly.
    Subscription(Subscription&& o) noexcept : cancel(std::move(o.cancel)) { o.cancel = nullptr; }
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            cancel = std::move(o.cancel);
            o.cancel = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (cancel) {
            // Taken out before the call, so a Reset reached from inside it finds nothing to
            // cancel.
            auto c = std::move(cancel);
            cancel = nullptr;
            c();
        }
    }
    bool Active() const { return static_cast<bool>(cancel); }

private:
    std::function<void()> cancel;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        auto id = ++state->nextId;
        state->slots.push_back({id, std::make_shared<Handler>(std::move(handler))});
        std::weak_ptr<State> weak = state;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) {
                std::erase_if(s->slots, [id](const Slot& slot) { return slot.id == id; });
            }
        });
    }

    // Handlers added while raising wait for the next raise; removed ones are skipped.
    void Invoke(Args... args) {
        auto keep = state;
        // The copy shares ownership of the handlers, so one that unsubscribes itself is not
        // destroyed while it runs.
        std::vector<Slot> snapshot = state->slots;
        for (const Slot& slot : snapshot) {
            // If the first handler drops the second one's subscription, the second is still in the
            // snapshot but is not called.
            bool stillThere = std::any_of(state->slots.begin(), state->slots.end(),
                                          [&](const Slot& s) { return s.id == slot.id; });
            if (stillThere) (*slot.handler)(args...);
        }
    }

    size_t HandlerCount() const { return state->slots.size(); }

private:
    struct Slot {
        uint64_t id;
        std::shared_ptr<Handler> handler;
    };
    struct State {
        uint64_t nextId = 0;
        std::vector<Slot> slots;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

}  // namespace eng
