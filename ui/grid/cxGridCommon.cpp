/*
 * Gives the rest of the grid its startup cursors, its message texts, and strict conversions for
 * values read from a stored layout. The hex pair turns a stream into text and back, checking the
 * whole text before a byte is written. The Boolean and integer converters raise an exception on a
 * value they can't take, and the variants that know the property name replace the low-level error
 * with one naming property and value. StartGridCommon has to run before the cursor variables are
 * used, since they hold crDefault until then.
 */
#include "ui/grid/cxGridCommon.h"

#include "platform/classes/Streams.h"
#include "platform/ole/Variant.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxLocalizer.h"

TCursor crGridHorzSize = crDefault;
TCursor crGridVertSize = crDefault;
TCursor crGridRemove = crDefault;
TCursor crGridNoDrop = crDefault;
TCursor crGridDrag = crDefault;
TCursor crGridMultiDrag = crDefault;

// A const object at namespace scope is local to its file by default; the extern declarations in
// the included header are what make these texts visible to other units.
const char* const scxGridColumnsCaption = "列";
const char* const scxGridGroupByBoxCaption = "拖动列标题到此处进行分组";
const char* const scxGridFilterCustomizeButtonCaption = "定制...";
const char* const scxGridColumnsQuickCustomizationHint = "单击选择可见列";
const char* const scxGridDeletingConfirmationCaption = "确认";
const char* const scxGridDeletingFocusedConfirmationText = "删除当前记录吗?";
const char* const scxGridDeletingSelectedConfirmationText = "删除所有选定的记录吗?";
const char* const scxGridNoDataInfoText = "<无数据显示>";
const char* const scxGridNewItemRowInfoText = "单击此处添加新行";
const char* const scxGridFilterIsEmpty = "<没有过滤条件>";
const char* const scxGridCustomizationFormCaption = "定制";

void AddCellTextMargin(int& AValue)
{
    // Changes the argument in place, so 50 becomes 54; a second call on the same value would add
    // the margin twice.
    AValue += 2 * 2;
}

TcxButtonState GridCellStateToButtonState(TcxGridCellState AState)
{
    switch (AState) {
    case gcsHot:
        return cxbsHot;
    case gcsPressed:
        return cxbsPressed;
    default:
        return cxbsNormal;
    }
}

// ---- stored values ---------------------------------------------------------------------

String StreamToHexText(TStream* AStream)
{
    if (!AStream || AStream->GetSize() == 0) return String();
    const int64_t size = AStream->GetSize();
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    AStream->SetPosition(0);
    AStream->ReadBuffer(bytes.data(), static_cast<int>(size));
    static const char kDigits[] = "0123456789ABCDEF";
    String result = "Hex:";
    result.reserve(4 + bytes.size() * 2);
    for (uint8_t b : bytes) {
        // High half first: the byte 0x3F gives "3" and then "F".
        result += kDigits[b >> 4];
        result += kDigits[b & 0x0F];
    }
    return result;
}

namespace {

int HexDigitValue(char C)
{
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

// The character at byte AIndex of AText, whole when it starts a longer code
// point, so that the message shows what the user would see.
String CharacterAt(const String& AText, size_t AIndex)
{
    // A byte below 0xC0, including a stray continuation byte, counts as one character, so the
    // result is never empty and the caller's loop moves on. A lead byte of 0xE5 takes three bytes;
    // substr shortens a sequence cut off by the end of the text.
    size_t len = 1;
    const auto lead = static_cast<unsigned char>(AText[AIndex]);
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    return AText.substr(AIndex, len);
}

}  // namespace

void HexTextToStream(const String& AText, TStream* AStream)
{
    if (!AStream) return;
    // Counted in characters, as the text was written: four for the prefix,
    // which is not read, then the pairs.
    std::vector<String> chars;
    for (size_t i = 0; i < AText.size(); i += chars.back().size()) chars.push_back(CharacterAt(AText, i));
    if (chars.size() < 6) return;
    std::vector<uint8_t> bytes;
    bytes.reserve((chars.size() - 4) / 2);
    // "Hex:0AFF" has 8 characters and gives 0x0A and 0xFF. With 7 characters the loop ends after
    // the first pair, because index 6 has no partner.
    for (size_t i = 4; i + 1 < chars.size(); i += 2) {
        const int high = chars[i].size() == 1 ? HexDigitValue(chars[i][0]) : -1;
        const int low = chars[i + 1].size() == 1 ? HexDigitValue(chars[i + 1][0]) : -1;
        if (high < 0 || low < 0) {
            // The message counts from 1 and includes the prefix: in "Hex:0G" the bad character has
            // index 5 and is reported as character 6.
            const size_t bad = high < 0 ? i : i + 1;
            throw EcxHexStringConvertError(Format(GetLocalizedString("十六进制文本第 %d 个字符“%s”不是十六进制数字"),
                                                  {static_cast<int>(bad) + 1, chars[bad]}));
        }
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    // The bytes are collected first and written in one go, so an error in a late pair can't leave
    // half the data in the stream.
    if (!bytes.empty()) AStream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

bool TextToBoolean(const String& AText)
{
    // Surrounding blanks are not trimmed, so " TRUE" raises.
    const String upper = UpperCase(AText);
    if (upper == "TRUE") return true;
    if (upper == "FALSE") return false;
    throw EPropertyConvertError(Format(GetLocalizedString("“%s”不是布尔值（应为 TRUE 或 FALSE）"), {AText}));
}

bool StoredValueToBoolean(const Variant& AValue)
{
    if (AValue.VarType() == varString || AValue.VarType() == varOleStr) return TextToBoolean(AValue.AsString());
    return AValue.AsBoolean();
}

namespace {

// The value as the message shows it; one that has no text form is named by
// its kind.
String StoredValueText(const Variant& AValue)
{
    // This runs while another error is being reported; catching a failure here keeps that report
    // from being replaced by a second conversion error.
    try {
        return AValue.AsString();
    } catch (const Exception&) {
        return GetLocalizedString("（无法显示的值）");
    }
}

}  // namespace

bool StoredValueToBoolean(const Variant& AValue, const String& AName)
{
    try {
        return StoredValueToBoolean(AValue);
    } catch (const Exception&) {
        throw EPropertyConvertError(Format(GetLocalizedString("存储的属性“%s”的值“%s”不是布尔值（应为 TRUE 或 FALSE）"),
                                           {AName, StoredValueText(AValue)}));
    }
}

int StoredValueToInteger(const Variant& AValue, const String& AName, int AMin, int AMax)
{
    int value = 0;
    // Null, empty and array values are refused before AsInteger is tried, so a missing value can't
    // pass as the initial 0.
    bool converted = !VarIsNull(AValue) && !VarIsEmpty(AValue) && !VarIsArray(AValue);
    if (converted) {
        try {
            value = AValue.AsInteger();
        } catch (const Exception&) {
            converted = false;
        }
    }
    // Both limits are allowed: with 0 to 65535, the value 65535 passes and 65536 raises.
    if (!converted || value < AMin || value > AMax)
        throw EPropertyConvertError(Format(GetLocalizedString("存储的属性“%s”的值“%s”无效：应为 %d 到 %d 的整数"),
                                           {AName, StoredValueText(AValue), AMin, AMax}));
    return value;
}

// ---- start and end ---------------------------------------------------------------------

void StartGridCommon()
{
    crGridHorzSize = crcxHorzSize;
    crGridVertSize = crcxVertSize;
    crGridRemove = crcxRemove;
    crGridNoDrop = crcxNoDrop;
    crGridDrag = crcxDrag;
    crGridMultiDrag = crcxMultiDrag;
    Screen->SetCursors(crGridSelectRow, LoadCursorByName("CX_GRIDSELECTROWCURSOR"));
}

void StopGridCommon()
{
    // Clears the slot filled by StartGridCommon; the six cursor variables keep their values.
    Screen->SetCursors(crGridSelectRow, nullptr);
}
