#pragma once
// A plain container for the tests of containers and popups: its inner
// control can be set from outside and it counts its style notifications.

#include "platform/controls/StdCtrls.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "ui/foundation/cxContainer.h"

class TestContainer : public TcxContainer {
public:
    explicit TestContainer(TComponent* AOwner) : TcxContainer(AOwner) {}
    using TcxContainer::Loaded;
    using TcxContainer::SetInnerControl;
    bool Owns = false;
    bool OwnsPopupWindow() const override { return Owns; }
};

class ContainerTest : public FoundationControlTest {
protected:
    // A shown container at (10, 20) on a shown form, classic drawing.
    TestContainer* NewContainer(TForm* Form, int Width = 120, int Height = 40)
    {
        auto* C = new TestContainer(Form);
        C->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
        C->SetParent(Form);
        C->SetBounds(10, 20, Width, Height);
        ProcessPendingMessages();
        return C;
    }
};
