#pragma once
// A minimal editor kind on the editor base, for the tests of the editor model:
// an inner edit box that hands its keys to the editor first, settings that
// validate and can reset the value, and the value kept as the typed text.

#include <memory>

#include "platform/controls/StdCtrls.h"
#include "platform/win/Messages.h"
#include "platform/rtl/ScopeGuard.h"
#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "ui/foundation/cxEdit.h"

class TestEdit;

// The inner edit box: the editor sees every key before the box does.
class TestInnerEdit : public TCustomEdit, public IcxCustomInnerEdit, public IcxContainerInnerControl {
public:
    explicit TestInnerEdit(TComponent* AOwner) : TCustomEdit(AOwner), Owner_(dynamic_cast<TcxCustomEdit*>(AOwner))
    {
        BorderStyle = bsNone;
    }
    TWinControl* GetControl() override { return this; }
    Variant GetEditValue() override { return Variant(GetText()); }
    void SetEditValue(const Variant& Value) override
    {
        // The program's own text is no typing: the change event stays quiet.
        TNotifyEvent Saved = OnChange;
        OnChange = nullptr;
        auto Restore = guard::on_exit([&] { OnChange = Saved; });
        SetText(VarToStr(Value));
    }
    TNotifyEvent GetOnChange() override { return OnChange; }
    void SetOnChange(const TNotifyEvent& Value) override { OnChange = Value; }
    bool GetReadOnly() override { return TCustomEdit::GetReadOnly(); }
    void SetReadOnly(bool Value) override { TCustomEdit::SetReadOnly(Value); }
    void LockBounds(bool) override {}
    void SafelySetFocus() override
    {
        const bool Saved = AutoSelect;
        AutoSelect = false;
        if (CanFocus()) SetFocus();
        AutoSelect = Saved;
    }
    void SetParent(TWinControl* Value) override { TCustomEdit::SetParent(Value); }
    TWinControl* QueryInnerControl() override { return this; }
    TcxContainer* GetControlContainer() override { return Owner_; }

protected:
    // Esc is the editor's while it has something to revert; otherwise the
    // dialog's.
    void WMGetDlgCode(TMessage& Message) override
    {
        TCustomEdit::WMGetDlgCode(Message);
        if (Owner_ && Owner_->GetModifiedAfterEnter()) Message.Result |= DLGC_WANTALLKEYS;
    }
    void KeyDown(WORD& Key, TShiftState Shift) override
    {
        if (Owner_) Owner_->KeyDown(Key, Shift);
        if (Key != 0) TCustomEdit::KeyDown(Key, Shift);
    }
    void KeyPress(char32_t& Key) override
    {
        if (Owner_) Owner_->KeyPress(Key);
        if (Key != 0) TCustomEdit::KeyPress(Key);
    }

private:
    TcxCustomEdit* Owner_;
};

class TestEditProperties : public TcxCustomEditProperties {
    LORVANE_CLASS(TestEditProperties, TcxCustomEditProperties)
public:
    explicit TestEditProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
    bool CanValidate() override { return true; }
    bool CanResetEditValue() override { return true; }
    TcxCustomEditClass GetEditClass() const override;
};

// Settings of another kind, which a test editor refuses as a repository item.
class OtherEditProperties : public TcxCustomEditProperties {
    LORVANE_CLASS(OtherEditProperties, TcxCustomEditProperties)
public:
    explicit OtherEditProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
};

class TestEdit : public TcxCustomEdit {
public:
    explicit TestEdit(TComponent* AOwner)
        : TcxCustomEdit(AOwner, TcxEditClasses{ClassOf<TestEditProperties>(), &NewInnerEditOf<TestInnerEdit>,
                                               ClassOf<TcxEditDataBinding>(), &NewContainerStyleOf<TcxEditStyle>,
                                               ClassOf<TcxCustomEditViewInfo>()})
    {
    }
    TestInnerEdit* Inner() { return GetInnerEdit() ? static_cast<TestInnerEdit*>(GetInnerEdit()->GetControl()) : nullptr; }
    String Text() { return Inner()->GetText(); }

    void FormatDisplayText(String& Text) override { Text = Inner() ? Inner()->GetText() : String(); }
    void GetEditValueInto(Variant& Value) override { Value = Inner() ? Variant(Inner()->GetText()) : StoredValue(); }
    void SynchronizeDisplayValue() override
    {
        if (GetInnerEdit()) GetInnerEdit()->SetEditValue(StoredValue());
    }
    void SetInnerEditDisplayValue(const Variant& Value) override { GetInnerEdit()->SetEditValue(Value); }
    void InternalSetDisplayValue(const Variant& Value) override { GetInnerEdit()->SetEditValue(Value); }
    void SelectAll() override { Inner()->SelectAll(); }
    void CopyToClipboard() override
    {
        ++Copies;
        Inner()->CopyToClipboard();
    }
    void CutToClipboard() override
    {
        ++Cuts;
        Inner()->CutToClipboard();
    }
    bool IsInnerEditShown() override { return true; }
    bool IsEditChar(char32_t Key) override { return Key >= 32; }
    bool CanEdit() override { return Editable; }
    void PropertiesChanged(TObject* Sender) override
    {
        ++PropertiesChanges;
        TcxCustomEdit::PropertiesChanged(Sender);
    }
    using TcxCustomEdit::PropertiesChanged;
    int PropertiesChanges = 0;
    int Copies = 0, Cuts = 0;
    bool Editable = true;
};

inline TcxCustomEditClass TestEditProperties::GetEditClass() const
{
    return &NewEditOf<TestEdit>;
}

// The test editor's properties as a repository item.
using TestEditRepositoryItem = TcxEditRepositoryItemOf<TestEditProperties>;
using OtherEditRepositoryItem = TcxEditRepositoryItemOf<OtherEditProperties>;

class EditTest : public FoundationControlTest {
protected:
    // A shown editor on the form at (10, 10), classic drawing.
    TestEdit* NewEdit(TForm* Form, int Top = 10)
    {
        auto* E = new TestEdit(Form);
        // The base measures no content: the height stays as set.
        E->SetAutoSize(false);
        E->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
        E->SetParent(Form);
        E->SetBounds(10, Top, 120, 21);
        ProcessPendingMessages();
        return E;
    }
    void Focus(TcxCustomEdit* E)
    {
        E->SetFocus();
        ProcessPendingMessages();
    }
    static void Type(const String& Text)
    {
        Input::Type(Text);
        ProcessPendingMessages();
    }
    static void Press(int Key)
    {
        Input::KeyPress(Key);
        ProcessPendingMessages();
    }
};
