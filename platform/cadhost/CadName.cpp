#include "platform/cadhost/CadName.h"

#include <ostream>

TCadName::TCadName(std::string_view Text)
{
    if (Text.empty()) return;
    FNode = new TNode;
    FNode->Text.assign(Text);
}

TCadName& TCadName::operator=(const TCadName& Other) noexcept
{
    if (FNode != Other.FNode) {
        Other.Hold();
        Release();
        FNode = Other.FNode;
    }
    return *this;
}

TCadName& TCadName::operator=(TCadName&& Other) noexcept
{
    if (this != &Other) {
        Release();
        FNode = Other.FNode;
        Other.FNode = nullptr;
    }
    return *this;
}

TCadName TCadName::Lasting(std::string_view Text)
{
    // Made once per call site and never freed: only the few names every
    // entity starts with are made so.
    auto* node = new TNode;
    node->Lasting = true;
    node->Text.assign(Text);
    TCadName name;
    name.FNode = node;
    return name;
}

const String& TCadName::Empty() noexcept
{
    static const String empty;
    return empty;
}

void TCadName::Release() noexcept
{
    if (!FNode || FNode->Lasting) return;
    if (FNode->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete FNode;
    FNode = nullptr;
}

std::ostream& operator<<(std::ostream& Out, const TCadName& Name) { return Out << Name.str(); }

TCadNamePool::~TCadNamePool()
{
    for (auto& [text, node] : FNodes) {
        // Entities may outlive the drawing: their names stay, but no longer
        // count as this pool's, whose place a later pool may take.
        node->Pool.store(nullptr, std::memory_order_relaxed);
        TCadName owned;
        owned.FNode = node;   // released on leaving
    }
}

TCadName TCadNamePool::Name(std::string_view Text)
{
    if (Text.empty()) return {};
    auto it = FNodes.find(Text);
    if (it == FNodes.end()) {
        TCadName made(Text);
        made.FNode->Pool.store(this, std::memory_order_relaxed);
        it = FNodes.emplace(std::string_view(made.FNode->Text), made.FNode).first;
        made.FNode = nullptr;   // the pool keeps its count
    }
    return TCadName(it->second);
}

void TCadNamePool::Share(TCadName& Value)
{
    const TCadName::TNode* node = Value.FNode;
    if (!node || node->Lasting || node->Pool.load(std::memory_order_relaxed) == this) return;
    Value = Name(node->Text);
}
