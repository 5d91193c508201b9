// A grid lays a row out once and moves it when its rows scroll: an editor's
// look worked out for one place and moved to another must draw what one
// worked out for that other place draws, for every kind of editor.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/editors/value/ValueEditFixture.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/foundation/cxEditProperties.h"
#include "ui/foundation/cxEditStyle.h"

namespace {

class EditViewInfoShiftTest : public ValueEditTest {
protected:
    // The picture of the editor's look for AValue worked out at ABounds, then
    // moved by (ADX, ADY).
    std::vector<COLORREF> Drawn(TcxCustomEditProperties* AProperties, const Variant& AValue, const TRect& ABounds, int ADX,
                                int ADY)
    {
        TBitmap picture;
        picture.SetSize(Width, Height);
        TcxCanvas canvas(picture.GetCanvas());
        canvas.SetBrushColor(clWhite);
        canvas.FillRect(TRect{0, 0, Width, Height});
        std::unique_ptr<TcxCustomEditViewData> data(AProperties->CreateViewData(Style.get(), true));
        std::unique_ptr<TcxCustomEditViewInfo> info(CreateAs<TcxCustomEditViewInfo>(AProperties->GetViewInfoClass()));
        data->EditValueToDrawValue(&canvas, AValue, info.get());
        data->Calculate(&canvas, ABounds, TPoint{-1, -1}, cmbNone, TShiftState{}, info.get(), true);
        if (ADX != 0 || ADY != 0) info->ShiftBy(ADX, ADY);
        info->Paint(&canvas);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) pixels.push_back(static_cast<COLORREF>(picture.GetCanvas()->GetPixel(x, y)));
        return pixels;
    }

    static constexpr int Width = 140, Height = 80;
    std::unique_ptr<TcxCustomEditStyle> Style{
        static_cast<TcxCustomEditStyle*>(NewContainerStyleOf<TcxEditStyle>(nullptr, true, nullptr, cssNormal))};
};

TEST_F(EditViewInfoShiftTest, EveryEditorKindMovedDrawsAsWorkedOutInItsNewPlace)
{
    TcxRegisteredClasses* kinds = GetRegisteredEditProperties();
    ASSERT_GT(kinds->GetCount(), 0);
    const TRect from{6, 4, 96, 24};
    const int dx = 9, dy = 37;
    const TRect to{from.left + dx, from.top + dy, from.right + dx, from.bottom + dy};
    const Variant values[] = {Variant(1), Variant(String("17"))};
    bool checkBoxSeen = false;
    for (int i = 0; i < kinds->GetCount(); ++i) {
        const TClass kind = kinds->GetItem(i);
        checkBoxSeen |= kind == ClassOf<TcxCheckBoxProperties>();
        std::unique_ptr<TcxCustomEditProperties> properties(CreateAs<TcxCustomEditProperties>(kind, nullptr));
        for (const Variant& value : values) {
            SCOPED_TRACE(std::string(kind->ClassName()) + " " + VarToStr(value));
            const std::vector<COLORREF> moved = Drawn(properties.get(), value, from, dx, dy);
            const std::vector<COLORREF> placed = Drawn(properties.get(), value, to, 0, 0);
            int differ = 0, first = -1;
            for (size_t p = 0; p < moved.size(); ++p)
                if (moved[p] != placed[p]) {
                    if (first < 0) first = static_cast<int>(p);
                    ++differ;
                }
            EXPECT_EQ(differ, 0) << "first at (" << first % Width << "," << first / Width << ")";
        }
    }
    EXPECT_TRUE(checkBoxSeen);
}

}  // namespace
