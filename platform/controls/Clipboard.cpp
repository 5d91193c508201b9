// The clipboard object: text through the window system's clipboard, and
// pictures as bytes of their formats.
#include <memory>

#include "platform/classes/Streams.h"
#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Metafile.h"
#include "platform/win/Clipboard.h"

namespace {

String GraphicBytes(TGraphic* Graphic)
{
    TStringStream s;
    Graphic->SaveToStream(&s);
    return s.GetDataString();
}

// A graphic of the class read from bytes of a clipboard format; damage is
// refused naming the format.
template <typename T>
std::unique_ptr<TGraphic> GraphicFrom(std::unique_ptr<T> Graphic, const String& Bytes, const String& Format)
{
    TStringStream s(Bytes);
    try {
        Graphic->LoadFromStream(&s);
    } catch (EInvalidGraphic& e) {
        e.Message = "The clipboard's " + Format + ": " + e.Message;
        throw;
    }
    return Graphic;
}

// The graphic the clipboard holds, nullptr for none; a picture copied as
// itself first, so that its class is kept.
std::unique_ptr<TGraphic> ClipboardGraphic()
{
    String bytes;
    if (GetClipboardData(CF_PICTURE, &bytes)) {
        size_t zero = bytes.find('\0');
        TGraphicClass cls = zero == String::npos ? nullptr : FindGraphicClass(bytes.substr(0, zero));
        if (!cls)
            throw EInvalidGraphic("The clipboard's picture names no graphic class known here");
        return GraphicFrom(std::unique_ptr<TGraphic>(CreateAs<TGraphic>(cls)), bytes.substr(zero + 1), "picture");
    }
    if (GetClipboardData(CF_BITMAP, &bytes)) return GraphicFrom(std::make_unique<TBitmap>(), bytes, "bitmap");
    if (GetClipboardData(CF_METAFILEPICT, &bytes))
        return GraphicFrom(std::make_unique<TMetafile>(), bytes, "metafile");
    return nullptr;
}

}  // namespace

String TClipboard::GetAsText() const
{
    String text;
    GetClipboardText(&text);
    return text;
}
void TClipboard::SetAsText(const String& Value) { SetClipboardText(Value); }
bool TClipboard::HasText() const { return ClipboardHasText(); }
void TClipboard::Clear() { EmptyClipboard(); }
bool TClipboard::HasFormat(UINT Format) const { return IsClipboardFormatAvailable(Format); }

TClipboard* Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}

void TClipboard::Assign(TPersistent* Source)
{
    TGraphic* graphic = dynamic_cast<TGraphic*>(Source);
    auto* picture = dynamic_cast<TPicture*>(Source);
    if (picture) graphic = picture->GetGraphic();
    if (!graphic && !picture) {
        TPersistent::Assign(Source);
        return;
    }
    if (!graphic || graphic->GetEmpty()) {
        EmptyClipboard();
        return;
    }
    // Every format is made before the clipboard is touched: a graphic that
    // cannot be written leaves it as it was.
    String own = graphic->ClassType()->ClassName() + '\0' + GraphicBytes(graphic);
    String bitmap, metafile;
    if (auto* m = dynamic_cast<TMetafile*>(graphic)) {
        metafile = m->GetData();
    } else if (dynamic_cast<TBitmap*>(graphic) || dynamic_cast<TJPEGImage*>(graphic) ||
               dynamic_cast<TIcon*>(graphic)) {
        TBitmap b;
        b.Assign(graphic);
        bitmap = GraphicBytes(&b);
    }
    EmptyClipboard();
    SetClipboardData(CF_PICTURE, own);
    if (!bitmap.empty()) SetClipboardData(CF_BITMAP, bitmap);
    if (!metafile.empty()) SetClipboardData(CF_METAFILEPICT, metafile);
}

void TClipboard::AssignTo(TPersistent* Dest)
{
    if (auto* picture = dynamic_cast<TPicture*>(Dest)) {
        std::unique_ptr<TGraphic> graphic = ClipboardGraphic();
        if (!graphic) throw EInvalidGraphic("The clipboard holds no picture");
        picture->SetGraphic(graphic.get());
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        String bytes;
        if (!GetClipboardData(CF_BITMAP, &bytes)) throw EInvalidGraphic("The clipboard holds no picture");
        std::unique_ptr<TGraphic> read = GraphicFrom(std::make_unique<TBitmap>(), bytes, "bitmap");
        bitmap->Assign(read.get());
        return;
    }
    TPersistent::AssignTo(Dest);
}
