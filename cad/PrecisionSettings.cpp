// The point-picking precision: display formats of the point table, the
// comparison tolerances they imply, and the tolerance of hand-picked points.
#include "app/Settings.h"
#include "app/Shared.h"
#include "app/UnitMain.h"
#include "dao/DaoTable.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

// The smallest step a format shows: "0.00" gives 0.01.
double Resolution(const String& Format)
{
    if (Format.empty()) return 0;
    return TextToFloatOrZero(Format.substr(0, Format.size() - 1) + "1");
}

const char* FormatAt(int Index)
{
    return Index >= 0 && Index < 11 ? DisplayFormats[Index] : DisplayFormats[2];
}

}  // namespace

void TfrmMain::SetJD()
{
    FormatXY = FormatAt(frmSetJD.comboxXY);
    FormatH = FormatAt(frmSetJD.comboxH);
    FormatDist = FormatAt(frmSetJD.comboxDist);
    FormatAngle = FormatAt(frmSetJD.comboxAngle);
    ApplyDisplayFormats();
    AngleResolution = Resolution(FormatAngle);
    HResolution = Resolution(FormatH);
    DistResolution = Resolution(FormatDist);
    HandPointTolerance = frmSetJD.spainHandPointAngle;
}

void TfrmMain::ApplyDisplayFormats()
{
    ShowPointGridFormats();
    if (!tableData->GetActive()) return;
    const std::pair<const char*, String> formats[] = {{"X", FormatXY},     {"Y", FormatXY},     {"H", FormatH},
                                                      {"Dist", FormatDist}, {"Space", FormatDist},
                                                      {"SectionAngle", FormatAngle}};
    // Each format change tells the dataset's controls, and the point grid
    // reloads every row on it: told once, after all of them.
    tableData->DisableControls();
    auto told = guard::on_exit([this] { tableData->EnableControls(); });
    for (const auto& [field, format] : formats)
        if (auto* f = dynamic_cast<TFloatField*>(tableData->FindField(field)))
            f->SetDisplayFormat(format.empty() ? String("0.00") : format);
}
