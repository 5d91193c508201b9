#pragma once
// Counts the live places of a sequence in which places are marked gone
// without leaving it: how many live places lie before a place, and which
// place holds the live one of a given rank, each in a logarithm of the
// sequence's length (a tree of partial sums). A cursor that keeps its deleted
// rows in place as holes answers positions and moves with it, at the same
// cost however many holes there are.
//
// Spelt in its own namespace, like the other helpers of our own, so that it
// never meets the class library's vocabulary.

#include <cstddef>
#include <vector>

namespace ranks {

class LiveCount {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    size_t Size() const { return tree_.size(); }
    size_t Total() const { return total_; }

    // Counts the n places anew; live(place) tells whether an entry is live.
    template <typename IsLive>
    void Build(size_t n, const IsLive& live)
    {
        tree_.assign(n, 0);
        total_ = 0;
        for (size_t i = 0; i < n; ++i)
            if (live(i)) {
                tree_[i] = 1;
                ++total_;
            }
        // Each node passes its sum on to the node that covers it too.
        for (size_t i = 1; i <= n; ++i) {
            const size_t up = i + Lowest(i);
            if (up <= n) tree_[up - 1] += tree_[i - 1];
        }
    }

    // One place more at the end.
    void Append(bool live)
    {
        const size_t i = tree_.size() + 1;
        // The new node covers its own entry and the nodes just below it.
        size_t sum = live ? 1 : 0;
        for (size_t j = i - 1; j > i - Lowest(i); j -= Lowest(j)) sum += tree_[j - 1];
        tree_.push_back(sum);
        if (live) ++total_;
    }

    // The entry at place turned live (or stopped being live).
    void Change(size_t place, bool nowLive)
    {
        for (size_t i = place + 1; i <= tree_.size(); i += Lowest(i)) {
            if (nowLive) ++tree_[i - 1];
            else --tree_[i - 1];
        }
        if (nowLive) ++total_;
        else --total_;
    }

    // Live entries at places [0, place).
    size_t Before(size_t place) const
    {
        size_t sum = 0;
        for (size_t i = place < tree_.size() ? place : tree_.size(); i > 0; i -= Lowest(i)) sum += tree_[i - 1];
        return sum;
    }

    // The place of the live entry with rank live entries before it; npos when
    // there are not that many.
    size_t Nth(size_t rank) const
    {
        if (rank >= total_) return npos;
        size_t place = 0;
        size_t step = 1;
        while (step * 2 <= tree_.size()) step *= 2;
        for (; step > 0; step /= 2) {
            if (place + step <= tree_.size() && tree_[place + step - 1] <= rank) {
                place += step;
                rank -= tree_[place - 1];
            }
        }
        return place;
    }

private:
    static size_t Lowest(size_t i) { return i & (~i + 1); }

    std::vector<size_t> tree_;   // node i (1-based) sums the places (i - Lowest(i), i]
    size_t total_ = 0;
};

}  // namespace ranks
