#pragma once
// The multi-line text editor: a text editor whose window edit is a memo that
// breaks its text into lines (wrapped at the width when WordWrap is on), with
// its settings, its view data that lays out and measures several lines, and
// the display text a cell shows (the first line, at most 250 characters).

#include "ui/editors/text/cxTextEdit.h"

// A replacement text as the memo inserts it: a line feed followed by a
// return stands for two line breaks and becomes CR LF CR LF; a CR LF pair is
// one line break already and passes unchanged, as does everything else.
String ExpandLineFeedReturns(const String& Text);
// Text up to its first CR or LF, then cut to MaxLength characters (no cut
// for a negative MaxLength).
String CutAtFirstLineBreak(const String& Text, int MaxLength = -1);

class TcxCustomMemoProperties : public TcxCustomTextEditProperties {
    LORVANE_CLASS(TcxCustomMemoProperties, TcxCustomTextEditProperties)
public:
    explicit TcxCustomMemoProperties(TPersistent* AOwner);
    void Assign(TPersistent* Source) override;

    bool WantsTabKey() override { return FWantTabs; }
    TcxCustomEditClass GetEditClass() const override;
    TClass GetViewInfoClass() const override;
    bool CanUseDataDisplayText(int RecordIndex) override;
    bool IsMultiLine() override { return true; }
    TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode, bool Flag = false) override;

    // The text a cell or a list shows for EditValue: the first line, at most
    // 250 characters, unless FullText asks for all of it.
    String GetDisplayText(const Variant& EditValue, bool FullText = false);

    TScrollStyle GetScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    int GetVisibleLineCount() const { return FVisibleLineCount; }
    void SetVisibleLineCount(int Value);
    bool GetWantReturns() const { return FWantReturns; }
    void SetWantReturns(bool Value);
    bool GetWantTabs() const { return FWantTabs; }
    void SetWantTabs(bool Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

private:
    template <typename T>
    void Store(T& Field, const T& Value);
    TScrollStyle FScrollBars = ssNone;
    int FVisibleLineCount = 0;
    bool FWantReturns = true;
    bool FWantTabs = false;
    bool FWordWrap = true;
};

class TcxMemoProperties : public TcxCustomMemoProperties {
    LORVANE_CLASS(TcxMemoProperties, TcxCustomMemoProperties)
public:
    explicit TcxMemoProperties(TPersistent* AOwner);
    // The horizontal part of the alignment: the lines always start at the
    // top, so that part is all a memo offers.
    TAlignment GetHorzAlignment() { return GetAlignment()->GetHorz(); }
    void SetHorzAlignment(TAlignment Value) { GetAlignment()->SetHorz(Value); }
};

class TcxCustomMemoViewInfo : public TcxCustomTextEditViewInfo {
    LORVANE_CLASS(TcxCustomMemoViewInfo, TcxCustomTextEditViewInfo)
public:
    TcxCustomMemoViewInfo() = default;
};

class TcxCustomMemoViewData : public TcxCustomTextEditViewData {
    LORVANE_CLASS(TcxCustomMemoViewData, TcxCustomTextEditViewData)
public:
    using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
    int GetDrawTextFlags() override;
    int GetMaxLineCount() override;
    void GetEditContentSize(TcxCanvas* Canvas, const Variant& EditValue, const TcxEditSizeProperties& SizeProperties,
                            TSize& Size) override;
    TcxCustomMemoProperties* MemoProperties() const;
};

class TcxCustomMemo;

// The memo inside the editor. Keys, mouse and the clipboard reach the editor
// first, as with the single-line window edit; Enter and Tab stay in the text
// as the settings allow, and a replacement text keeps its line breaks.
class TcxCustomInnerMemo : public TcxCustomInnerTextEdit {
public:
    explicit TcxCustomInnerMemo(TComponent* AOwner);

    TcxCustomMemo* Memo() const;
    using TCustomEdit::GetLines;
    TScrollStyle GetScrollBars() const { return ScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    bool GetWantReturns() const { return WantReturns; }
    void SetWantReturns(bool Value) { WantReturns = Value; }
    bool GetWantTabs() const { return WantTabs; }
    void SetWantTabs(bool Value) { WantTabs = Value; }
    bool GetWordWrap() const { return WordWrap; }
    void SetWordWrap(bool Value);

    // IcxInnerTextEdit
    bool GetMultiLine() override { return true; }
    void SetSelText(const String& Value) override;

protected:
    bool IsMultiLine() const override { return true; }
    void KeyPress(char32_t& Key) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void Dispatch(TMessage& Message) override;
};

class TcxCustomMemo : public TcxCustomTextEdit {
    LORVANE_CLASS(TcxCustomMemo, TcxCustomTextEdit)
public:
    explicit TcxCustomMemo(TComponent* AOwner);

    static TcxEditClasses MemoEditClasses(TClass PropertiesClass);

    // Enter makes a new line when WantReturns is set or Ctrl is held; Tab
    // goes into the text when WantTabs is set.
    virtual bool IsMemoKey(WORD Key, TShiftState Shift);

    bool IsEditKey(WORD Key, TShiftState Shift) override;
    bool IsEditChar(char32_t Key) override;
    void DoEditKeyDown(WORD& Key, TShiftState Shift) override;
    bool ForwardsActivationKey(char32_t Key) override { return Key != '\r'; }
    bool IsInnerEditShown() override { return true; }
    void PropertiesChanged(TObject* Sender) override;
    using TcxCustomTextEdit::PropertiesChanged;
    // After the read, loaded lines give the edit value.
    void ReadState(TReader* Reader) override;
    void ReplaceSelText(const String& Text) override;
    void PasteFromClipboard() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    // Only a stand-alone memo with a visible line count sizes itself.
    bool AutoSizeAllowed() const override;

    TcxCustomInnerMemo* GetInnerMemo() const;
    TcxCustomMemoProperties* MemoProperties()
    {
        return static_cast<TcxCustomMemoProperties*>(GetActiveProperties());
    }

protected:
    TcxCustomMemo(TComponent* AOwner, const TcxEditClasses& Classes);

private:
    void InitializeMemo();
    // Done after the program (not the user) changed the text.
    void AfterChange();
};

class TcxMemo : public TcxCustomMemo {
    LORVANE_CLASS(TcxMemo, TcxCustomMemo)
public:
    explicit TcxMemo(TComponent* AOwner);
    TcxMemoProperties* GetProperties() const
    {
        return static_cast<TcxMemoProperties*>(TcxCustomEdit::GetProperties());
    }
    void SetProperties(TcxMemoProperties* Value) { GetProperties()->Assign(Value); }
    // The inner memo's lines: reading and writing them reads and writes the text.
    TStrings* GetLines() const;
    void SetLines(TStrings* Value) { GetLines()->Assign(Value); }
};

// The memo's registration with the editor-properties registry.
void RegisterMemoProperties();
