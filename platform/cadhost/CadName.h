#pragma once
// The name of a layer, linetype or text style as an entity refers to it. A
// map of half a million entities names a handful of layers: each entity
// holds a pointer to a shared, counted text instead of a text of its own,
// and a drawing hands out one such text per name (TCadNamePool). It reads
// as the text it names; assigning a text makes a new one, which the drawing
// replaces by its own when the entity is added.

#include <atomic>
#include <iosfwd>
#include <string_view>
#include <unordered_map>

#include "platform/rtl/System.h"

class TCadName {
public:
    TCadName() noexcept = default;   // the empty name
    TCadName(std::string_view Text);
    TCadName(const String& Text) : TCadName(std::string_view(Text)) {}
    TCadName(const char* Text) : TCadName(std::string_view(Text)) {}
    TCadName(const TCadName& Other) noexcept : FNode(Other.FNode) { Hold(); }
    TCadName(TCadName&& Other) noexcept : FNode(Other.FNode) { Other.FNode = nullptr; }
    TCadName& operator=(const TCadName& Other) noexcept;
    TCadName& operator=(TCadName&& Other) noexcept;
    ~TCadName() { Release(); }

    // A name whose text lives as long as the program: the names every
    // entity starts with, shared without counting.
    static TCadName Lasting(std::string_view Text);

    const String& str() const noexcept { return FNode ? FNode->Text : Empty(); }
    operator const String&() const noexcept { return str(); }
    bool empty() const noexcept { return str().empty(); }
    size_t size() const noexcept { return str().size(); }
    const char* c_str() const noexcept { return str().c_str(); }
    // Whether both name one shared text (then they are equal).
    bool SameText(const TCadName& Other) const noexcept { return FNode == Other.FNode; }

    friend bool operator==(const TCadName& A, const TCadName& B) noexcept
    {
        return A.FNode == B.FNode || A.str() == B.str();
    }
    friend bool operator==(const TCadName& A, const String& B) noexcept { return A.str() == B; }
    friend bool operator==(const TCadName& A, const char* B) noexcept { return A.str() == B; }
    friend String operator+(const String& A, const TCadName& B) { return A + B.str(); }
    friend String operator+(const char* A, const TCadName& B) { return A + B.str(); }
    friend String operator+(const TCadName& A, const String& B) { return A.str() + B; }
    friend String operator+(const TCadName& A, const char* B) { return A.str() + B; }
    friend std::ostream& operator<<(std::ostream& Out, const TCadName& Name);

private:
    friend class TCadNamePool;
    struct TNode {
        std::atomic<uint32_t> Refs{1};
        bool Lasting = false;
        std::atomic<const void*> Pool{nullptr};   // the pool that hands it out, if any
        String Text;
    };

    explicit TCadName(TNode* Node) noexcept : FNode(Node) { Hold(); }
    static const String& Empty() noexcept;
    void Hold() const noexcept
    {
        if (FNode && !FNode->Lasting) FNode->Refs.fetch_add(1, std::memory_order_relaxed);
    }
    void Release() noexcept;

    TNode* FNode = nullptr;
};

// The names of one drawing, one shared text each.
class TCadNamePool {
public:
    TCadNamePool() = default;
    TCadNamePool(const TCadNamePool&) = delete;
    TCadNamePool& operator=(const TCadNamePool&) = delete;
    ~TCadNamePool();

    // The pool's name of that text, made when absent.
    TCadName Name(std::string_view Text);
    // Makes Value the pool's own text of the same name.
    void Share(TCadName& Value);

private:
    std::unordered_map<std::string_view, TCadName::TNode*> FNodes;   // keys view the nodes' texts
};
