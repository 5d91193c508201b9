#include "app/CommandItem.h"

#include "platform/cadhost/RemoteDispatch.h"

bool TCommandItem::Execute()
{
    const bool ran = TCustomAction::Execute();
    // Puts to the drawing program go without waiting for their answers; the
    // command is over, so those still owed are read now and a failure among
    // them reaches the person like any error the command left unhandled.
    if (ran) SettleRemoteCalls();
    return ran;
}

void SetCommandsEnabled(std::initializer_list<TCommandItem*> Items, bool Value)
{
    for (TCommandItem* item : Items) item->SetEnabled(Value);
}

void SetCommandsVisible(std::initializer_list<TCommandItem*> Items, bool Value)
{
    for (TCommandItem* item : Items) item->SetVisible(Value);
}

void SetCommandsChecked(std::initializer_list<TCommandItem*> Items, bool Value)
{
    for (TCommandItem* item : Items) item->SetChecked(Value);
}
