#pragma once
// A person's input to the borehole and test-hole edit windows: clicks on
// controls, keys, text typed into a basic-data row or a grid's cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/controls/ComCtrls.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "ui/editors/text/cxDropDownEdit.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridDBDataBinding.h"
#include "ui/grid/cxGridEditing.h"
#include "ui/grid/cxGridTableController.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridViewInfo.h"

namespace boretest {

// Fixtures take these as their own members.
struct EditWindowInput {
    static void Key(int Vk)
    {
        Input::KeyPress(Vk);
        ProcessPendingMessages();
    }

    static void Type(const String& Text)
    {
        Input::Type(Text);
        ProcessPendingMessages();
    }

    static void ClickAt(TControl* Control, const TPoint& P)
    {
        const TPoint s = Control->ClientToScreen(P);
        Input::Click(TInputButton::Left, POINT{s.x, s.y});
        ProcessPendingMessages();
    }

    static void ClickButton(TToolButton* B) { ClickAt(B, TPoint{B->GetWidth() / 2, B->GetHeight() / 2}); }

    // The row named Name; a failure when there is none.
    static TcxCustomRow* RowNamed(TcxVerticalGrid* G, const String& Name)
    {
        for (int i = 0; i < G->GetRows()->Count(); ++i)
            if (G->GetRows()->Items(i)->GetName() == Name) return G->GetRows()->Items(i);
        ADD_FAILURE() << "no row " << Name;
        return nullptr;
    }

    // The middle of the value of the row named Name, in G's client area.
    static TPoint RowValuePoint(TcxVerticalGrid* G, const String& Name)
    {
        TcxCustomRow* row = RowNamed(G, Name);
        if (!row) return TPoint{-1, -1};
        const TRect r = G->GetVgViewInfo()->FindRowViewInfo(row)->ValuesRect;
        return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // Clicks the value of the row named Name.
    static void ClickRow(TcxVerticalGrid* G, const String& Name)
    {
        ASSERT_NE(RowNamed(G, Name), nullptr);
        ClickAt(G, RowValuePoint(G, Name));
    }

    // Types Text over the value of the row named Name and stores it.
    static void TypeRow(TcxVerticalGrid* G, const String& Name, const String& Text)
    {
        ClickRow(G, Name);
        Input::KeyDown(VK_CONTROL);
        Key('A');
        Input::KeyUp(VK_CONTROL);
        Type(Text);
        Key(VK_RETURN);
    }

    // A click into a grid, then Up from its top row to the new-item row and
    // Home to its first cell.
    static void FocusNewItemRow(TcxGridDBTableView* View)
    {
        auto* grid = static_cast<TcxGrid*>(View->GetControl());
        ClickAt(grid, TPoint{40, grid->GetHeight() / 2});
        Key(VK_UP);
        Key(VK_HOME);
    }

    // The first column keys stop at: a column the program fills is passed by.
    static TcxGridColumn* FirstTypedColumn(TcxGridDBTableView* View)
    {
        for (int i = 0; i < View->GetVisibleItemCount(); ++i)
            if (View->GetVisibleColumn(i)->GetOptions()->GetFocusing()) return View->GetVisibleColumn(i);
        return nullptr;
    }

    // One row typed into View as a person types it, one text per column keys
    // stop at, each followed by Enter, or Tab for a column left as it is; a
    // list that typing opened takes its item with one Enter, and the next
    // goes on. Past the last cell the grid stores the row.
    static void TypeGridRow(TcxGridDBTableView* View, const std::vector<String>& Row)
    {
        for (const String& text : Row) {
            if (text.empty()) {
                Key(VK_TAB);
                continue;
            }
            Type(text);
            auto* list = dynamic_cast<TcxCustomDropDownEdit*>(View->GetController()->GetEditingController()->GetEdit());
            if (list && list->GetDroppedDown()) Key(VK_RETURN);
            Key(VK_RETURN);
        }
    }

    // The caption and value of every row, categories by caption alone; Date
    // names the rows whose values are dates.
    static String RowsText(TcxVerticalGrid* G, const std::vector<String>& Dates)
    {
        String rows;
        for (int i = 0; i < G->GetRows()->Count(); ++i) {
            TcxCustomRow* r = G->GetRows()->Items(i);
            if (auto* e = dynamic_cast<TcxEditorRow*>(r)) {
                const Variant v = e->GetProperties()->GetValue();
                const bool date = std::find(Dates.begin(), Dates.end(), e->GetName()) != Dates.end();
                rows += e->GetProperties()->GetCaption() + "=" +
                        (date ? FormatDateTime("yyyy-mm-dd", v.AsDateTime()) : VarToStr(v)) + "|";
            } else {
                rows += static_cast<TcxCategoryRow*>(r)->GetProperties()->GetCaption() + "|";
            }
        }
        return rows;
    }

    // A column of a grid as its cells show, row by row, each text followed
    // by a blank.
    static String ColumnText(TcxGridDBTableView* V, const char* Field)
    {
        String all;
        int item = 0;
        while (V->GetColumn(item)->GetDataBinding()->GetFieldName() != Field) ++item;
        TcxCustomDataController* data = V->GetDataController();
        for (int r = 0; r < data->GetRowCount(); ++r)
            all += data->GetDisplayText(data->GetRowInfo(r).RecordIndex, item) + " ";
        return all;
    }

    // The columns' captions, each followed by '|'.
    static String Captions(TcxGridDBTableView* V)
    {
        String all;
        for (int i = 0; i < V->GetColumnCount(); ++i) all += V->GetColumn(i)->GetCaption() + "|";
        return all;
    }

};

}  // namespace boretest
