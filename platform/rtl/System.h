#pragma once
// The base vocabulary every other folder speaks: String, TObject, sets and
// the event types that carry a sender.

#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

// UTF-8 text. Operations that count characters count code points.
using String = std::string;

#include <typeinfo>

// Days since 1899-12-30, fraction is the time of day.
using TDateTime = double;

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;

    // The bare class name, as declared ("TStringList").
    virtual String ClassName() const;
};

// The bare class name of a C++ type ("TStringList"): no namespaces, no
// template arguments.
String ClassNameOf(const std::type_info& Type);

// A small bit set over an enumeration whose values are below 256.
template <typename E>
class Set {
public:
    constexpr Set() = default;
    Set(std::initializer_list<E> items) { for (E e : items) Include(e); }

    bool Contains(E e) const { return bits_.test(Index(e)); }
    Set& Include(E e) { bits_.set(Index(e)); return *this; }
    Set& Exclude(E e) { bits_.reset(Index(e)); return *this; }
    bool Empty() const { return bits_.none(); }
    std::size_t Count() const { return bits_.count(); }

    Set operator+(const Set& o) const { Set r; r.bits_ = bits_ | o.bits_; return r; }
    Set operator-(const Set& o) const { Set r; r.bits_ = bits_ & ~o.bits_; return r; }
    Set operator*(const Set& o) const { Set r; r.bits_ = bits_ & o.bits_; return r; }
    Set operator+(E e) const { Set r = *this; r.Include(e); return r; }
    Set operator-(E e) const { Set r = *this; r.Exclude(e); return r; }
    Set& operator+=(const Set& o) { bits_ |= o.bits_; return *this; }
    Set& operator-=(const Set& o) { bits_ &= ~o.bits_; return *this; }
    Set& operator*=(const Set& o) { bits_ &= o.bits_; return *this; }
    Set& operator+=(E e) { return Include(e); }
    Set& operator-=(E e) { return Exclude(e); }
    bool operator==(const Set& o) const { return bits_ == o.bits_; }
    bool operator!=(const Set& o) const { return bits_ != o.bits_; }
    // Subset test, as "A <= B" reads for sets.
    bool operator<=(const Set& o) const { return (bits_ & ~o.bits_).none(); }

    // The raw bits, for code that streams a set as an integer.
    uint64_t ToInt() const { return (bits_ & std::bitset<256>(~0ull)).to_ullong(); }
    static Set FromInt(uint64_t v) { Set r; r.bits_ = std::bitset<256>(v); return r; }

private:
    static std::size_t Index(E e) { return static_cast<std::size_t>(e); }
    std::bitset<256> bits_;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
