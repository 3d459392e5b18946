// Things to undo on the way out of a scope, however it is left.
#pragma once

#include <type_traits>
#include <utility>

namespace tavrix {

class NonCopyable {
public:
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;

protected:
    NonCopyable() = default;
    ~NonCopyable() = default;
};

// Runs an action, which must not throw, when the scope ends.
template <typename Action>
class [[nodiscard]] ScopeExit : NonCopyable {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ~ScopeExit() {
        if (armed_) action_();
    }

    void Dismiss() { armed_ = false; }

private:
    Action action_;
    bool armed_ = true;
};

// Gives a variable a value until the scope ends.
template <typename T>
class [[nodiscard]] ScopedValue : NonCopyable {
public:
    ScopedValue(T& variable, std::type_identity_t<T> value)
        : variable_(variable), previous_(std::exchange(variable, std::move(value))) {}
    ~ScopedValue() { variable_ = std::move(previous_); }

    const T& previous() const { return previous_; }

private:
    T& variable_;
    T previous_;
};

}  // namespace tavrix
