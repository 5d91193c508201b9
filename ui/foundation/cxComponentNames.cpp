/*
 * Derives component names: one function carries a rename through to sub-components, the other
 * finds a free name for a component. Both compare names without regard to letter case, so "Grid1"
 * and "GRID1" count as one name. No state is kept between calls; the first sets names itself,
 * while the second only returns one and leaves setting it to the caller.
 */
#include "ui/foundation/cxComponentNames.h"

#include <climits>

#include "platform/rtl/SysUtils.h"

void RenameSubComponents(TComponent* AComponent, TComponent* AOwner, const String& ANewName,
                         const TcxGetSubComponentFunc& AGetSubComponent, int ACount, const String& AOldName)
{
    if (AComponent->GetComponentState().Contains(csAncestor)) return;
    for (int i = 0; i < ACount; ++i) {
        TComponent* sub = AGetSubComponent(AComponent, i);
        if (!sub || sub->GetOwner() != AOwner) continue;
        const String& name = sub->GetName();
        // From "Grid1" to "Main", "Grid1Level" becomes "MainLevel", while a sub-component called
        // just "Grid1" has nothing after the beginning and is passed over.
        if (name.size() <= AOldName.size() || CompareText(name.substr(0, AOldName.size()), AOldName) != 0)
            continue;
        try {
            sub->SetName(ANewName + name.substr(AOldName.size()));
        } catch (const EComponentError&) {
            // A clash or an invalid name leaves this one as it was.
        }
    }
}

namespace {

bool IsIdentChar(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Without an owner nothing counts as taken. AComponent itself is skipped, so it may be given the
// name it already has.
bool NameTaken(TComponent* AOwner, TComponent* AComponent, const String& AName)
{
    if (!AOwner) return false;
    for (int i = 0; i < AOwner->GetComponentCount(); ++i) {
        TComponent* c = AOwner->GetComponent(i);
        if (c != AComponent && CompareText(c->GetName(), AName) == 0) return true;
    }
    return false;
}

}  // namespace

String CreateUniqueName(TComponent* AOwner, TComponent* AParent, TComponent* AComponent, const String& ABaseName,
                        const String& AClassPrefix)
{
    // Every byte of a multi-byte character is outside the identifier
    // characters, so whole characters go together.
    String base;
    for (unsigned char c : ABaseName)
        if (IsIdentChar(c)) base += static_cast<char>(c);
    const String className = AComponent ? AComponent->ClassName() : String();
    // A base of "2nd" for class TcxButton with prefix "Tcx" becomes "Button2nd"; with no matching
    // prefix it becomes "cxButton2nd".
    if ((base.empty() || (base[0] >= '0' && base[0] <= '9')) && !className.empty()) {
        if (!AClassPrefix.empty() && className.size() >= AClassPrefix.size() &&
            CompareText(className.substr(0, AClassPrefix.size()), AClassPrefix) == 0) {
            base = className.substr(AClassPrefix.size()) + base;
        } else {
            base = className + base;
            if (!base.empty() && base[0] == 'T') base.erase(0, 1);
        }
    }
    const String prefix = (AParent ? AParent->GetName() : String()) + base;
    // Starting at 0 tries the plain name before any number. The INT_MAX test ends the search
    // before ++n could overflow.
    for (int n = ABaseName.empty() ? 1 : 0;; ++n) {
        const String candidate = n > 0 ? prefix + std::to_string(n) : prefix;
        if (!NameTaken(AOwner, AComponent, candidate) || n == INT_MAX) return candidate;
    }
}
