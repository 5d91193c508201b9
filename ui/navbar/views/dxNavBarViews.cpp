/*
 * Fills the views factory with the painters of the navigation bar's views and frees it again. Each
 * entry ties a number and a name to a function that makes the painter, so registering creates no
 * painter itself. Registration has to come before a view is looked up, and the release after the
 * last use of the factory.
 */
#include "ui/navbar/views/dxNavBarViews.h"

#include "ui/navbar/dxNavBarViewsFact.h"
#include "ui/navbar/views/dxNavBarBaseViews.h"
#include "ui/navbar/views/dxNavBarExplorerViews.h"
#include "ui/navbar/views/dxNavBarOffice11Views.h"
#include "ui/navbar/views/dxNavBarVSToolBoxViews.h"
#include "ui/navbar/views/dxNavBarXPViews.h"

void RegisterNavBarViews()
{
    TdxNavBarViewsFactory* views = dxNavBarViewsFactory();
    // The numbers 0 to 13 are each used once, but not in rising order: 8 to 10 come before 6 and
    // 7, and 5 is last. The number passed, not the place of the call, belongs to the view.
    views->AddView(0, "BaseView", &dxNavBarMakePainter<TdxNavBarBasePainter>);
    views->AddView(1, "FlatView", &dxNavBarMakePainter<TdxNavBarFlatPainter>);
    views->AddView(2, "Office1View", &dxNavBarMakePainter<TdxNavBarOffice1Painter>);
    views->AddView(3, "Office2View", &dxNavBarMakePainter<TdxNavBarOffice2Painter>);
    views->AddView(4, "Office3View", &dxNavBarMakePainter<TdxNavBarOffice3Painter>);
    views->AddView(8, "ExplorerBarView", &dxNavBarMakePainter<TdxNavBarExplorerBarPainter>);
    views->AddView(9, "UltraFlatExplorerView", &dxNavBarMakePainter<TdxNavBarUltraFlatExplorerBarPainter>);
    views->AddView(10, "AdvExplorerBarView", &dxNavBarMakePainter<TdxNavBarAdvExplorerBarPainter>);
    views->AddView(6, "XP1View", &dxNavBarMakePainter<TdxNavBarXP1Painter>);
    views->AddView(7, "XP2View", &dxNavBarMakePainter<TdxNavBarXP2Painter>);
    views->AddView(11, "XPExplorerBarView", &dxNavBarMakePainter<TdxNavBarXPExplorerBarPainter>);
    views->AddView(12, "Office11TaskPaneView", &dxNavBarMakePainter<TdxNavBarOffice11Painter>);
    views->AddView(13, "Office11NavigatorPaneView", &dxNavBarMakePainter<TdxNavBarOffice11NavPanePainter>);
    views->AddView(5, "VSToolBoxView", &dxNavBarMakePainter<TdxNavBarVSToolBoxPainter>);
}

void UnregisterNavBarViews()
{
    dxNavBarFreeViewsFactory();
}
