#pragma once
// Names of components made at run time, and of sub-components when the name
// of the component they belong to changes.

#include <functional>

#include "platform/classes/Classes.h"

using TcxGetSubComponentFunc = std::function<TComponent*(TComponent* AComponent, int Index)>;

// After AComponent was renamed from AOldName to ANewName: every one of its
// ACount sub-components owned by AOwner whose name begins with AOldName (and
// is longer) takes ANewName in place of that beginning. A sub-component whose
// new name is refused keeps its name; the others are still renamed.
void RenameSubComponents(TComponent* AComponent, TComponent* AOwner, const String& ANewName,
                         const TcxGetSubComponentFunc& AGetSubComponent, int ACount, const String& AOldName);

// A name for AComponent that no other component owned by AOwner has: AParent's
// name (when given), then ABaseName reduced to letters, digits and '_' (or the
// class name without AClassPrefix, or without its 'T', before a base that is
// empty or starts with a digit), then a number from 1 on when the name is
// taken or the base was empty.
String CreateUniqueName(TComponent* AOwner, TComponent* AParent, TComponent* AComponent, const String& ABaseName,
                        const String& AClassPrefix);
