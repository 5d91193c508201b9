/*
 * Gives blob-type fields their text, variant, stream and file access by routing reads and writes
 * through a blob stream that the dataset creates. OpenBlob returns the stream in a unique_ptr, so
 * it is destroyed as each method returns; TClientDataSet's stream sends its change event from the
 * destructor, so writers depend on that. Variant access goes through the string methods and so
 * takes the same path.
 */
#include <memory>

#include "platform/classes/Streams.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/db/FieldsInternal.h"
#include "platform/rtl/SysUtils.h"

namespace {
// The caller owns the result. A field that belongs to no dataset raises here, before any stream
// exists.
std::unique_ptr<TStream> OpenBlob(TField* Field, TBlobStreamMode Mode)
{
    TDataSet* ds = Field->GetDataSet();
    if (!ds) DatabaseErrorFmt(DBConsts::SDataSetMissing, {Field->GetDisplayName()});
    return std::unique_ptr<TStream>(ds->CreateBlobStream(Field, Mode));
}

String ReadAll(TStream* Stream)
{
    String bytes;
    if (!Stream) return bytes;
    // Reads from the current position to the end: size 10 at position 4 gives 6 bytes. Nothing
    // left gives an empty string.
    int64_t size = Stream->GetSize() - Stream->GetPosition();
    if (size <= 0) return bytes;
    bytes.resize(static_cast<std::size_t>(size));
    Stream->ReadBuffer(bytes.data(), static_cast<int>(size));
    return bytes;
}
}  // namespace

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBlob); }
TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftMemo); }
TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftGraphic); }

String TBlobField::GetAsString()
{
    auto stream = OpenBlob(this, bmRead);
    return ReadAll(stream.get());
}

void TBlobField::SetAsString(const String& Value)
{
    auto stream = OpenBlob(this, bmWrite);
    // Nothing needs writing for an empty value, because opening with bmWrite has already emptied
    // the blob.
    if (!Value.empty()) stream->WriteBuffer(Value.data(), static_cast<int>(Value.size()));
}

bool TBlobField::IsNull() { return TField::IsNull(); }

void TBlobField::Clear()
{
    // A truncated blob reads as null.
    OpenBlob(this, bmWrite);
}

int TBlobField::GetBlobSize()
{
    auto stream = OpenBlob(this, bmRead);
    return stream ? static_cast<int>(stream->GetSize()) : 0;
}

void TBlobField::LoadFromStream(TStream* Stream)
{
    auto blob = OpenBlob(this, bmWrite);
    blob->CopyFrom(Stream, 0);
}

void TBlobField::SaveToStream(TStream* Stream)
{
    auto blob = OpenBlob(this, bmRead);
    if (blob && blob->GetSize() > 0) Stream->CopyFrom(blob.get(), 0);
}

void TBlobField::LoadFromFile(const String& FileName)
{
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

void TBlobField::SaveToFile(const String& FileName)
{
    TFileStream file(FileName, fmCreate);
    SaveToStream(&file);
    // Reached only when SaveToStream returned without raising.
    file.Commit();
}

void TBlobField::GetFieldText(String& Text, bool)
{
    // Large values are not shown as text: a word in brackets says what is
    // there, in upper case when the field holds a value.
    String word = PlaceholderWord();
    Text = "(" + (IsNull() ? LowerCase(word) : word) + ")";
}

Variant TBlobField::GetVariantValue() { return BytesToVariant(GetAsString()); }
void TBlobField::SetVariantValue(const Variant& Value) { SetAsString(VariantToBytes(Value)); }

Variant TMemoField::GetVariantValue() { return Variant(GetAsString()); }
