/*
 * Keeps the one table of view entries behind a file-level pointer that is filled on first use.
 * Lookup by ID is a linear scan, and AddView runs the same scan first, so a second entry under a
 * known ID is refused before anything is stored.
 */
#include "ui/navbar/dxNavBarViewsFact.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "ui/foundation/cxLocalizer.h"

const TResStringRec sdxViewNotFound("sdxViewNotFound");
const TResStringRec sdxViewAlreadyExists("sdxViewAlreadyExists");

namespace {
std::unique_ptr<TdxNavBarViewsFactory> gViewsFactory;
}

TdxNavBarViewsFactory* dxNavBarViewsFactory()
{
    if (!gViewsFactory) gViewsFactory = std::make_unique<TdxNavBarViewsFactory>();
    return gViewsFactory.get();
}

void dxNavBarFreeViewsFactory()
{
    // The pointer is null again afterwards, so a later dxNavBarViewsFactory call makes a new,
    // empty table.
    gViewsFactory.reset();
}

int TdxNavBarViewsFactory::IndexOfID(int AID) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[i]->ID == AID) return i;
    return -1;
}

TdxNavBarPainterClass TdxNavBarViewsFactory::GetPainterClass(int AID) const
{
    const int index = IndexOfID(AID);
    if (index < 0) throw Exception(Format(GetLocalizedResString(&sdxViewNotFound), {AID}));
    return FItems[index]->PainterClass;
}

void TdxNavBarViewsFactory::AddView(int AID, const String& AName, TdxNavBarPainterClass APainterClass)
{
    if (IndexOfID(AID) >= 0) throw Exception(Format(GetLocalizedResString(&sdxViewAlreadyExists), {AID}));
    FItems.push_back(std::make_unique<TdxNavBarPainterFactItem>(AID, AName, APainterClass));
}
