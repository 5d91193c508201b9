#pragma once
// What the borehole and test-hole edit windows are made of alike: tool
// buttons, and the rows of a basic-data grid, each standing for one of the
// window's members: a value stored in a row goes to its member, and the
// members are shown in the rows when the window shows a record.

#include <functional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/ole/Variant.h"
#include "platform/rtl/SysUtils.h"

class TComponent;
class TToolBar;
class TToolButton;
class TWinControl;
class TcxVerticalGrid;
class TcxCustomRow;
class TcxCategoryRow;
class TcxEditorRowProperties;

// The window's tool bar, "ToolBar1" along its top, showing captions and hints.
TToolBar* AddEditToolBar(TWinControl* Window);

// A button at the right end of Bar, its hint shown, Click run when pressed.
TToolButton* AddEditButton(TComponent* Owner, TToolBar* Bar, const char* Name, const char* Caption, const char* Hint,
                           std::function<void()> Click);

// Which record field each of a window's header members stands for, written
// once for both ways: the members gathered into a record for a save, and a
// stored record spread over the members for showing.
template <class Window, class Record>
class THeaderMembers {
public:
    template <class T>
    using Pair = std::pair<T Window::*, T Record::*>;
    using Member = std::variant<Pair<String>, Pair<double>, Pair<bool>>;

    THeaderMembers(std::initializer_list<Member> Members) : FMembers(Members) {}

    Record Gather(const Window& From) const
    {
        Record to;
        for (const Member& m : FMembers) std::visit([&](const auto& p) { to.*p.second = From.*p.first; }, m);
        return to;
    }
    void Spread(const Record& From, Window& To) const
    {
        for (const Member& m : FMembers) std::visit([&](const auto& p) { To.*p.first = From.*p.second; }, m);
    }

private:
    std::vector<Member> FMembers;
};

class TEditRows {
public:
    // Changed runs for every value typed or chosen in any row.
    TEditRows(TcxVerticalGrid* Grid, std::function<void()> Changed);

    TcxCategoryRow* Category(const char* Caption);
    // A row under Parent named Name: text (Kind "" or a combo box), a
    // calculator showing "0.00", a date (with or without its buttons) or a
    // check box.
    TcxEditorRowProperties* Text(TcxCustomRow* Parent, const char* Name, const char* Caption, String& Member,
                                 const char* Kind = "");
    TcxEditorRowProperties* Number(TcxCustomRow* Parent, const char* Name, const char* Caption, double& Member);
    TcxEditorRowProperties* Date(TcxCustomRow* Parent, const char* Name, const char* Caption, TDateTime& Member,
                                 bool Buttons = true);
    TcxEditorRowProperties* Check(TcxCustomRow* Parent, const char* Name, const char* Caption, bool& Member);
    // A combo box row's items; Fixed: only they may be chosen.
    static void SetItems(TcxEditorRowProperties* Row, const std::vector<String>& Items, bool Fixed);

    // Members into rows, rows into members.
    void Show();
    void Read();
    // Stores the value being typed, then reads every row.
    void PostEdit();
    TcxVerticalGrid* Grid() const { return FGrid; }

private:
    struct TBinding {
        TcxEditorRowProperties* Row;
        std::function<Variant()> Get;
        std::function<void(const Variant&)> Set;
    };
    TcxEditorRowProperties* Add(TcxCustomRow* Parent, const char* Name, const char* Caption, const char* Kind,
                                const char* ValueType);
    TcxVerticalGrid* FGrid;
    std::vector<TBinding> FRows;
};
