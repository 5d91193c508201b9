#pragma once

#include <memory>

#include "platform/classes/Filer.h"
#include "tests/ui/grid/GridTableViewTestSupport.h"

// A grid on a form of its own, written with the form and read into another:
// its levels, views and columns are the form's components, as a form built
// with them holds them.
class GridStreamingTest : public GridTableViewTest {
protected:
    void SetUp() override
    {
        GridTableViewTest::SetUp();
        Grid->SetName("Grid1");
        Level->SetName("Level1");
        View->SetName("View1");
    }
    void TearDown() override
    {
        delete Other;
        Other = nullptr;
        GridTableViewTest::TearDown();
    }
    TcxGridColumn* Column(const String& AName, const String& ACaption)
    {
        TcxGridColumn* column = AddColumn(ACaption);
        column->SetName(AName);
        return column;
    }
    String Written()
    {
        TMemoryStream stream;
        stream.WriteComponent(Form);
        return String(reinterpret_cast<const char*>(stream.GetMemory()), static_cast<size_t>(stream.GetSize()));
    }
    // The bytes read into a new form.
    TForm* ReadBack(const String& ABytes)
    {
        delete Other;
        Other = new TForm(nullptr);
        TMemoryStream stream;
        stream.WriteBuffer(ABytes.data(), static_cast<int>(ABytes.size()));
        stream.SetPosition(0);
        stream.ReadComponent(Other);
        return Other;
    }
    template <typename T>
    T* Find(const String& AName) const
    {
        return dynamic_cast<T*>(Other->FindComponent(AName));
    }
    static bool Holds(const String& ABytes, const String& AText) { return ABytes.find(AText) != String::npos; }
    TForm* Other = nullptr;
};
