#pragma once
// Undo on the way out of a scope. Replaces the hand-written
//     try { ... } catch (...) { undo; throw; }
// blocks: the undo step is written once, next to what it undoes.
//
//     auto undo = guard::on_failure([&] { FList.pop_back(); });
//     Grow();                 // may throw: the element goes again
//
//     auto restore = guard::on_exit([&] { FUpdating = false; });   // always runs
//
// A guard can be dismissed once the work it protects has been committed.
//
// The helpers live in their own namespace and are spelt in lower case so
// they can never meet the class library's vocabulary: controls have OnExit
// events, and a call written inside a member function must not need a
// leading :: to reach the helper rather than the event.

#include <exception>
#include <utility>

namespace guard {

template <typename F>
class scope_guard {
public:
    enum Kind { Always, OnlyOnFailure };

    scope_guard(F f, Kind kind)
        : f_(std::move(f)), kind_(kind), exceptions_(std::uncaught_exceptions()) {}
    scope_guard(scope_guard&& o) noexcept
        : f_(std::move(o.f_)), kind_(o.kind_), exceptions_(o.exceptions_), active_(o.active_)
    {
        o.active_ = false;
    }
    scope_guard(const scope_guard&) = delete;
    scope_guard& operator=(const scope_guard&) = delete;

    // An undo step that fails while an error is already on its way is
    // dropped: the first error is the one the caller hears of, and a second
    // one thrown during unwinding would end the program. On a normal exit a
    // failing step reaches the caller as any other error.
    ~scope_guard() noexcept(false)
    {
        if (!active_) return;
        const bool failing = std::uncaught_exceptions() > exceptions_;
        if (!failing) {
            if (kind_ == Always) f_();
            return;
        }
        try {
            f_();
        } catch (...) {
        }
    }

    // The protected work succeeded: the undo step is no longer wanted.
    void Dismiss() noexcept { active_ = false; }

private:
    F f_;
    Kind kind_;
    int exceptions_;
    bool active_ = true;
};

// Runs f when the scope is left by an exception, and only then.
template <typename F>
[[nodiscard]] scope_guard<F> on_failure(F f)
{
    return scope_guard<F>(std::move(f), scope_guard<F>::OnlyOnFailure);
}

// Runs f whenever the scope is left.
template <typename F>
[[nodiscard]] scope_guard<F> on_exit(F f)
{
    return scope_guard<F>(std::move(f), scope_guard<F>::Always);
}

} // namespace guard
