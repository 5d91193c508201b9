// Manual capture: points picked on the section line with typed elevations,
// marked in the drawing; and locating a point of the table in the drawing.
#include <memory>

#include "app/MainHandlers.h"
#include "app/MainHost.h"
#include "app/Settings.h"
#include "app/Shared.h"
#include "cad/CadLink.h"
#include "cad/SectionCapture.h"
#include "cad/SegmentGeometry.h"
#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Shown for the first pick and again after each stored point; the other prompt replaces it while
// picks miss the line.
const char* const PickPrompt = "请在屏幕上指定点的位置 [ESC退出]";
const char* const OffLinePrompt = "点在剖面线以外，请在屏幕上另取一点 [ESC退出]";

// Packs the coordinates into an automation array of doubles, the form in which AutoCAD methods
// take a point.
Variant Point3(double X, double Y, double Z)
{
    return VarArrayOf({X, Y, Z}, varDouble);
}

}  // namespace

// Tries the segments in line order and returns the first that fits. Chainage is written only on a
// match, so after -1 the caller's value is unchanged.
int TSectionCapture::MatchSectionSegment(double X, double Y, double& Chainage) const
{
    // The pick must lie within the tolerance of the segment itself (its arc
    // when bulged), from its start to its end; at a vertex the earlier
    // segment takes it.
    const TPointPrecision& precision = Host.Precision();
    for (size_t i = 0; i < SectionSegments.size(); ++i) {
        const TSectionInfo& s = SectionSegments[i];
        const TSegmentProjection p = ProjectOnSegment(s, X, Y);
        // An offset equal to the tolerance is already refused, so a tolerance of 0 accepts no pick
        // at all.
        if (!(p.Offset < precision.HandPointTolerance) || p.Along < 0) continue;
        // Along is in drawing units and chainage is not: with StartDist 100, Along 20 and
        // DistRevise 0.5 the pick lies at 110.
        const double chainage = s.StartDist + p.Along * Host.MapLayers().DistRevise;
        // One display step of slack past the end: with EndDist 50 and a 0.01 step, 50.005 still
        // matches and 50.02 is left to the next segment.
        if (chainage - s.EndDist > precision.DistResolution) continue;
        Chainage = chainage;
        return int(i);
    }
    return -1;
}

void TSectionCapture::mnuHandGetClick(TObject*)
{
    if (!Link.ActivateCad()) {
        Host.MsgBox("与 AutoCAD 失去链接！", 'E');
        Link.AcadDocument1BeginClose(nullptr);
        return;
    }
    {
        // The block closes this query before the picking loop starts; the counter takes the
        // highest ID stored so far.
        TDaoTable q(nullptr);
        q.SetDatabase(Host.DB());
        q.SetSQLText("Select Max(ID) from GetPoint");
        q.Open();
        Host.Section().PointCounter = q.GetFields()->Fields(0)->GetAsInteger();
    }
    try {
        if (!Link.CadState.Get("IsQuiescent").AsBoolean()) {
            Host.MsgBox("AutoCAD中尚有未结束的命令！", 'E');
            return;
        }
        Variant layer = Link.CadDocument.Get("Layers").Call("Add", {"洛凡.手动取点层"});
        layer.Put("Color", 4);
        // The texts and points added below land on the active layer, so this must come before the
        // loop.
        Link.CadDocument.Put("ActiveLayer", layer);
        const Variant utility = Link.CadDocument.Get("Utility");
        const Variant modelSpace = Link.CadDocument.Get("ModelSpace");

        // These carry the proposed elevation from point to point: with 100 stored last and 102
        // typed, step becomes 2 and the next prompt offers 104.
        double step = Host.MapLayers().ContourInterval, defaultH = 0, lastH = 0;
        Variant previous = Point3(0, 0, 0);
        String prompt = PickPrompt;
        for (;;) {
            Variant pick;
            try {
                pick = utility.Call("GetPoint", {previous, prompt});
            } catch (const Exception&) {
                break;   // ESC
            }
            // Set before the pick is tested, so that a miss asks again with this text; only a
            // stored point restores the normal prompt.
            prompt = OffLinePrompt;
            const int low = VarArrayLowBound(pick, 1);
            const double x = pick[low].AsDouble(), y = pick[low + 1].AsDouble();
            double chainage = 0;
            const int q = MatchSectionSegment(x, y, chainage);
            if (q < 0) continue;

            defaultH += step;
            try {
                const double h = utility.Call("GetReal", {"请输入该点高程 [ 输入 0 退出 ] 默认值：" +
                                                              FormatFloat("0.00", defaultH) + ">>"})
                                     .AsDouble();
                // A typed 0 ends the capture, and the point just picked is not stored.
                if (h == 0) break;
                step = h - lastH;
                defaultH = h;
            } catch (const Exception&) {
                // ESC or nothing typed: the default stands.
            }
            TSectionPoint d;
            d.PointType = "手动取点";
            d.X = x;
            d.Y = y;
            d.H = defaultH;
            d.SectionAngle = SectionSegments[q].SectionAngle;
            d.Angle = SectionSegments[q].Angle;
            d.Dist = chainage;
            AppendSectionPoint(d);
            Host.Section().Modified = true;
            lastH = defaultH;

            // The row is read back because the table gives it its number; d carries none.
            const TSectionPoint added = TPointFields(Host.Points(), {pcID, pcH}).Read();
            const String id = added.Null.Contains(pcID) ? String() : IntToStr(added.ID);
            const String text = "点" + id + " H" + FormatFloat("0.00", added.H);
            modelSpace.Call("AddText", {text, pick, 2});
            modelSpace.Call("AddPoint", {pick});
            previous = pick;
            prompt = PickPrompt;
        }
    } catch (const Exception& E) {
        // Points stored before the error stay in the table.
        Host.MsgBox("错误：无法进行手动取点操作\r\r描述：" + E.Message, 'E');
    }
    Host.UpdateCommandState();
    Host.ActivateMain();
}

void TSectionCapture::mnuPupLookupCadClick(TObject*)
{
    try {
        Link.ActivateCad();
        const TSectionPoint at = TPointFields(Host.Points(), {pcHandle, pcX, pcY}).Read();
        // Vertex rows carry the section line's handle, so the whole line lights up. Hand-picked
        // rows are stored without a handle and are only zoomed to.
        if (!at.Handle.empty()) Link.CadDocument.Call("HandleToObject", {at.Handle}).Call("Highlight", {true});
        const Variant centre = Point3(at.X, at.Y, 0);
        Link.CadDocument.Get("Application").Call("ZoomCenter", {centre, 5});
    } catch (const Exception& E) {
        Host.MsgBox(E.Message, 'E');
    }
}
