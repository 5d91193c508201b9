#pragma once
// Value editors on a shown form, driven by posted keys and clicks on the
// virtual clock, with the text and value editors started.

#include "platform/controls/Forms.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "tests/ui/foundation/EditFixture.h"
#include "ui/editors/text/TextEditors.h"
#include "ui/editors/value/ValueEditors.h"

class ValueEditTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        StartTextEditors();
        StartValueEditors();
        EmptyClipboard();
        Form = ShowForm();
    }
    void TearDown() override
    {
        delete Form;
        StopValueEditors();
        StopTextEditors();
        EditTest::TearDown();
    }
    // A shown editor of kind T on the form at (10, Top), classic drawing.
    template <typename T>
    T* NewValueEdit(int Top = 10)
    {
        auto* E = new T(Form);
        E->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
        E->SetParent(Form);
        E->SetBounds(10, Top, 120, 21);
        ProcessPendingMessages();
        return E;
    }
    // Screen point of a client point of Control.
    static POINT OnScreen(TControl* Control, int X, int Y)
    {
        const TPoint P = Control->ClientToScreen(Point(X, Y));
        return POINT{P.x, P.y};
    }
    static void PressWith(bool Shift, bool Ctrl, int Key)
    {
        Input::HoldModifiers(Shift, Ctrl, false);
        Input::KeyPress(Key);
        Input::ReleaseModifiers();
        ProcessPendingMessages();
    }

    TForm* Form = nullptr;
};
