#pragma once
// The state of one command as its menu, navigation or popup items show it,
// kept by whoever owns the command (the main window or a subsystem's
// object) and pushed to every control linked to it.

#include <initializer_list>

#include "platform/controls/ActnList.h"

// One command of a menu, navigation or popup item: the state the item
// shows, pushed to it (and to any other control linked) as it changes; a
// click on a linked control runs its OnExecute.
class TCommandItem : public TCustomAction {
public:
    TCommandItem() : TCustomAction(nullptr) {}
    // Runs the command; once it has ended, an error the drawing program
    // answered to a put the command made last is raised from it.
    bool Execute() override;
};

// One state of several command items at once.
void SetCommandsEnabled(std::initializer_list<TCommandItem*> Items, bool Value);
void SetCommandsVisible(std::initializer_list<TCommandItem*> Items, bool Value);
void SetCommandsChecked(std::initializer_list<TCommandItem*> Items, bool Value);
