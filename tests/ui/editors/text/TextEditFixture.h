#pragma once
// Text editors on a shown form, driven by posted keys on the virtual clock:
// a text editor whose editing mode the test chooses, and helpers that type,
// press keys and commit text through the input method.

#include "platform/controls/Forms.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "tests/ui/foundation/EditFixture.h"
#include "ui/editors/text/TextEditors.h"
#include "ui/editors/text/cxTextEdit.h"

// Settings whose editing mode the test sets, as the list-based editors map theirs.
class ModeTextEditProperties : public TcxTextEditProperties {
    LORVANE_CLASS(ModeTextEditProperties, TcxTextEditProperties)
public:
    explicit ModeTextEditProperties(TPersistent* AOwner) : TcxTextEditProperties(AOwner) {}
    TcxTextEditingMode GetTextEditingMode() override
    {
        return GetHideCursor() ? temNoEdit : Mode;
    }
    void SetMode(TcxTextEditingMode Value)
    {
        Mode = Value;
        Changed();
    }
    TcxTextEditingMode Mode = temFree;
};

// A text editor with those settings; it lets a test act as the user would.
class ModeTextEdit : public TcxCustomTextEdit {
public:
    explicit ModeTextEdit(TComponent* AOwner)
        : TcxCustomTextEdit(AOwner, TextEditClasses(ClassOf<ModeTextEditProperties>()))
    {
    }
    ModeTextEditProperties* Props() { return static_cast<ModeTextEditProperties*>(GetProperties()); }
    // CanChangeSelText as a change the user makes.
    bool UserCanChangeSelText(const String& Text, String& NewText, int& NewSelStart)
    {
        bool Result = false;
        AsUserAction([&] { Result = CanChangeSelText(Text, NewText, NewSelStart); });
        return Result;
    }
};

// A shown editor on the form at (10, Top), classic drawing.
template <typename T>
T* PlaceTextEdit(TForm* Form, int Top)
{
    auto* E = new T(Form);
    E->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
    E->SetParent(Form);
    E->SetBounds(10, Top, 120, 21);
    ProcessPendingMessages();
    return E;
}

class TextEditTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        StartTextEditors();
        EmptyClipboard();
    }
    void TearDown() override
    {
        StopTextEditors();
        EditTest::TearDown();
    }
    template <typename T = ModeTextEdit>
    T* NewTextEdit(TForm* Form, int Top = 10)
    {
        return PlaceTextEdit<T>(Form, Top);
    }
    static void PressWithCtrl(int Key)
    {
        Input::HoldModifiers(false, true, false);
        Input::KeyPress(Key);
        Input::ReleaseModifiers();
        ProcessPendingMessages();
    }
    static void Commit(const String& Text)
    {
        Input::ImeCommit(Text);
        ProcessPendingMessages();
    }
};
