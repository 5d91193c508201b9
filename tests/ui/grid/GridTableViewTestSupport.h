#pragma once
// A grid on a shown form with one level showing a plain table view over its
// own unbound data controller; columns are added first, then rows of texts.

#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"
#include "tests/ui/grid/GridTestSupport.h"
#include "ui/grid/cxGridRows.h"
#include "ui/grid/cxGridTable.h"

class GridTableViewTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        Grid = MakeGrid();
        Level = Grid->GetRootLevel()->Add(Grid->GetOwner());
        View = MakeTableView();
        Level->SetGridView(View);
        ProcessPendingMessages();
    }
    TcxGridTableView* MakeTableView() const
    {
        return static_cast<TcxGridTableView*>(Grid->CreateView(ClassOf<TcxGridTableView>()));
    }
    TcxGridColumn* AddColumn(const String& ACaption, TcxGridTableView* AView = nullptr)
    {
        TcxGridColumn* column = (AView ? AView : View)->CreateColumn();
        column->SetCaption(ACaption);
        return column;
    }
    TcxDataController* Data() const { return static_cast<TcxDataController*>(View->GetDataController()); }
    // Rows of texts, one value per column in column order.
    void Fill(const std::vector<std::vector<String>>& ARows)
    {
        gridtest::FillTextRows(Data(), ARows);
    }
    TcxGridViewData* Rows() const { return View->GetViewData(); }
    // A pixel of the view's site as painted.
    COLORREF Pixel(int X, int Y) const
    {
        HDC dc = GetDC(View->GetSite()->GetHandle());
        const COLORREF colour = GetPixel(dc, X, Y);
        ReleaseDC(View->GetSite()->GetHandle(), dc);
        return colour;
    }

    TcxGrid* Grid = nullptr;
    TcxGridLevel* Level = nullptr;
    TcxGridTableView* View = nullptr;
};
