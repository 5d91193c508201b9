#pragma once
// Undo on the way out of a scope. Replaces the hand-written
//     try { ... } catch (...) { undo; throw; }
// blocks: the undo step is written once, next to what it undoes.
//
//     auto undo = OnFailure([&] { FList.pop_back(); });
//     Grow();                 // may throw: the element goes again
//
//     auto restore = OnExit([&] { FUpdating = false; });   // always runs
//
// A guard can be dismissed once the work it protects has been committed.

#include <exception>
#include <utility>

template <typename F>
class ScopeGuard {
public:
    enum Kind { Always, OnlyOnFailure };

    ScopeGuard(F f, Kind kind)
        : f_(std::move(f)), kind_(kind), exceptions_(std::uncaught_exceptions()) {}
    ScopeGuard(ScopeGuard&& o) noexcept
        : f_(std::move(o.f_)), kind_(o.kind_), exceptions_(o.exceptions_), active_(o.active_)
    {
        o.active_ = false;
    }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

    // An undo step that fails while an error is already on its way is
    // dropped: the first error is the one the caller hears of, and a second
    // one thrown during unwinding would end the program. On a normal exit a
    // failing step reaches the caller as any other error.
    ~ScopeGuard() noexcept(false)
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
[[nodiscard]] ScopeGuard<F> OnFailure(F f)
{
    return ScopeGuard<F>(std::move(f), ScopeGuard<F>::OnlyOnFailure);
}

// Runs f whenever the scope is left.
template <typename F>
[[nodiscard]] ScopeGuard<F> OnExit(F f)
{
    return ScopeGuard<F>(std::move(f), ScopeGuard<F>::Always);
}
