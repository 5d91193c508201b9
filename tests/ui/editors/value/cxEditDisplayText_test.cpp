// A grid cell hands its editor the text its data made for the value; the
// editor shows that text as it reads it. Kinds that take a text as it is
// show it unchanged, a masked one through its mask, and a date editor reads
// the date out of the text and writes it its own way, even where that
// changes what the data wrote.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/ui/editors/value/ValueEditFixture.h"
#include "ui/editors/text/cxMaskEdit.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxDateEdit.h"

namespace {

struct TDisplayCase {
    const char* Name;
    std::function<TcxCustomTextEditProperties*()> Make;
    const char* Text;       // as the data wrote it
    const char* Shown;      // as the editor shows it, not focused
};

template <typename T>
std::function<TcxCustomTextEditProperties*()> Plain()
{
    return [] { return new T(nullptr); };
}

const TDisplayCase Cases[] = {
    {"text", Plain<TcxTextEditProperties>(), "钻孔 ZK7  ", "钻孔 ZK7  "},
    {"text upper case", [] {
         auto* p = new TcxTextEditProperties(nullptr);
         p->SetCharCase(ecUpperCase);
         return p;
     }, "zk7", "ZK7"},
    {"text with a number format", [] {
         auto* p = new TcxTextEditProperties(nullptr);
         p->SetDisplayFormat("0.00");
         return p;
     }, "12.5", "12.5"},
    {"mask without a mask", Plain<TcxMaskEditProperties>(), "0012.50", "0012.50"},
    {"mask", [] {
         auto* p = new TcxMaskEditProperties(nullptr);
         p->SetMaskKind(emkStandard);
         p->SetEditMask("000-000;1;_");
         return p;
     }, "123456", "123-456"},
    {"date as the locale writes it", Plain<TcxDateEditProperties>(), "2024-5-3", "2024-5-3"},
    // Read again, the text shows the date the way the editor writes dates.
    {"date written otherwise", Plain<TcxDateEditProperties>(), "2024-05-03", "2024-5-3"},
    {"date and time", Plain<TcxDateEditProperties>(), "2024-5-3 7:05", "2024-5-3 7:05:00"},
    {"date in a form not read", Plain<TcxDateEditProperties>(), "2024/05/03", "2024/05/03"},
    {"date without its time", [] {
         auto* p = new TcxDateEditProperties(nullptr);
         p->SetKind(ckDate);
         p->SetShowTime(false);
         return p;
     }, "2024-5-3 23:59:59", "2024-5-3"},
    // Not read as a date: shown as it is.
    {"no date", Plain<TcxDateEditProperties>(), "星期八", "星期八"},
    {"empty date", Plain<TcxDateEditProperties>(), "", ""},
};

class EditDisplayTextTest : public ValueEditTest, public ::testing::WithParamInterface<TDisplayCase> {};

TEST_P(EditDisplayTextTest, ShowsTheDataTextAsTheEditorReadsIt)
{
    const TDisplayCase& c = GetParam();
    std::unique_ptr<TcxCustomTextEditProperties> properties(c.Make());
    // As a cell lays it out: through a view data of the properties.
    std::unique_ptr<TcxCustomEditStyle> style(
        static_cast<TcxCustomEditStyle*>(NewContainerStyleOf<TcxEditStyle>(nullptr, true, nullptr, cssNormal)));
    std::unique_ptr<TcxCustomEditViewData> data(properties->CreateViewData(style.get(), true));
    std::unique_ptr<TcxCustomTextEditViewInfo> info(
        CreateAs<TcxCustomTextEditViewInfo>(properties->GetViewInfoClass()));
    data->EditValueToDrawValue(nullptr, Variant(String(c.Text)), info.get());
    EXPECT_EQ(info->Text, c.Shown);
    EXPECT_EQ(properties->GetDisplayText(Variant(String(c.Text))), c.Shown);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EditDisplayTextTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TDisplayCase>& AInfo) {
                             std::string name = AInfo.param.Name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

}  // namespace
