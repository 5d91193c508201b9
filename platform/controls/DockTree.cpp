// The dock manager's tree of zones.
#include "platform/controls/DockTree.h"

#include <cassert>
#include <algorithm>
#include <cmath>

// Tiles the controls docked in one site over its client area, using a tree whose leaves hold
// controls and whose splits divide their area by shares adding up to 1. InsertControl and
// RemoveControl reshape the tree, check it in debug builds and then lay it out, unless BeginUpdate
// is holding layout back. No rectangle is stored: placing, hit testing and bounds queries each
// walk down from the site's client rectangle through ChildRects, so they agree on every edge. Each
// zone is owned by its parent's child list, or by FRoot, and its Parent pointer only refers back.
TDockTree::TDockTree(TWinControl* DockSite) : FDockSite(DockSite) {}

TDockTree::~TDockTree() = default;

TDockTree::Zone* TDockTree::FindZone(Zone* From, TControl* Control)
{
    // A split zone has a null Control, so without this test a search for nullptr would match the
    // first split. InsertControl relies on it when DropCtl is null.
    if (!From || !Control) return nullptr;
    if (From->Control == Control) return From;
    for (auto& c : From->Children)
        if (Zone* z = FindZone(c.get(), Control)) return z;
    return nullptr;
}

void TDockTree::CheckTree(const Zone* Z) const
{
#ifndef NDEBUG
    if (!Z) return;
    // A zone holds a control or splits into two or more children, never both.
    assert((Z->Control != nullptr) == Z->Children.empty());
    assert(Z->Children.empty() || Z->Children.size() >= 2);
    double sum = 0;
    for (const auto& c : Z->Children) {
        assert(c->Parent == Z);
        sum += c->Share;
        CheckTree(c.get());
    }
    // Halving and rescaling shares leaves small floating-point errors, hence the tolerance instead
    // of an exact 1.
    assert(Z->Children.empty() || std::abs(sum - 1.0) < 1e-6);
#else
    (void)Z;
#endif
}

void TDockTree::InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl)
{
    // A control that is already docked stays where it is; to move it, remove it first.
    if (!Control || FindZone(FRoot.get(), Control)) return;
    auto leaf = std::make_unique<Zone>();
    leaf->Control = Control;
    // The first control fills the whole site, so the side asked for does not matter.
    if (!FRoot) {
        FRoot = std::move(leaf);
        ResetBounds(true);
        return;
    }
    if (InsertAt == alNone || InsertAt == alClient || InsertAt == alCustom) InsertAt = alRight;
    bool sideBySide = InsertAt == alLeft || InsertAt == alRight;
    bool before = InsertAt == alLeft || InsertAt == alTop;
    Zone* target = FindZone(FRoot.get(), DropCtl);
    if (!target) target = FRoot.get();
    Zone* parent = target->Parent;
    // A root target has no parent and goes to the other branch, even when it is a split running
    // the same way. The new control then gets half of the whole site.
    if (parent && parent->SideBySide == sideBySide) {
        // Beside a zone of a row that already runs this way: the new zone
        // takes half of the target's share, in the same row.
        double half = target->Share / 2;
        // The row's sum is unchanged: a target with 0.5 becomes 0.25 and the new zone gets the
        // other 0.25.
        target->Share = half;
        leaf->Share = half;
        leaf->Parent = parent;
        auto it = std::find_if(parent->Children.begin(), parent->Children.end(),
                               [&](const std::unique_ptr<Zone>& z) { return z.get() == target; });
        if (!before) ++it;
        parent->Children.insert(it, std::move(leaf));
    } else {
        // The target's place becomes a split of the target and the new zone.
        auto split = std::make_unique<Zone>();
        // Kept as a plain pointer because split is moved into the tree before its children are
        // attached.
        Zone* owner = split.get();
        split->SideBySide = sideBySide;
        // The split inherits the target's share so that the parent's sum still holds; it must be
        // read before the target's own share becomes 0.5 below.
        split->Share = target->Share;
        split->Parent = parent;
        std::unique_ptr<Zone> old;
        if (parent) {
            for (auto& c : parent->Children)
                if (c.get() == target) {
                    // The target is taken out before its slot is overwritten, otherwise the
                    // assignment would destroy it together with its subtree.
                    old = std::move(c);
                    c = std::move(split);
                    break;
                }
        } else {
            old = std::move(FRoot);
            FRoot = std::move(split);
        }
        assert(owner && old);
        old->Parent = owner;
        old->Share = 0.5;
        leaf->Parent = owner;
        leaf->Share = 0.5;
        if (before) {
            owner->Children.push_back(std::move(leaf));
            owner->Children.push_back(std::move(old));
        } else {
            owner->Children.push_back(std::move(old));
            owner->Children.push_back(std::move(leaf));
        }
    }
    CheckTree(FRoot.get());
    ResetBounds(true);
}

void TDockTree::RemoveControl(TControl* Control)
{
    Zone* z = FindZone(FRoot.get(), Control);
    if (!z) return;
    Zone* parent = z->Parent;
    if (!parent) {
        FRoot.reset();
        return;
    }
    // Read before the erase, which destroys the zone z points to.
    double freed = z->Share;
    std::erase_if(parent->Children, [&](const std::unique_ptr<Zone>& c) { return c.get() == z; });
    // The neighbours share the freed area in proportion to what they had.
    double rest = 1.0 - freed;
    // With shares 0.5, 0.25 and 0.25, removing the first leaves rest at 0.5 and the others become
    // 0.5 each. If nothing is left to scale by, they get equal shares.
    for (auto& c : parent->Children) c->Share = rest > 0 ? c->Share / rest : 1.0 / parent->Children.size();
    if (parent->Children.size() == 1) {
        // A split of one is no split: its child takes its place.
        std::unique_ptr<Zone> only = std::move(parent->Children.front());
        // Copied while parent still exists; each branch below destroys it by replacing or erasing
        // its slot.
        only->Share = parent->Share;
        Zone* grand = parent->Parent;
        only->Parent = grand;
        if (!grand) {
            FRoot = std::move(only);
        } else {
            // The search has no end test: it depends on every zone being in its Parent's child
            // list.
            size_t at = 0;
            while (grand->Children[at].get() != parent) ++at;
            if (!only->Control && only->SideBySide == grand->SideBySide) {
                // A split running the same way as its new parent joins the parent's row.
                double share = only->Share;
                std::vector<std::unique_ptr<Zone>> kids = std::move(only->Children);
                grand->Children.erase(grand->Children.begin() + static_cast<std::ptrdiff_t>(at));
                for (auto& k : kids) {
                    // Shares of the vanished split become shares of the row: a split with 0.4
                    // whose children had 0.5 each adds two zones of 0.2.
                    k->Share *= share;
                    k->Parent = grand;
                    // Advancing at with each insert keeps the children in their order, at the
                    // place the split had.
                    grand->Children.insert(grand->Children.begin() + static_cast<std::ptrdiff_t>(at++), std::move(k));
                }
            } else {
                grand->Children[at] = std::move(only);
            }
        }
    }
    CheckTree(FRoot.get());
    ResetBounds(true);
}

TRect TDockTree::SiteClientRect() const { return FDockSite->GetClientRect(); }

// Rounds running totals instead of single sizes, so each child starts exactly where the one before
// ends. Three equal shares of 100 pixels give edges at 0, 33, 67 and 100, with no gap or overlap.
std::vector<TRect> TDockTree::ChildRects(const Zone* Z, const TRect& R)
{
    std::vector<TRect> rects;
    int length = Z->SideBySide ? R.Width() : R.Height();
    int start = Z->SideBySide ? R.left : R.top;
    double acc = 0;
    for (size_t i = 0; i < Z->Children.size(); ++i) {
        int from = start + static_cast<int>(std::lround(acc * length));
        acc += Z->Children[i]->Share;
        // The last child ends on the edge whatever the rounding did.
        int to = i + 1 == Z->Children.size() ? start + length : start + static_cast<int>(std::lround(acc * length));
        rects.push_back(Z->SideBySide ? TRect{from, R.top, to, R.bottom} : TRect{R.left, from, R.right, to});
    }
    return rects;
}

void TDockTree::Layout(Zone* Z, const TRect& R)
{
    if (Z->Control) {
        Z->Control->SetBounds(R.left, R.top, R.Width(), R.Height());
        return;
    }
    std::vector<TRect> parts = ChildRects(Z, R);
    for (size_t i = 0; i < parts.size(); ++i) Layout(Z->Children[i].get(), parts[i]);
}

void TDockTree::ResetBounds(bool)
{
    // Changes made during an update only alter the tree; the outermost EndUpdate applies them in
    // one layout.
    if (FUpdateCount > 0 || !FRoot) return;
    Layout(FRoot.get(), SiteClientRect());
}

void TDockTree::EndUpdate()
{
    // An EndUpdate without a BeginUpdate is ignored, so the count cannot go below zero.
    if (FUpdateCount > 0 && --FUpdateCount == 0) ResetBounds(true);
}

// Finds the area of Wanted by dividing R again at each level on the way down. Out is written only
// when the zone is found.
bool TDockTree::ZoneRect(Zone* From, const TRect& R, Zone* Wanted, TRect& Out) const
{
    if (From == Wanted) {
        Out = R;
        return true;
    }
    std::vector<TRect> parts = ChildRects(From, R);
    for (size_t i = 0; i < parts.size(); ++i)
        if (ZoneRect(From->Children[i].get(), parts[i], Wanted, Out)) return true;
    return false;
}

TRect TDockTree::GetControlBounds(TControl* Control)
{
    Zone* z = FindZone(FRoot.get(), Control);
    TRect r{};
    if (z) ZoneRect(FRoot.get(), SiteClientRect(), z, r);
    return r;
}

// PtInRect leaves out the right and bottom edges, so a point on the line between two children
// belongs to the second one.
TDockTree::Zone* TDockTree::LeafAt(Zone* Z, const TRect& R, const TPoint& P, TRect& Out) const
{
    if (Z->Control) {
        Out = R;
        return Z;
    }
    std::vector<TRect> parts = ChildRects(Z, R);
    for (size_t i = 0; i < parts.size(); ++i)
        if (PtInRect(&parts[i], P)) return LeafAt(Z->Children[i].get(), parts[i], P, Out);
    return nullptr;
}

TControl* TDockTree::ControlAtPos(const TPoint& MousePos, TAlign& Side)
{
    // This answer stands when the tree is empty or no zone holds the point.
    Side = alClient;
    if (!FRoot) return nullptr;
    TRect r{};
    Zone* z = LeafAt(FRoot.get(), SiteClientRect(), MousePos, r);
    if (!z) return nullptr;
    // The nearest edge of the control's area names the side.
    int dl = MousePos.x - r.left, dr = r.right - 1 - MousePos.x;
    // Right and bottom lie one past the last pixel, so the 1 taken off makes the distance 0 on the
    // last row, as it is on the first.
    int dt = MousePos.y - r.top, db = r.bottom - 1 - MousePos.y;
    // Distances compared as fractions of the area's width and height.
    double fl = double(dl) / std::max<LONG>(1, r.Width()), fr = double(dr) / std::max<LONG>(1, r.Width());
    // In an area of 400 by 100, the point 40 from the left and 20 from the top gives 0.1 against
    // 0.2, so the left side wins although the top is fewer pixels away. The maximum with 1
    // prevents division by zero in an empty area.
    double ft = double(dt) / std::max<LONG>(1, r.Height()), fb = double(db) / std::max<LONG>(1, r.Height());
    double best = fl;
    Side = alLeft;
    // Strict comparison settles ties in the order left, right, top, bottom.
    if (fr < best) best = fr, Side = alRight;
    if (ft < best) best = ft, Side = alTop;
    if (fb < best) best = fb, Side = alBottom;
    return z->Control;
}

// Predicts what InsertControl would do without touching the tree. Both of its branches give the
// new zone half of the target's area, so half is shown here; on an empty tree it is the whole
// site.
void TDockTree::PositionDockRect(TControl*, TControl* DropCtl, TAlign DropAlign, TRect& DockRect)
{
    TRect r = SiteClientRect();
    if (FRoot) {
        Zone* z = FindZone(FRoot.get(), DropCtl);
        // Passing r as both area and result works because Out is written only at the match, after
        // which R is not read again.
        if (z) ZoneRect(FRoot.get(), r, z, r);
        switch (DropAlign) {
        case alLeft: r.right = r.left + r.Width() / 2; break;
        case alTop: r.bottom = r.top + r.Height() / 2; break;
        case alBottom: r.top = r.bottom - r.Height() / 2; break;
        // Other alignments show the right half, as InsertControl would place them.
        default: r.left = r.right - r.Width() / 2; break;
        }
    }
    TPoint o = FDockSite->ClientToScreen(Point(0, 0));
    DockRect = TRect{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}
