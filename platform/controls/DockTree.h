#pragma once
// The dock manager of a dock site that asks for one (UseDockManager): its
// docked controls tile the site's client area as a tree of zones. A zone
// either holds one control or splits its area between its children, side by
// side or one above the other, each child keeping its share of the area.

#include <memory>
#include <vector>

#include "platform/controls/Controls.h"

class TDockTree {
public:
    explicit TDockTree(TWinControl* DockSite);
    virtual ~TDockTree();
    TDockTree(const TDockTree&) = delete;
    TDockTree& operator=(const TDockTree&) = delete;

    TWinControl* GetDockSite() const { return FDockSite; }
    // Puts Control beside DropCtl (the whole tree when nullptr or not in it)
    // on the side InsertAt names; alNone and alClient put it on the right.
    virtual void InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl);
    // Takes Control out; its zone's area goes to its neighbours.
    virtual void RemoveControl(TControl* Control);
    // Places every docked control in its zone's area of the site.
    virtual void ResetBounds(bool Force);
    // The screen rectangle a control dropped beside DropCtl on side DropAlign
    // would take.
    virtual void PositionDockRect(TControl* Client, TControl* DropCtl, TAlign DropAlign, TRect& DockRect);
    // The client rectangle of the site a docked control has; empty when it is not docked here.
    TRect GetControlBounds(TControl* Control);
    // The docked control whose area holds the client point, and the side of
    // that area the point is nearest (alClient on an empty tree).
    TControl* ControlAtPos(const TPoint& MousePos, TAlign& Side);
    bool ContainsControl(TControl* Control) const { return FindZone(FRoot.get(), Control) != nullptr; }
    // Suspends laying out until the matching EndUpdate.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

private:
    struct Zone {
        Zone* Parent = nullptr;
        TControl* Control = nullptr;     // set on a leaf only
        bool SideBySide = false;         // how a split zone lays out its children
        double Share = 1.0;              // of the parent's area
        std::vector<std::unique_ptr<Zone>> Children;
    };
    static Zone* FindZone(Zone* From, TControl* Control);
    // The areas of a split zone's children within its area R.
    static std::vector<TRect> ChildRects(const Zone* Z, const TRect& R);
    void Layout(Zone* Z, const TRect& R);
    bool ZoneRect(Zone* From, const TRect& R, Zone* Wanted, TRect& Out) const;
    Zone* LeafAt(Zone* Z, const TRect& R, const TPoint& P, TRect& Out) const;
    TRect SiteClientRect() const;
    void CheckTree(const Zone* Z) const;

    TWinControl* FDockSite;
    std::unique_ptr<Zone> FRoot;
    int FUpdateCount = 0;
};
