#pragma once
// The program-wide table of views: a view number maps to the painter of that
// view. The view modules add their entries when the program starts; a bar asks
// for a painter whenever it needs one and for the number of entries when its
// view is set.

#include <memory>
#include <vector>

#include "platform/rtl/ResStrings.h"
#include "ui/navbar/dxNavBarPainter.h"

class TdxNavBarPainterFactItem : public TObject {
public:
    TdxNavBarPainterFactItem(int AID, const String& AName, TdxNavBarPainterClass APainterClass)
        : ID(AID), Name(AName), PainterClass(APainterClass)
    {
    }
    int ID;
    String Name;
    TdxNavBarPainterClass PainterClass;
};

class TdxNavBarViewsFactory : public TObject {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TdxNavBarPainterFactItem* Items(int AIndex) const { return FItems.at(AIndex).get(); }
    int IndexOfID(int AID) const;
    // Exception "未找到ID = %d的视图。" for a number nobody registered.
    TdxNavBarPainterClass GetPainterClass(int AID) const;
    // Exception "ID = %d的视图已存在。" for a number already there.
    void AddView(int AID, const String& AName, TdxNavBarPainterClass APainterClass);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TdxNavBarPainterFactItem>> FItems;
};

// The table, made at the first call.
TdxNavBarViewsFactory* dxNavBarViewsFactory();
// Frees the table with its entries (the program's end).
void dxNavBarFreeViewsFactory();

extern const TResStringRec sdxViewNotFound;
extern const TResStringRec sdxViewAlreadyExists;
