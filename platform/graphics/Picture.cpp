/*
 * Keeps a table that links file extensions to graphic classes, and implements the picture that
 * holds one graphic of such a class. Files are matched to a class by extension, while streamed
 * "Data" blocks name the class themselves. New graphics are built completely first and then pass
 * through Adopt, which replaces the old one, hooks up its change event and reports the change.
 * Saving converts the graphic first when the extension belongs to another class.
 */
#include <cassert>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/BitmapPixels.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Jpeg.h"
#include "platform/graphics/Metafile.h"
#include "platform/rtl/SysUtils.h"

namespace {
struct TFileFormat {
    String Extension;   // lower case, without the dot
    String Description;
    TGraphicClass GraphicClass;
};

// In the order the formats were made known: the dialogs list them so.
std::vector<TFileFormat>& FileFormats()
{
    // Built on the first call, so the table is ready whenever it is asked for. Order matters
    // beyond the dialogs: GraphicExtension answers the first match, so bmp must stay ahead of png.
    static std::vector<TFileFormat> formats = {
        {"bmp", "Bitmaps", ClassOf<TBitmap>()},
        {"png", "Portable network graphics", ClassOf<TBitmap>()},
        {"ico", "Icons", ClassOf<TIcon>()},
        {"emf", "Enhanced Metafiles", ClassOf<TMetafile>()},
        {"wmf", "Metafiles", ClassOf<TMetafile>()},
        {"jpg", "JPEG Image File", ClassOf<TJPEGImage>()},
        {"jpeg", "JPEG Image File", ClassOf<TJPEGImage>()},
    };
    return formats;
}

// Gives the form in which the table stores extensions: "Plan.JPG" becomes "jpg", and a name
// without an extension gives an empty string.
String ExtensionKey(const String& FileName)
{
    String ext = ExtractFileExt(FileName);
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    return LowerCase(ext);
}

// The formats a class reads: its own and its descendants'.
std::vector<const TFileFormat*> FormatsOf(TGraphicClass GraphicClass)
{
    std::vector<const TFileFormat*> out;
    if (!GraphicClass) return out;
    for (const TFileFormat& f : FileFormats())
        if (f.GraphicClass->InheritsFrom(GraphicClass)) out.push_back(&f);
    // The pointers lead into the table itself, and adding a format may move its entries, so use
    // them before RegisterFileFormat is called again.
    return out;
}
}  // namespace

// Builds pairs of text and mask separated by bars. For TMetafile: "All
// (*.emf;*.wmf)|*.emf;*.wmf|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf". The "All"
// entry appears only with two or more formats.
String GraphicFilter(TGraphicClass GraphicClass)
{
    std::vector<const TFileFormat*> formats = FormatsOf(GraphicClass);
    String masks, items;
    for (const TFileFormat* f : formats) {
        String mask = "*." + f->Extension;
        masks += (masks.empty() ? "" : ";") + mask;
        items += "|" + f->Description + " (" + mask + ")|" + mask;
    }
    if (formats.size() > 1) return "All (" + masks + ")|" + masks + items;
    // Each item starts with a bar, so the first one is cut off here.
    return items.empty() ? String() : items.substr(1);
}

// Matches the exact class, not its descendants; TJPEGImage gives "jpg", and a class outside the
// table gives an empty string.
String GraphicExtension(TGraphicClass GraphicClass)
{
    for (const TFileFormat& f : FileFormats())
        if (f.GraphicClass == GraphicClass) return f.Extension;
    return String();
}

// Lists a class once, at its first place in the table, although bmp and png share one.
std::vector<TGraphicClass> GraphicClasses()
{
    std::vector<TGraphicClass> out;
    for (const TFileFormat& f : FileFormats())
        if (std::find(out.begin(), out.end(), f.GraphicClass) == out.end()) out.push_back(f.GraphicClass);
    return out;
}

TGraphicClass FindGraphicClass(const String& ClassName)
{
    for (TGraphicClass c : GraphicClasses())
        if (c->ClassNameIs(ClassName)) return c;
    return nullptr;
}

void TPicture::RegisterFileFormat(const String& Extension, const String& Description, TGraphicClass GraphicClass)
{
    String key = LowerCase(Extension);
    for (TFileFormat& f : FileFormats())
        if (f.Extension == key) {
            // A known extension is replaced where it stands, so it keeps its place in the dialogs.
            f = {key, Description, GraphicClass};
            return;
        }
    FileFormats().push_back({key, Description, GraphicClass});
}

// Ignores case but does not strip a dot: "BMP" is found, ".bmp" is not.
TGraphicClass TPicture::GraphicClassForExtension(const String& Extension)
{
    String key = LowerCase(Extension);
    for (const TFileFormat& f : FileFormats())
        if (f.Extension == key) return f.GraphicClass;
    return nullptr;
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed(TObject*)
{
    if (OnChange) OnChange(this);
}

// Takes ownership and destroys the graphic held before, so pointers to that one become invalid.
// The event is hooked up only now, so changes made while the graphic was being built are not
// reported; the single Changed call covers them. A null Graphic empties the picture.
void TPicture::Adopt(std::unique_ptr<TGraphic> Graphic)
{
    FGraphic = std::move(Graphic);
    if (FGraphic) FGraphic->OnChange = [this](TObject* s) { Changed(s); };
    Changed(this);
}

void TPicture::SetGraphic(TGraphic* Value)
{
    // Without this test the picture would copy its own graphic and report a change. It also makes
    // clearing an empty picture silent.
    if (Value == FGraphic.get()) return;
    std::unique_ptr<TGraphic> copy;
    if (Value) {
        // The caller keeps Value; the picture holds a copy of the same kind, finished before the
        // old graphic is let go.
        copy.reset(Value->NewGraphic());
        copy->Assign(Value);
    }
    Adopt(std::move(copy));
}

// A graphic of another kind is not converted: it is dropped for a new empty bitmap, and OnChange
// fires. The picture owns the result.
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

namespace {

// The graphic a picture's "Data" block holds: its class name, then its bytes.
std::unique_ptr<TGraphic> ReadPictureData(TStream* Stream)
{
    uint8_t length = 0;
    // The name must fit in what is left after the length byte: in a stream of 8 bytes read from
    // the start, a length of 9 exceeds the remaining 7 and is refused.
    if (Stream->Read(&length, 1) != 1 || length == 0 || length > Stream->GetSize() - Stream->GetPosition())
        throw EReadError("图片数据开头没有完整的图形类名");
    String name(length, '\0');
    Stream->ReadBuffer(name.data(), length);
    TGraphicClass cls = FindGraphicClass(name);
    if (!cls) throw EReadError("图片的图形类 " + name + " 不是已知的图片格式");
    std::unique_ptr<TGraphic> kind(CreateAs<TGraphic>(cls));
    return ReadGraphicData(*kind, Stream);
}

}  // namespace

void TPicture::DefineProperties(TFiler* Filer)
{
    TInterfacedPersistent::DefineProperties(Filer);
    auto* reader = dynamic_cast<TReader*>(Filer);
    Filer->DefineBinaryProperty(
        "Data",
        [this, reader](TStream* Stream) {
            // Read before the picture is touched, so a block that cannot be read leaves the old
            // graphic in place.
            std::unique_ptr<TGraphic> read = ReadPictureData(Stream);
            if (reader) {
                std::shared_ptr<TGraphic> before;
                if (FGraphic) {
                    // Adopt destroys the current graphic, so a copy is taken first for the
                    // callback to put back. It is a shared_ptr because the callback that captures
                    // it may need to be copied.
                    before.reset(FGraphic->NewGraphic());
                    before->Assign(FGraphic.get());
                }
                reader->OnRefused([this, before] { SetGraphic(before.get()); });
            }
            Adopt(std::move(read));
        },
        [this](TStream* Stream) {
            const String name = FGraphic->ClassName();
            // The length is stored in one byte, hence the limit of 255. A name of 9 characters,
            // such as TMetafile, takes 10 bytes ahead of the graphic's own.
            assert(!name.empty() && name.size() <= 255);
            const auto length = static_cast<uint8_t>(name.size());
            Stream->WriteBuffer(&length, 1);
            Stream->WriteBuffer(name.data(), static_cast<int>(name.size()));
            FGraphic->SaveToStream(Stream);
        },
        FGraphic && !FGraphic->GetEmpty(), [](TStream* Stream) { ReadPictureData(Stream); });
}

void TPicture::LoadFromFile(const String& FileName)
{
    String ext = ExtensionKey(FileName);
    TGraphicClass cls = GraphicClassForExtension(ext);
    if (!cls) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    // Read into a new graphic first: a file that fails to load leaves the
    // picture as it was.
    std::unique_ptr<TGraphic> graphic(CreateAs<TGraphic>(cls));
    graphic->LoadFromFile(FileName);
    Adopt(std::move(graphic));
}

void TPicture::SaveToFile(const String& FileName)
{
    // An empty picture returns before a file is created.
    if (!FGraphic) return;
    String ext = ExtensionKey(FileName);
    TGraphicClass cls = GraphicClassForExtension(ext);
    if (!cls) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    TGraphic* source = FGraphic.get();
    std::unique_ptr<TGraphic> converted;
    // A graphic of the wanted class or a descendant is written as it is; otherwise a converted
    // copy is saved and the picture keeps its own graphic.
    if (!source->ClassType()->InheritsFrom(cls)) {
        converted.reset(CreateAs<TGraphic>(cls));
        // Between two classes other than a bitmap the pixels pass through one.
        TBitmap pixels;
        // A JPEG saved as an icon, for example, is first drawn out into `pixels`. That bitmap is
        // declared outside the block because source points to it until Assign is done.
        if (!dynamic_cast<TBitmap*>(source) && !dynamic_cast<TBitmap*>(converted.get()) &&
            !dynamic_cast<TMetafile*>(source)) {
            pixels.Assign(source);
            source = &pixels;
        }
        converted->Assign(source);
        source = converted.get();
    }
    auto* bitmap = dynamic_cast<TBitmap*>(source);
    // bmp and png share TBitmap, so only the extension tells which one to write.
    if (ext != "png" || !bitmap) {
        source->SaveToFile(FileName);
        return;
    }
    TFileStream stream(FileName, fmCreate);
    SaveBitmapAsPng(*bitmap, &stream);
    // Reached only when the whole PNG was written without an exception.
    stream.Commit();
}
