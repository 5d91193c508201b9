#include <map>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/Jpeg.h"
#include "platform/rtl/SysUtils.h"

namespace {
struct TFileFormat {
    String Description;
    TPicture::TGraphicFactory Factory;
};

// Filled on first use; keys are lower-case extensions without the dot.
std::map<String, TFileFormat>& FileFormats()
{
    static std::map<String, TFileFormat> formats = {
        {"bmp", {"Bitmaps", [] { return static_cast<TGraphic*>(new TBitmap); }}},
        {"png", {"Portable network graphics", [] { return static_cast<TGraphic*>(new TBitmap); }}},
        {"jpg", {"JPEG image file", [] { return static_cast<TGraphic*>(new TJPEGImage); }}},
        {"jpeg", {"JPEG image file", [] { return static_cast<TGraphic*>(new TJPEGImage); }}},
    };
    return formats;
}

String ExtensionKey(const String& FileName)
{
    String ext = ExtractFileExt(FileName);
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    return LowerCase(ext);
}
}  // namespace

void TPicture::RegisterFileFormat(const String& Extension, const String& Description, TGraphicFactory Factory)
{
    FileFormats()[LowerCase(Extension)] = {Description, std::move(Factory)};
}

TPicture::TGraphicFactory TPicture::FactoryForExtension(const String& Extension)
{
    auto it = FileFormats().find(LowerCase(Extension));
    return it == FileFormats().end() ? TGraphicFactory() : it->second.Factory;
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed(TObject*)
{
    if (OnChange) OnChange(this);
}

void TPicture::Adopt(std::unique_ptr<TGraphic> Graphic)
{
    FGraphic = std::move(Graphic);
    if (FGraphic) FGraphic->OnChange = [this](TObject* s) { Changed(s); };
    Changed(this);
}

void TPicture::SetGraphic(TGraphic* Value)
{
    if (Value == FGraphic.get()) return;
    std::unique_ptr<TGraphic> copy;
    if (Value) {
        copy.reset(Value->NewGraphic());
        copy->Assign(Value);
    }
    Adopt(std::move(copy));
}

TBitmap* TPicture::GetBitmap()
{
    if (!dynamic_cast<TBitmap*>(FGraphic.get())) Adopt(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::Assign(TPersistent* Source)
{
    if (!Source) SetGraphic(nullptr);
    else if (auto* p = dynamic_cast<TPicture*>(Source)) SetGraphic(p->GetGraphic());
    else if (auto* g = dynamic_cast<TGraphic*>(Source)) SetGraphic(g);
    else TPersistent::Assign(Source);
}

void TPicture::AssignTo(TPersistent* Dest)
{
    if (FGraphic && dynamic_cast<TGraphic*>(Dest)) Dest->Assign(FGraphic.get());
    else TPersistent::AssignTo(Dest);
}

void TPicture::LoadFromFile(const String& FileName)
{
    String ext = ExtensionKey(FileName);
    TGraphicFactory factory = FactoryForExtension(ext);
    if (!factory) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    // Read into a new graphic first: a file that fails to load leaves the
    // picture as it was.
    std::unique_ptr<TGraphic> graphic(factory());
    graphic->LoadFromFile(FileName);
    Adopt(std::move(graphic));
}

void TPicture::SaveToFile(const String& FileName)
{
    if (FGraphic) FGraphic->SaveToFile(FileName);
}
