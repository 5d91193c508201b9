/*
 * Writes component trees as tagged binary data and reads them back. A component is stored as class
 * name, name, properties and children, the last two each closed by a zero byte. TReader goes over
 * the same bytes twice: a checking walk that changes only scratch copies, then the read itself,
 * which records old values so that a failure can be undone. References between components are
 * collected on the way and set once the whole tree exists; then the AfterRead procedures run, and
 * Loaded last. FClassName, FPropName and FItemPath follow the reading position so that Damage can
 * name the place.
 */
#include "platform/classes/Filer.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

// No writer nests components, collections and lists deeper than a few levels;
// a stream that claims more is damaged, and following it would only exhaust
// the stack.
constexpr int kMaxNesting = 64;

// Copies the value as it lies in memory, so the stream gets the byte order of the machine.
// ReadString joins UTF-16 units low byte first, which agrees with a little-endian one.
template <typename T>
void PutRaw(TStream* S, T Value)
{
    S->WriteBuffer(&Value, sizeof(T));
}

// Splits "A.B.C" at its dots.
std::vector<String> PathOf(const String& Name)
{
    // There is at least one part, even for an empty name, so callers may use back() on the result.
    // "A..B" gives an empty middle part, which IsValidIdent refuses when ReadName checks a path.
    std::vector<String> parts;
    size_t from = 0;
    for (;;) {
        size_t dot = Name.find('.', from);
        parts.push_back(Name.substr(from, dot == String::npos ? String::npos : dot - from));
        if (dot == String::npos) return parts;
        from = dot + 1;
    }
}

// Whether a stream of the class ClassName may be read into Root: Root is of
// that class or of a descendant of it.
bool StreamClassFits(TComponent* Root, const String& ClassName)
{
    // The name is compared first because ClassType may raise for a class without a reference; such
    // a root still takes a stream of exactly its own class.
    if (SameText(Root->ClassName(), ClassName)) return true;
    TClass own = nullptr;
    try {
        own = Root->ClassType();
    } catch (const EInvalidOperation&) {
        return false;   // a class without a reference of its own knows only its name
    }
    for (TClass c = own; c; c = c->ClassParent())
        if (c->ClassNameIs(ClassName)) return true;
    return false;
}

}  // namespace

// ---- TPersistent and TComponent hooks ----------------------------------------------

void TPersistent::DefineProperties(TFiler*) {}

// The read itself comes through this virtual, so overrides can prepare for it. The checking walk
// calls ReadData directly, so what an override of ReadState does is not tried out there.
void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }

void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

// The base stores no children; a class that has some to store must name them in an override.
void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::SetChildOrder(TComponent*, int) {}

// ---- TStream --------------------------------------------------------------------

void TStream::WriteComponent(TComponent* Instance)
{
    TWriter writer(this);
    writer.WriteRootComponent(Instance);
}

TComponent* TStream::ReadComponent(TComponent* Instance)
{
    // With nullptr as Instance the reader makes the component without an owner, so freeing it
    // falls to the caller.
    TReader reader(this);
    return reader.ReadRootComponent(Instance);
}

// ---- TWriter --------------------------------------------------------------------

void TWriter::WriteValue(TValueType Value) { PutRaw<uint8_t>(FStream, Value); }

void TWriter::WriteName(const String& Name)
{
    // The length has to fit in one byte. Zero is a real length too: it stands for a nameless
    // component or ends a list of names.
    if (Name.size() > 255) throw EWriteError("The name " + Name.substr(0, 32) + "... is too long for a component stream");
    PutRaw<uint8_t>(FStream, static_cast<uint8_t>(Name.size()));
    if (!Name.empty()) FStream->WriteBuffer(Name.data(), static_cast<int>(Name.size()));
}

// The limit of 255 bytes holds for the whole dotted path, not for its last part alone.
void TWriter::WritePropName(const String& Name) { WriteName(FPrefix + Name); }

void TWriter::WriteRootComponent(TComponent* Root)
{
    assert(Root);
    FRoot = Root;
    FStream->WriteBuffer(kComponentSignature, 4);
    WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent* Component)
{
    // ReadComponent takes the two names in this order. The class name may not be empty, because a
    // zero length at this place ends the parent's list of children.
    WriteName(Component->ClassName());
    WriteName(Component->GetName());
    // The flag goes back to what it was rather than simply off, so a component already being
    // written when this call began stays marked.
    bool wasWriting = Component->GetComponentState().Contains(csWriting);
    Component->SetComponentStateItem(csWriting, true);
    try {
        Component->WriteState(this);
    } catch (...) {
        Component->SetComponentStateItem(csWriting, wasWriting);
        throw;
    }
    Component->SetComponentStateItem(csWriting, wasWriting);
}

void TWriter::WriteData(TComponent* Instance)
{
    WriteProperties(Instance);
    // This one byte is read in two ways: EndOfNames sees a name of length zero, then ReadListEnd
    // takes the same byte as vaNull. The two must therefore stay the same value.
    WriteValue(vaNull);
    // A call that did not come through WriteRootComponent has no root yet, so the instance stands
    // in as its own.
    TComponent* root = FRoot ? FRoot : Instance;
    Instance->GetChildren([this](TComponent* Child) { WriteComponent(Child); }, root);
    WriteValue(vaNull);
}

void TWriter::WriteProperties(TPersistent* Instance)
{
    // The published properties come first, then those the object defines itself. The reader looks
    // names up one by one and does not depend on this order.
    for (const TPropInfo* info : GetPropList(Instance)) WriteProperty(Instance, *info);
    Instance->DefineProperties(this);
}

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo& Info)
{
    if (Info.Stored && !Info.Stored(*Instance)) return;
    if (Info.Kind == TPropKind::Object && Info.Reference) {
        auto* target = dynamic_cast<TComponent*>(Info.GetObject(*Instance));
        // A null reference leaves no entry, so reading such a stream into an existing component
        // does not touch the reference it holds.
        if (!target) return;
        // A reference without a name could not be found again: refused
        // rather than lost.
        if (target->GetName().empty())
            throw EWriteError("The property " + FPrefix + Info.Name + " refers to a component without a name");
        WritePropName(Info.Name);
        WriteIdent(target->GetName());
        return;
    }
    if (Info.Kind == TPropKind::Object) {
        TObject* object = Info.GetObject(*Instance);
        auto* persistent = dynamic_cast<TPersistent*>(object);
        if (!persistent) return;
        // A persistent's properties go under its path. So does what a
        // collection publishes of its own (the texts a list of summaries is
        // shown with), kept with or without items; then its items, if any.
        String saved = FPrefix;
        // The nested call writes full paths: property Kind of the object under Summary becomes
        // "Summary.Kind". The prefix must be restored even on failure, since the writer goes on
        // using it for later properties.
        FPrefix += Info.Name + ".";
        try {
            WriteProperties(persistent);
        } catch (...) {
            FPrefix = saved;
            throw;
        }
        FPrefix = saved;
        auto* collection = dynamic_cast<TCollection*>(object);
        if (!collection || collection->GetCount() == 0) return;
        WritePropName(Info.Name);
        WriteCollection(collection);
        return;
    }
    if (!IsStoredProp(Instance, Info)) return;
    WritePropName(Info.Name);
    switch (Info.Kind) {
    case TPropKind::Str: WriteString(Info.GetStr(*Instance)); break;
    case TPropKind::Float: WriteFloat(Info.GetFloat(*Instance)); break;
    case TPropKind::Value: {
        String bytes;
        try {
            bytes = Info.GetValue(*Instance);
        } catch (const EWriteError& E) {
            throw EWriteError("The property " + Info.Name + " holds a value no stream holds: " + E.Message);
        }
        assert(!bytes.empty() && "a value starts with its kind");
        // A lone Null would end the property list where the value stands.
        if (static_cast<uint8_t>(bytes[0]) == vaNull)
            throw EWriteError("The property " + Info.Name + " holds a Null, which no stream holds");
        FStream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
        break;
    }
    case TPropKind::Ord: {
        int64_t value = Info.GetOrd(*Instance);
        if (Info.OrdType == TOrdType::Boolean) {
            WriteBoolean(value != 0);
        } else if (Info.OrdType == TOrdType::Enumeration) {
            // Enumerations are stored by name, so the check also guards the index into Names.
            // Reordering the values keeps old streams readable, while renaming one does not.
            if (value < 0 || value >= static_cast<int64_t>(Info.Names->size()))
                throw EWriteError("The property " + Info.Name + " holds no value of its enumeration");
            WriteIdent((*Info.Names)[value]);
        } else {
            WriteInteger(value);
        }
        break;
    }
    case TPropKind::Set: {
        // Bit i stands for Names[i]: a mask of 5 writes the names 0 and 2, then the empty name
        // that ends the set.
        uint32_t mask = Info.GetSet(*Instance);
        WriteValue(vaSet);
        for (size_t i = 0; i < 32; ++i) {
            if (!(mask & (uint32_t(1) << i))) continue;
            if (i >= Info.Names->size()) throw EWriteError("The property " + Info.Name + " holds an unnamed member");
            WriteName((*Info.Names)[i]);
        }
        WriteName(String());
        break;
    }
    // Objects were dealt with above and returned; the case only completes the switch.
    case TPropKind::Object: break;
    }
}

// WriteData must write exactly one tagged value after the name, because the reader steps over or
// measures it with a single SkipValue.
void TWriter::DefineProperty(const String& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData)
{
    if (!HasData || !WriteData) return;
    WritePropName(Name);
    WriteData(this);
}

void TWriter::DefineBinaryProperty(const String& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData, const TStreamProc&)
{
    if (!HasData || !WriteData) return;
    // The length stands before the bytes, so they are gathered in memory first. That also means a
    // WriteData that raises leaves no half-written property behind.
    TMemoryStream bytes;
    WriteData(&bytes);
    if (bytes.GetSize() > INT32_MAX) throw EWriteError("The property " + Name + " is too large for a component stream");
    WritePropName(Name);
    WriteValue(vaBinary);
    PutRaw<int32_t>(FStream, static_cast<int32_t>(bytes.GetSize()));
    if (bytes.GetSize() > 0) FStream->WriteBuffer(bytes.GetMemory(), static_cast<int>(bytes.GetSize()));
}

void TWriter::WriteInteger(int64_t Value)
{
    // The smallest type that holds the value is taken: -128 and 127 fit vaInt8, 200 goes to
    // vaInt16 and 40000 to vaInt32. ReadInteger accepts each of them, whatever the size of the
    // property.
    if (Value >= INT8_MIN && Value <= INT8_MAX) {
        WriteValue(vaInt8);
        PutRaw<int8_t>(FStream, static_cast<int8_t>(Value));
    } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
        WriteValue(vaInt16);
        PutRaw<int16_t>(FStream, static_cast<int16_t>(Value));
    } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
        WriteValue(vaInt32);
        PutRaw<int32_t>(FStream, static_cast<int32_t>(Value));
    } else {
        WriteValue(vaInt64);
        PutRaw<int64_t>(FStream, Value);
    }
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

void TWriter::WriteFloat(double Value)
{
    WriteValue(vaExtended);
    TExtended80 e = DoubleToExtended80(Value);
    FStream->WriteBuffer(e.Bytes, 10);
}

void TWriter::WriteString(const String& Value)
{
    // Text the system code page holds is kept in it, as the variant encoding
    // keeps its texts; anything else goes as UTF-16.
    if (IsGbkEncodable(Value)) {
        std::string bytes = Utf8ToGbk(Value);
        // The length counts bytes, not characters: 200 Chinese characters take 400 bytes in GBK
        // and so get the four-byte length of vaLString.
        if (bytes.size() <= 255) {
            WriteValue(vaString);
            PutRaw<uint8_t>(FStream, static_cast<uint8_t>(bytes.size()));
        } else {
            WriteValue(vaLString);
            PutRaw<int32_t>(FStream, static_cast<int32_t>(bytes.size()));
        }
        if (!bytes.empty()) FStream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
        return;
    }
    std::u16string units = rtl_utf8::ToUtf16(Value);
    WriteValue(vaWString);
    // Here the length counts UTF-16 units, which ReadString doubles to get bytes. A character
    // outside the basic plane counts as two.
    PutRaw<int32_t>(FStream, static_cast<int32_t>(units.size()));
    for (char16_t u : units) PutRaw<uint16_t>(FStream, static_cast<uint16_t>(u));
}

void TWriter::WriteIdent(const String& Value)
{
    WriteValue(vaIdent);
    WriteName(Value);
}

void TWriter::WriteListBegin() { WriteValue(vaList); }

void TWriter::WriteListEnd() { WriteValue(vaNull); }

void TWriter::WriteCollection(TCollection* Value)
{
    WriteValue(vaCollection);
    String saved = FPrefix;
    // Names inside an item are relative to that item, so the path of the collection must not lead
    // them. An item carries no class or name of its own; the reader makes it from the collection's
    // item class.
    FPrefix.clear();
    try {
        for (int i = 0; i < Value->GetCount(); ++i) {
            WriteListBegin();
            WriteProperties(Value->GetItem(i));
            WriteListEnd();
        }
    } catch (...) {
        FPrefix = saved;
        throw;
    }
    FPrefix = saved;
    WriteListEnd();
}

// ---- TReader: bounded primitives ----------------------------------------------------

TReader::TReader(TStream* Stream) : TFiler(Stream), FStart(Stream->GetPosition()), FEnd(Stream->GetSize()) {}

int64_t TReader::Left()
{
    // A position past the end counts as nothing left, so the bounds checks never compare with a
    // negative number.
    int64_t left = FEnd - FStream->GetPosition();
    return left > 0 ? left : 0;
}

// Does not return. The message opens with words that ReadDefinedValue and RunAfterRead look for to
// tell an error that already names its place from one that does not, so a change of that opening
// must be made there as well.
void TReader::Damage(const String& Why)
{
    String where = FClassName.empty() ? String("组件流") : FClassName;
    if (!FPropName.empty()) where += "." + FPropName;
    int64_t at = FStream->GetPosition() - FStart;
    throw EReadError("组件流损坏：" + where + "（第 " + IntToStr(at) + " 字节）：" + Why);
}

void TReader::ReadBytes(void* Buffer, int64_t Count)
{
    // The reader's other methods get their bytes through this check, so a stream cut short ends in
    // Damage with the place named instead of a bare stream error.
    if (Count < 0 || Count > Left()) Damage("数据超出流的末尾");
    if (Count > 0) FStream->ReadBuffer(Buffer, static_cast<int>(Count));
}

uint8_t TReader::ReadByte()
{
    uint8_t b = 0;
    ReadBytes(&b, 1);
    return b;
}

TValueType TReader::ReadValue()
{
    uint8_t tag = ReadByte();
    // Unknown tags stop here, before the cast, so the switches over TValueType need to handle the
    // known ones only.
    if (tag > kLastValueType) Damage("未知的值类型 " + IntToStr(tag));
    return static_cast<TValueType>(tag);
}

// Looks at the next tag and steps back over it, so the method called afterwards still finds the
// value complete.
TValueType TReader::NextValue()
{
    TValueType value = ReadValue();
    FStream->Seek(-1, soCurrent);
    return value;
}

// Path allows dots and checks each part by itself: "Summary.Kind" passes as a path but not as a
// plain name. An empty name passes only with AllowEmpty.
String TReader::ReadName(bool AllowEmpty, bool Path)
{
    uint8_t length = ReadByte();
    String name(length, '\0');
    ReadBytes(name.data(), length);
    bool valid = true;
    if (name.empty())
        valid = AllowEmpty;
    else if (Path)
        for (const String& part : PathOf(name)) valid = valid && IsValidIdent(part);
    else
        valid = IsValidIdent(name);
    if (!valid) Damage("名称“" + name + "”不是有效的标识符");
    return name;
}

void TReader::Enter()
{
    // The 64th level is still accepted and the 65th refused. An exception skips the matching
    // Leave, which does no harm to the count because it ends the read.
    if (++FDepth > kMaxNesting) Damage("嵌套过深");
}

// Raises through Damage and never returns, which is why callers go on after it without a return of
// their own.
void TReader::ExpectValue(TValueType Found, const char* Wanted)
{
    Damage(String("值的类型不符（应为") + Wanted + "，流中为类型 " + IntToStr(static_cast<int>(Found)) + "）");
}

bool TReader::EndOfList() { return NextValue() == vaNull; }

bool TReader::EndOfNames()
{
    // A name starts with its length, not with a value tag: only the empty
    // name ends the list, whatever length the next name has.
    uint8_t length = ReadByte();
    FStream->Seek(-1, soCurrent);
    return length == 0;
}

void TReader::ReadListBegin()
{
    TValueType v = ReadValue();
    if (v != vaList) ExpectValue(v, "列表");
}

void TReader::ReadListEnd()
{
    TValueType v = ReadValue();
    if (v != vaNull) ExpectValue(v, "列表的结尾");
}

int64_t TReader::ReadInteger()
{
    TValueType v = ReadValue();
    switch (v) {
    case vaInt8: { int8_t x; ReadBytes(&x, 1); return x; }
    case vaInt16: { int16_t x; ReadBytes(&x, 2); return x; }
    case vaInt32: { int32_t x; ReadBytes(&x, 4); return x; }
    case vaInt64: { int64_t x; ReadBytes(&x, 8); return x; }
    default: ExpectValue(v, "整数");
    }
}

bool TReader::ReadBoolean()
{
    TValueType v = ReadValue();
    if (v != vaTrue && v != vaFalse) ExpectValue(v, "布尔值");
    return v == vaTrue;
}

double TReader::ReadFloat()
{
    switch (NextValue()) {
    // A whole number is accepted where a float is wanted; the tag was only looked at, so
    // ReadInteger reads the value from its start.
    case vaInt8: case vaInt16: case vaInt32: case vaInt64: return static_cast<double>(ReadInteger());
    default: break;
    }
    TValueType v = ReadValue();
    switch (v) {
    case vaExtended: {
        TExtended80 e;
        ReadBytes(e.Bytes, 10);
        return Extended80ToDouble(e);
    }
    case vaSingle: { float x; ReadBytes(&x, 4); return x; }
    case vaDate: { double x; ReadBytes(&x, 8); return x; }
    // Currency is stored as an integer in ten-thousandths: 12500 is read as 1.25.
    case vaCurrency: { int64_t x; ReadBytes(&x, 8); return static_cast<double>(x) / 10000.0; }
    default: ExpectValue(v, "浮点数");
    }
}

String TReader::ReadString()
{
    TValueType v = ReadValue();
    int64_t length = 0;
    switch (v) {
    case vaString: length = ReadByte(); break;
    case vaLString: case vaUTF8String: case vaWString: {
        int32_t n;
        ReadBytes(&n, 4);
        length = n;
        // The stream counts units of two bytes, so 3 units become 6 bytes. The product is formed
        // in 64 bits and cannot overflow for any 32-bit count.
        if (v == vaWString) length *= 2;
        break;
    }
    default: ExpectValue(v, "文本");
    }
    // Checked before the string is made, so a damaged length cannot ask for more memory than the
    // stream has bytes left.
    if (length < 0 || length > Left()) Damage("文本超出流的末尾");
    std::string bytes(static_cast<size_t>(length), '\0');
    ReadBytes(bytes.data(), length);
    if (v == vaUTF8String) {
        if (!rtl_utf8::WellFormed(bytes)) Damage("文本不是有效的 UTF-8");
        return bytes;
    }
    if (v == vaWString) {
        std::u16string units(bytes.size() / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                             (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
        return rtl_utf8::FromUtf16(units);
    }
    try {
        return GbkToUtf8(bytes);
    } catch (const Exception&) {
        Damage("文本不是有效的 GBK 编码");
    }
}

String TReader::ReadIdent()
{
    TValueType v = ReadValue();
    switch (v) {
    case vaIdent: return ReadName(false);
    // Tags that stand for fixed words come back as those words, so a caller gets text whichever
    // form the stream uses.
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default: ExpectValue(v, "标识符");
    }
}

void TReader::SkipSetNames()
{
    while (!ReadName(true).empty()) {
    }
}

// Steps over one value by reading it, so lengths, names and texts are checked on the way as well.
// Callers also use it to find where a value ends. A lone vaNull is refused because it would be the
// end of a list, not a value.
void TReader::SkipValue()
{
    switch (NextValue()) {
    case vaInt8: case vaInt16: case vaInt32: case vaInt64: ReadInteger(); return;
    case vaExtended: case vaSingle: case vaDate: case vaCurrency: ReadFloat(); return;
    case vaString: case vaLString: case vaWString: case vaUTF8String: ReadString(); return;
    case vaIdent: case vaFalse: case vaTrue: case vaNil: ReadIdent(); return;
    case vaBinary: {
        ReadValue();
        int32_t n;
        ReadBytes(&n, 4);
        if (n < 0 || n > Left()) Damage("二进制数据超出流的末尾");
        FStream->Seek(n, soCurrent);
        return;
    }
    case vaSet: ReadValue(); SkipSetNames(); return;
    case vaList:
        // Lists and collections call SkipValue again for what they hold; Enter keeps that
        // recursion from exhausting the stack.
        Enter();
        ReadValue();
        while (!EndOfList()) SkipValue();
        ReadListEnd();
        Leave();
        return;
    case vaCollection:
        Enter();
        ReadValue();
        while (!EndOfList()) {
            ReadListBegin();
            // The entries of an item are names with values, so their end is found by name length;
            // the items themselves are lists, and their end is found by tag.
            while (!EndOfNames()) {
                ReadName(false, true);
                SkipValue();
            }
            ReadListEnd();
        }
        ReadListEnd();
        Leave();
        return;
    case vaNull: Damage("缺少值");
    }
}

// ---- TReader: components ----------------------------------------------------------

TComponent* TReader::ReadRootComponent(TComponent* Root)
{
    // Taken again here because the stream may have moved since the reader was made. After a
    // failure the caller finds the stream at this position and can try something else with it.
    FStart = FStream->GetPosition();
    try {
        return ReadRoot(Root);
    } catch (...) {
        FStream->SetPosition(FStart);
        throw;
    }
}

TComponent* TReader::ReadRoot(TComponent* Root)
{
    FEnd = FStream->GetSize();
    char signature[4];
    ReadBytes(signature, 4);
    if (std::memcmp(signature, kComponentSignature, 4) != 0) Damage("不是组件流");
    // Both passes begin at this position. The class name is read once ahead of them only to decide
    // whether the stream can be read at all.
    int64_t body = FStream->GetPosition();

    String className = ReadName(false);
    FClassName = className;
    TClass streamed = nullptr;
    if (Root) {
        if (!StreamClassFits(Root, className))
            Damage("流中的组件属于 " + className + "，不能读入 " + Root->ClassName());
    } else {
        streamed = GetClass(className);
        if (!streamed) Damage("类 " + className + " 没有注册");
        if (!streamed->InheritsFrom(ClassOf<TComponent>()) || !streamed->CanCreate())
            Damage("类 " + className + " 不能作为组件读入");
    }
    FStream->SetPosition(body);

    // The walk first: everything that could be wrong with the stream shows
    // here, while nothing has been changed.
    {
        std::unique_ptr<TComponent> scratch;
        TComponent* target = Root;
        if (!target) {
            scratch.reset(CreateAs<TComponent>(streamed, nullptr));
            scratch->AfterCreate();
            // Tried out as it will be read: loading, so that a component
            // that keeps what it reads until Loaded keeps it on the copy.
            scratch->Loading();
            target = scratch.get();
        }
        FChecking = true;
        // A root made for the walk is a scratch copy, so its setters run. For a root the caller
        // gave, FScratch stays false and its values are only parsed and checked.
        FScratch = scratch != nullptr;
        FRoot = target;
        FOwner = target;
        FParent = target;
        try {
            ReadName(false);
            String name = ReadName(true);
            // The new name must not clash with a sibling under the root's own owner. Found here,
            // the clash is reported before the root is touched; the root itself having the name
            // already is no clash.
            TComponent* owner = Root ? Root->GetOwner() : nullptr;
            TComponent* other = owner && !name.empty() ? owner->FindComponent(name) : nullptr;
            if (other && other != Root) Damage("名称 " + name + " 已被同一所有者的另一个组件使用");
            if (!name.empty()) FStreamComponents.emplace_back(name, GetClass(className));
            ReadData(target);
            // Only now are all names of the stream known, so a reference to a component stored
            // further on passes.
            CheckReferences();
        } catch (...) {
            FStream->SetPosition(FStart);
            throw;
        }
        FChecking = false;
        FScratch = false;
    }

    // Then the read itself.
    FStream->SetPosition(body);
    FDepth = 0;
    TComponent* result = Root;
    const String rootName = Root ? Root->GetName() : String();
    try {
        ReadName(false);
        String name = ReadName(true);
        if (!result) {
            result = CreateAs<TComponent>(streamed, nullptr);
            // Noted before AfterCreate runs, so that a failure in it still frees the component.
            FCreated.push_back(result);
            result->AfterCreate();
        }
        FRoot = result;
        FOwner = result->GetChildOwner() ? result->GetChildOwner() : result;
        FParent = result->GetChildParent();
        FClassName = className;
        // Named while loading: a component whose caption follows its name
        // outside a read keeps the caption the stream holds, or its default.
        result->Loading();
        FLoaded.push_back(result);
        if (!name.empty() && name != result->GetName()) result->SetName(name);
        result->ReadState(this);
        // References need every component to exist, and the procedures kept by AfterRead need the
        // references. Both stay inside the try, so a failure in either undoes the whole read.
        SetReferences();
        RunAfterRead();
    } catch (...) {
        // Backwards, so that a property set twice ends with its first value: going from 1 to 2 to
        // 3 recorded 1 and then 2, and putting back 2 and then 1 restores it.
        for (auto it = FUndo.rbegin(); it != FUndo.rend(); ++it) {
            try {
                PutBack(*it);
            } catch (...) {
                // Putting back what was there may not fail the refusal.
            }
        }
        if (Root && Root->GetName() != rootName) {
            try {
                Root->SetName(rootName);
            } catch (...) {
                // The name it had was its own a moment ago.
            }
        }
        // The flags go without a call to Loaded, since the reading never finished. This must come
        // before the deletes because FLoaded holds the created components too.
        for (TComponent* c : FLoaded) c->SetComponentStateItem(csLoading, false), c->SetComponentStateItem(csReading, false);
        // Last made, first freed: a child goes before the component that owns it. The other way
        // round the owner would free the child and the loop would delete it again.
        for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) delete *it;
        FStream->SetPosition(FStart);
        throw;
    }
    // Loaded runs once for every component read, after all of them are.
    for (TComponent* c : FLoaded) c->SetComponentStateItem(csReading, false);
    // Every csReading flag is gone before the first Loaded runs, so an override may use the other
    // components. A component's turn comes before that of its children, as it was listed before
    // they were read.
    for (TComponent* c : FLoaded) c->Loaded();
    return result;
}

void TReader::ReadData(TComponent* Instance)
{
    Enter();
    // Reading a child changes FClassName; it is set back after each one so that later messages
    // name this component again.
    String className = FClassName;
    TComponent* savedComponent = FComponent;
    // Remember stores this component as the start of the property path it records. It is set back
    // before the children are read, as each child sets its own.
    FComponent = Instance;
    while (!EndOfNames()) ReadProperty(Instance);
    ReadListEnd();
    FPropName.clear();
    FComponent = savedComponent;

    TComponent* savedOwner = FOwner;
    TComponent* savedParent = FParent;
    FParent = Instance->GetChildParent();
    // Children belong to the root unless the component names another owner. Owner and parent are
    // both restored below for the siblings that follow.
    FOwner = Instance->GetChildOwner() ? Instance->GetChildOwner() : FRoot;
    while (!EndOfNames()) {
        ReadComponent();
        FClassName = className;
    }
    ReadListEnd();
    FOwner = savedOwner;
    FParent = savedParent;
    Leave();
}

TComponent* TReader::ReadComponent()
{
    String className = ReadName(false);
    FClassName = className;
    FPropName.clear();
    String name = ReadName(true);
    TClass cls = GetClass(className);
    if (!cls) Damage("类 " + className + " 没有注册");
    if (!cls->InheritsFrom(ClassOf<TComponent>()) || !cls->CanCreate()) Damage("类 " + className + " 不能作为组件读入");

    TComponent* existing = nullptr;
    // A component that already has this name is read into rather than made again. Scratch copies
    // skip the search: they stand for new components, which have no earlier children to match.
    if (!name.empty() && FOwner && !FScratch) existing = FOwner->FindComponent(name);
    if (existing && !StreamClassFits(existing, className))
        Damage("已有名为 " + name + " 的组件，但它属于 " + existing->ClassName());

    if (FChecking) {
        // CheckReferences looks names up here, because components the read will make do not exist
        // during the walk.
        if (!name.empty()) FStreamComponents.emplace_back(name, cls);
        if (existing) {
            bool scratch = FScratch;
            ReadData(existing);
            FScratch = scratch;
            return existing;
        }
        // A child the read would make is tried out on a copy of its own.
        std::unique_ptr<TComponent> copy(CreateAs<TComponent>(cls, nullptr));
        copy->AfterCreate();
        // Loading as the component itself will be: values that only make
        // sense together, or that reach beyond the component (the root
        // look-and-feel a controller drives), are held until Loaded, which
        // a copy never gets.
        copy->Loading();
        bool scratch = FScratch;
        // Setters run on the copy, so a value they refuse shows before the real tree is changed.
        // The old flag comes back for the next sibling, which may be an existing component.
        FScratch = true;
        ReadData(copy.get());
        FScratch = scratch;
        return nullptr;
    }

    TComponent* child = existing;
    if (!child) {
        child = CreateAs<TComponent>(cls, FOwner);
        // From here on a failure frees the child through FCreated, so it is listed before any
        // further call that could raise.
        FCreated.push_back(child);
        child->AfterCreate();
    }
    child->Loading();
    FLoaded.push_back(child);
    if (!existing && !name.empty()) child->SetName(name);
    // The parent is set before the properties are read, as some of them exist only through it. An
    // existing child already under this parent is not added a second time.
    if (FParent && child->GetParentComponent() != FParent) child->SetParentComponent(FParent);
    child->ReadState(this);
    return child;
}

void TReader::ReadProperty(TPersistent* Instance)
{
    // Inside a collection's item, a name cut short still names the item.
    FPropName = FItemPath;
    String fullName = ReadName(false, true);
    std::vector<String> path = PathOf(fullName);
    FPropName = FItemPath.empty() ? fullName : FItemPath + "." + fullName;

    TPersistent* object = Instance;
    // Goes through all parts but the last: for "A.B.C" it moves to object A, then to B in it, and
    // C is the property looked up below.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const TPropInfo* info = GetPropInfo(object, path[i]);
        if (!info) Damage("没有这个属性");
        if (info->Kind != TPropKind::Object) Damage(path[i] + " 不是对象属性");
        object = dynamic_cast<TPersistent*>(info->GetObject(*object));
        if (!object && FChecking && FScratch) {
            // A copy the walk made stands outside the parent it is read
            // into, and some objects come only from that parent (a column's
            // data binding from its view): the read itself sees the path.
            SkipValue();
            return;
        }
        if (!object) Damage(path[i] + " 没有对象");
    }
    const TPropInfo* info = GetPropInfo(object, path.back());
    if (!info) {
        // A name that is not published may still be one the object defines itself; ReadDefined
        // raises when it is not.
        ReadDefined(object, path.back());
        return;
    }
    try {
        ReadPropValue(object, *info);
    } catch (const EReadError&) {
        throw;
    } catch (const Exception& E) {
        // A setter refusing what it is handed (a class name no class has)
        // refuses the stream like any damage, naming the property.
        Damage(E.Message);
    }
}

void TReader::Remember(TPersistent* Instance, const TPropInfo& Info)
{
    // What the property held before, put back should a later part of the
    // stream fail to read (a stream property's own reader refusing it). The
    // object is found again by its path from its component when it is put
    // back: a setter read later may have replaced it. Items of a collection
    // that is read are new ones and are not remembered.
    if (FItemDepth > 0 || !FComponent) return;
    TUndo undo;
    undo.Component = FComponent;
    // FPropName is the full dotted path from the component, which PutBack walks again.
    undo.Path = FPropName;
    undo.Kind = Info.Kind;
    switch (Info.Kind) {
    case TPropKind::Ord: undo.Ord = Info.GetOrd(*Instance); break;
    // The mask shares the Ord field; PutBack narrows it to 32 bits again.
    case TPropKind::Set: undo.Ord = Info.GetSet(*Instance); break;
    case TPropKind::Str: undo.Str = Info.GetStr(*Instance); break;
    case TPropKind::Float: undo.Float = Info.GetFloat(*Instance); break;
    // What is kept is a function that puts the old value back, not the value's bytes.
    case TPropKind::Value: undo.Value = Info.KeepValue(*Instance); break;
    case TPropKind::Object:
        // Objects that are not references belong to their holder and are never replaced by the
        // reader, so there is no pointer to keep.
        if (!Info.Reference) return;
        undo.Object = Info.GetObject(*Instance);
        break;
    }
    FUndo.push_back(std::move(undo));
}

// Adds a caller's own undo step to the same list as the property values, so it runs in its turn,
// last recorded first. The walk records none, since the read will make the same call again.
void TReader::OnRefused(std::function<void()> PutBack)
{
    if (FChecking || !PutBack) return;
    TUndo undo;
    undo.Proc = std::move(PutBack);
    FUndo.push_back(std::move(undo));
}

void TReader::PutBack(const TUndo& Undo)
{
    if (Undo.Proc) {
        Undo.Proc();
        return;
    }
    std::vector<String> path = PathOf(Undo.Path);
    TObject* object = Undo.Component;
    for (size_t i = 0; i + 1 < path.size() && object; ++i) {
        const TPropInfo* info = GetPropInfo(object, path[i]);
        object = info && info->Kind == TPropKind::Object ? info->GetObject(*object) : nullptr;
    }
    const TPropInfo* info = object ? GetPropInfo(object, path.back()) : nullptr;
    // An object on the path may have gone, or another may stand in its place; a property that no
    // longer matches is passed over rather than set wrongly.
    if (!info || info->Kind != Undo.Kind) return;
    switch (Undo.Kind) {
    case TPropKind::Ord: info->SetOrd(*object, Undo.Ord); break;
    case TPropKind::Set: info->SetSet(*object, static_cast<uint32_t>(Undo.Ord)); break;
    case TPropKind::Str: info->SetStr(*object, Undo.Str); break;
    case TPropKind::Float: info->SetFloat(*object, Undo.Float); break;
    case TPropKind::Value: Undo.Value(*object); break;
    case TPropKind::Object:
        if (info->Reference) info->SetObject(*object, Undo.Object);
        break;
    }
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo& Info)
{
    // There are three cases. In the walk over an existing component the value is parsed and
    // checked but not set; on a scratch copy it is set; in the read itself it is set after the old
    // value was remembered.
    bool set = !FChecking || FScratch;
    if (!FChecking) Remember(Instance, Info);
    TValueType next = NextValue();
    switch (Info.Kind) {
    case TPropKind::Ord:
        if (Info.OrdType == TOrdType::Boolean) {
            if (next != vaTrue && next != vaFalse) ExpectValue(next, "布尔值");
            bool value = ReadBoolean();
            if (set) Info.SetOrd(*Instance, value ? 1 : 0);
        } else if (Info.OrdType == TOrdType::Enumeration) {
            if (next != vaIdent) ExpectValue(next, "枚举值");
            String ident = ReadIdent();
            // Stays -1 when no name matches, so an unknown value is refused instead of becoming
            // the first of the enumeration. Names are compared without regard to case.
            int64_t value = -1;
            for (size_t i = 0; i < Info.Names->size(); ++i)
                if (SameText((*Info.Names)[i], ident)) value = static_cast<int64_t>(i);
            if (value < 0) Damage("没有枚举值 " + ident);
            if (set) Info.SetOrd(*Instance, value);
        } else {
            int64_t value = ReadInteger();
            if (set) Info.SetOrd(*Instance, value);
        }
        return;
    case TPropKind::Set: {
        if (next != vaSet) ExpectValue(next, "集合");
        ReadValue();
        uint32_t mask = 0;
        for (String member = ReadName(true); !member.empty(); member = ReadName(true)) {
            size_t i = 0;
            while (i < Info.Names->size() && !SameText((*Info.Names)[i], member)) ++i;
            // A member beyond the 32nd has no bit in the mask. With the names A, B and C, a stream
            // holding C and A gives 4 | 1 = 5.
            if (i >= Info.Names->size() || i >= 32) Damage("集合没有成员 " + member);
            mask |= uint32_t(1) << i;
        }
        if (set) Info.SetSet(*Instance, mask);
        return;
    }
    case TPropKind::Str: {
        String value = ReadString();
        if (set) Info.SetStr(*Instance, value);
        return;
    }
    case TPropKind::Float: {
        double value = ReadFloat();
        if (set) Info.SetFloat(*Instance, value);
        return;
    }
    case TPropKind::Value: {
        // One value of any kind, bounded by the walk like every other, and
        // handed over as its bytes.
        const int64_t start = FStream->GetPosition();
        if (next == vaNull)
            ReadValue();   // Null: a value here, not the end of a list
        else
            SkipValue();
        const int64_t end = FStream->GetPosition();
        // The bytes include the tag, as TWriter writes them from GetValue. Reading them again
        // leaves the stream at the end of the value, ready for the next name.
        String bytes(static_cast<size_t>(end - start), '\0');
        FStream->SetPosition(start);
        ReadBytes(bytes.data(), end - start);
        try {
            // Runs in both passes, so a bad value for an existing component is found in the walk,
            // where SetValue is not called.
            if (Info.CheckValue) Info.CheckValue(bytes);
            if (set) Info.SetValue(*Instance, bytes);
        } catch (const EReadError& E) {
            Damage(E.Message);
        }
        return;
    }
    case TPropKind::Object: {
        if (Info.Reference) {
            ReadReference(Instance, Info, next);
            return;
        }
        // Among owned objects only a collection can be the value itself. Other persistents are
        // reached through dotted names, one entry for each of their properties.
        auto* collection = dynamic_cast<TCollection*>(Info.GetObject(*Instance));
        if (!collection) Damage("不是集合属性");
        if (next != vaCollection) ExpectValue(next, "集合项");
        ReadCollection(collection);
        return;
    }
    }
}

void TReader::ReadReference(TPersistent* Instance, const TPropInfo& Info, TValueType Next)
{
    String name;
    if (Next == vaNil)
        ReadValue();
    else if (Next == vaIdent)
        name = ReadIdent();
    else
        ExpectValue(Next, "组件名");
    // The component named may stand further on in the stream, so the reference is only noted. The
    // reading place goes with it, since by the time it is set the reader's own fields have moved
    // on.
    TFixup fixup;
    fixup.Instance = Instance;
    fixup.Info = &Info;
    fixup.Name = name;
    fixup.Component = FComponent;
    fixup.ClassName = FClassName;
    fixup.Path = FPropName;
    fixup.ItemDepth = FItemDepth;
    FFixups.push_back(std::move(fixup));
}

TComponent* TReader::FindReferenced(const String& Name)
{
    // Components of this read come first, because GetChildOwner may have given them an owner other
    // than the root, where FindComponent on the root would miss them.
    for (TComponent* c : FLoaded)
        if (SameText(c->GetName(), Name)) return c;
    if (SameText(FRoot->GetName(), Name)) return FRoot;
    return FRoot->FindComponent(Name);
}

void TReader::CheckReferences()
{
    for (const TFixup& fixup : FFixups) {
        // A nil reference has nothing to be found. The loop uses only the text and the property
        // info of each note: Instance may be a scratch copy that is already freed.
        if (fixup.Name.empty()) continue;
        FClassName = fixup.ClassName;
        FPropName = fixup.Path;
        TClass found = nullptr;
        bool known = false;
        for (const auto& [name, cls] : FStreamComponents)
            if (SameText(name, fixup.Name)) {
                known = true;
                found = cls;
                break;
            }
        if (!known) {
            // A scratch root has no components of its own outside the stream, so the name is
            // unknown. An existing root may hold the target already, even when the stream does
            // not.
            TComponent* existing = FScratch ? nullptr : FindReferenced(fixup.Name);
            if (!existing) Damage("没有名为 " + fixup.Name + " 的组件");
            try {
                found = existing->ClassType();
            } catch (const EInvalidOperation&) {
                found = nullptr;   // its setter still refuses a component of the wrong class
            }
        }
        // Only a class known on both sides can be compared; otherwise the decision is left to the
        // setter.
        if (found && fixup.Info->RefClass && !found->InheritsFrom(fixup.Info->RefClass))
            Damage("组件 " + fixup.Name + " 不是 " + fixup.Info->RefClass->ClassName() + " 类");
    }
    // The read collects its own notes from the start; those of the walk would lead to copies that
    // no longer exist.
    FFixups.clear();
    FStreamComponents.clear();
}

void TReader::SetReferences()
{
    std::vector<TFixup> fixups = std::move(FFixups);
    FFixups.clear();
    for (const TFixup& fixup : fixups) {
        FClassName = fixup.ClassName;
        FPropName = fixup.Path;
        // Component, path and item depth are put back as they were at the property, because
        // Remember takes all three from the reader's fields.
        FComponent = fixup.Component;
        FItemDepth = fixup.ItemDepth;
        TComponent* target = fixup.Name.empty() ? nullptr : FindReferenced(fixup.Name);
        if (!fixup.Name.empty() && !target) Damage("没有名为 " + fixup.Name + " 的组件");
        Remember(fixup.Instance, *fixup.Info);
        try {
            fixup.Info->SetObject(*fixup.Instance, target);
        } catch (const EPropertyError&) {
            Damage("组件 " + fixup.Name + " 的类不符");
        } catch (const EReadError&) {
            throw;
        } catch (const Exception& E) {
            Damage(E.Message);
        }
    }
    FComponent = nullptr;
    FItemDepth = 0;
}

void TReader::AfterRead(std::function<void()> Proc)
{
    // The walk sets nothing, so it leaves nothing to do afterwards.
    if (FChecking || !Proc) return;
    FAfterRead.push_back({std::move(Proc), FClassName, FPropName});
}

void TReader::RunAfterRead()
{
    std::vector<TAfterRead> pending = std::move(FAfterRead);
    FAfterRead.clear();
    for (const TAfterRead& after : pending) {
        FClassName = after.ClassName;
        FPropName = after.Path;
        try {
            after.Proc();
        } catch (const EReadError& E) {
            // An error that came through Damage already names its place and passes unchanged;
            // other read errors get the class and property noted by AfterRead.
            if (E.Message.rfind("组件流损坏", 0) == 0) throw;
            Damage(E.Message);
        }
    }
}

void TReader::ReadCollection(TCollection* Value)
{
    TValueType v = ReadValue();
    if (v != vaCollection) ExpectValue(v, "集合项");
    ReadItems(Value);
}

void TReader::ReadItems(TCollection* Value)
{
    Enter();
    ++FItemDepth;
    struct TItemsLeft {
        int& Depth;
        // Works through a reference to FItemDepth, so the count goes down on every way out,
        // exceptions included. While it is above zero Remember records nothing.
        ~TItemsLeft() { --Depth; }
    } left{FItemDepth};
    // Reading the item's properties overwrites FPropName, so the collection's own path is kept for
    // building item paths and for messages between items.
    String propName = FPropName;
    // An item's properties are named by the collection's path and the
    // item's place: "Summary.FooterSummaryItems[1].Kind".
    struct TItemPathLeft {
        String& Path;
        String Saved;
        ~TItemPathLeft() { Path = Saved; }
    } pathLeft{FItemPath, FItemPath};
    int index = 0;
    auto enterItem = [&] { FItemPath = propName + "[" + IntToStr(index++) + "]"; };
    if (FChecking && !FScratch) {
        // Each item is tried out on a free item of the collection's class.
        TClass itemClass = Value->GetItemClass();
        while (!EndOfList()) {
            if (!itemClass || !itemClass->CanCreate()) Damage("集合不能添加项");
            // The trial item is never in the collection, so the existing items stay as they are.
            // It is freed at the end of each round, after its properties have been tried on it.
            std::unique_ptr<TCollectionItem> item(Value->CreateTrialItem());
            bool scratch = FScratch;
            FScratch = true;
            enterItem();
            ReadListBegin();
            while (!EndOfNames()) ReadProperty(item.get());
            ReadListEnd();
            FScratch = scratch;
            FPropName = propName;
        }
        ReadListEnd();
        Leave();
        return;
    }
    // A stream that holds the collection twice frees the items read first:
    // the references they still wait for go with them. (The walk's own
    // items, freed as it goes, are never looked at: it sets no reference.)
    if (!FChecking)
        FFixups.erase(std::remove_if(FFixups.begin(), FFixups.end(),
                                 [Value](const TFixup& F) {
                                     TPersistent* p = F.Instance;
                                     // Follows the owners upwards from the object that waits for
                                     // the reference; meeting this collection means it sits in an
                                     // item about to be freed. The depth limit ends the search
                                     // even if owners should form a ring.
                                     for (int depth = 0; p && depth <= kMaxNesting; ++depth, p = p->GetOwner())
                                         if (p == Value) return true;
                                     return false;
                                 }),
                  FFixups.end());
    // Holds back Update while items are cleared, added and filled. EndUpdate is called on failure
    // too, so the count stays balanced.
    Value->BeginUpdate();
    try {
        // The stream's items replace those present. The walk gets here only for a collection on a
        // scratch copy; others took the branch above.
        Value->Clear();
        while (!EndOfList()) {
            if (!Value->GetItemClass() || !Value->GetItemClass()->CanCreate()) Damage("集合不能添加项");
            TCollectionItem* item = Value->Add();
            enterItem();
            ReadListBegin();
            while (!EndOfNames()) ReadProperty(item);
            ReadListEnd();
            FPropName = propName;
        }
        ReadListEnd();
    } catch (...) {
        Value->EndUpdate();
        throw;
    }
    Value->EndUpdate();
    Leave();
}

void TReader::ReadDefined(TPersistent* Instance, const String& Name)
{
    // DefineProperties offers every property the object knows by calling DefineProperty or its
    // relatives on this reader. FDefining tells them which name is wanted, and FDefined reports
    // whether one of them took it.
    FDefining = Name;
    FDefined = false;
    Instance->DefineProperties(this);
    FDefining.clear();
    if (!FDefined) Damage("没有这个属性");
}

void TReader::DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc&, bool)
{
    // The first offer with the right name reads the value; later ones are ignored, as the value is
    // already consumed.
    if (FDefined || FDefining.empty() || !SameText(Name, FDefining) || !ReadData) return;
    FDefined = true;
    if (FChecking) {
        // The walk checks only the form of the value, because ReadData would change the object.
        SkipValue();
        return;
    }
    ReadDefinedValue(ReadData);
}

// Unlike DefineProperty this runs ReadData in the walk as well, so ReadData is called twice for
// one stream and must itself hold back changes the first time.
void TReader::DefineTriedProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                                  bool HasData)
{
    if (!FChecking) {
        DefineProperty(Name, ReadData, WriteData, HasData);
        return;
    }
    if (FDefined || FDefining.empty() || !SameText(Name, FDefining) || !ReadData) return;
    FDefined = true;
    ReadDefinedValue(ReadData);
}

void TReader::ReadDefinedValue(const TReaderProc& ReadData)
{
    int64_t start = FStream->GetPosition();
    // The value is first stepped over, which checks its form and finds its end, and only then
    // handed to ReadData.
    SkipValue();
    int64_t end = FStream->GetPosition();
    FStream->SetPosition(start);
    try {
        ReadData(this);
    } catch (const EReadError& E) {
        if (E.Message.rfind("组件流损坏", 0) == 0) throw;
        Damage(E.Message);
    }
    // ReadData has to stop exactly at the end found before. If it read less or more, the next
    // property name would be taken from the middle of some value.
    if (FStream->GetPosition() != end) Damage("属性的值没有按它的长度读完");
}

void TReader::DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc&, bool,
                                   const TStreamProc& CheckData)
{
    if (FDefined || FDefining.empty() || !SameText(Name, FDefining) || !ReadData) return;
    FDefined = true;
    TValueType v = ReadValue();
    if (v != vaBinary) ExpectValue(v, "二进制数据");
    int32_t n;
    ReadBytes(&n, 4);
    // Checked before the buffer is made, so a damaged length cannot ask for more memory than the
    // stream can fill.
    if (n < 0 || n > Left()) Damage("二进制数据超出流的末尾");
    // Without a check of its own the walk can judge only the length and passes over the bytes.
    if (FChecking && !CheckData) {
        FStream->Seek(n, soCurrent);
        return;
    }
    TMemoryStream bytes;
    // The handler gets a copy holding just its own bytes, so it cannot run into the next property,
    // and however much it reads, the main stream already stands after the value.
    bytes.SetSize(n);
    ReadBytes(bytes.GetMemory(), n);
    bytes.SetPosition(0);
    if (FChecking) {
        try {
            CheckData(&bytes);
        } catch (const EReadError& E) {
            Damage(E.Message);
        }
        return;
    }
    // The owner's reader of the bytes refuses them in its own words; the
    // refusal says which property of which class held them.
    try {
        ReadData(&bytes);
    } catch (const EReadError& E) {
        Damage(E.Message);
    }
}
