// What every engine object shares: error reporting, value conversions, the
// Properties collections and field objects.

#include "platform/daoengine/DaoObjects.h"

#include "platform/rtl/IntCast.h"

namespace daoauto {

// ---- errors -----------------------------------------------------------------------------

namespace {
// The low 16 bits of the engine's number go under 0x800A0000: error 3265 (0x0CC1) leaves as
// 0x800A0CC1, a negative 32-bit code. Anything above 65535 in the number is cut off by the mask.
EOleException ToOle(const jet::ErrorRecord& r)
{
    // The engine's errors travel as automation errors of its own facility.
    const int32_t code = static_cast<int32_t>(0x800A0000u | static_cast<uint32_t>(r.Number & 0xFFFF));
    return EOleException(r.Description, code, r.Source, r.HelpFile, r.HelpContext);
}
}  // namespace

// Only jet::EngineError is translated; an exception of another type passes through as it was
// thrown, so a caller on the automation side still sees it unchanged.
Variant TDaoObject::Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value)
{
    try {
        return TAutoObject::Invoke(Name, Kind, Args, Value);
    } catch (const jet::EngineError& e) {
        throw ToOle(e.Record());
    }
}

Variant TDaoObject::InvokeName(const TDispatchName& Name, TDispatchKind Kind, TDispatchArgs& Args,
                               const Variant& Value)
{
    try {
        return TAutoObject::InvokeName(Name, Kind, Args, Value);
    } catch (const jet::EngineError& e) {
        throw ToOle(e.Record());
    }
}

// A member run straight failed: the same as InvokeName above.
void TDaoObject::RethrowFailure()
{
    // The bare throw picks up the exception now being handled, so this may be called only from
    // inside a catch block; with none active the program terminates. An exception that is not an
    // EngineError leaves again untouched.
    try {
        throw;
    } catch (const jet::EngineError& e) {
        throw ToOle(e.Record());
    }
}

// The error carries this object's Source and goes through the log in the shared State. Callers
// write no return after this call, so it must not come back: ItemIndex, for one, would go on with
// a key it has just refused.
void TDaoObject::Fail(int Number, const std::vector<std::string>& Names) const
{
    jet::Raise(&State->Log, Number, Source, Names);
}

// ---- values -----------------------------------------------------------------------------

jet::Value ToValue(const Variant& V)
{
    const Variant& v = V.Target();
    // Null and Empty end as the same default value, so the difference between them is lost once a
    // value has been through here.
    if (VarIsNull(v) || VarIsEmpty(v)) return jet::Value();
    // Arrays are tested before the switch because varTypeMask strips the array flag: a byte array
    // would otherwise be taken for a single varByte.
    if (VarIsArray(v)) return jet::Value::MakeBlob(VarArrayToBytes(v));
    switch (VarType(v) & varTypeMask) {
    // True is stored as -1, as in Basic, not as 1. FromValue accepts any non-zero number as True,
    // so both forms read back alike.
    case varBoolean: return jet::Value::MakeInt(v.AsBoolean() ? -1 : 0);
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
        return jet::Value::MakeInt(v.AsInt64());
    // A date travels as its count of days with the time as the fraction: noon on 1 January 1900 is
    // 2.5. FromValue turns it back into a date only when the column's type says so.
    case varSingle: case varDouble: case varCurrency: case varDate:
        return jet::Value::MakeReal(v.AsDouble());
    default:
        return jet::Value::MakeText(v.AsString());
    }
}

// The column's type, not the kind the value is stored in, picks the type of the result. The order
// of the tests matters: Null first, then text and binary columns, and only what is left is treated
// as a number.
Variant FromValue(const jet::Value& V, int FieldType)
{
    using jet::Value;
    if (V.IsNull()) return Null();
    if (jet::IsTextType(FieldType)) {
        // A number held in a text column is handed out in its written form, so the integer 5
        // becomes the string "5".
        if (V.kind == Value::Int) return Variant(String(std::to_string(V.i)));
        if (V.kind == Value::Real) return Variant(String(jet::FormatNumber(V.d)));
        return Variant(V.s);
    }
    if (jet::IsBinaryType(FieldType)) return VarArrayFromBytes(V.s);
    double d = V.AsReal();
    // For a text the number is parsed into d: "12" in a dbLong column comes out as the integer 12,
    // while "abc" is returned as the string it is rather than raising an error.
    if (V.kind == Value::Text && !jet::ParseNumber(V.s, d)) return Variant(V.s);   // a text in a number column
    if (V.kind == Value::Blob) return VarArrayFromBytes(V.s);
    // Each case narrows to the width the column declares, so that a caller asking for the
    // variant's type sees a 16-bit integer for dbInteger and a 32-bit one for dbLong. Types not
    // listed are given as a double.
    switch (FieldType) {
    case jet::dbBoolean: return Variant(d != 0);
    case jet::dbByte: return Variant(static_cast<unsigned char>(TruncToInt32(d)));
    case jet::dbInteger: return Variant(static_cast<short>(TruncToInt32(d)));
    case jet::dbLong: return Variant(TruncToInt32(d));
    case jet::dbBigInt: return Variant(static_cast<long long>(TruncToInt64(d)));
    case jet::dbCurrency: return Variant(Currency::FromDouble(d));
    case jet::dbSingle: return Variant(static_cast<float>(d));
    case jet::dbDate: case jet::dbTime: case jet::dbTimeStamp: return VarFromDateTime(d);
    default: return Variant(d);
    }
}

// The bytes are written lowest first whatever the machine's own order: 258 (0x102) gives 2, 1, 0,
// 0. The shift is done unsigned so that a negative bookmark keeps its bit pattern, which
// BookmarkFrom restores.
String BookmarkBytes(int32_t Bookmark)
{
    String bytes(4, '\0');
    for (int k = 0; k < 4; ++k) bytes[static_cast<size_t>(k)] = static_cast<char>((static_cast<uint32_t>(Bookmark) >> (8 * k)) & 0xFF);
    return bytes;
}

Variant BookmarkVariant(int32_t Bookmark)
{
    return VarArrayFromBytes(BookmarkBytes(Bookmark));
}

// The reverse of BookmarkVariant, which also takes a plain number as the bookmark itself.
int32_t BookmarkFrom(const Variant& V)
{
    const Variant& v = V.Target();
    if (!VarIsArray(v)) return v.AsInteger();
    const String bytes = VarArrayToBytes(v);
    uint32_t r = 0;
    // An array shorter than four bytes is read as though its missing high bytes were zero, and
    // bytes past the fourth are ignored. Without the unsigned char cast a byte of 0xFF could be
    // sign-extended and set all the bits above it.
    for (size_t k = 0; k < 4 && k < bytes.size(); ++k) r |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[k])) << (8 * k);
    return static_cast<int32_t>(r);
}

// An argument that was left out and one passed as Null or Empty are treated alike: each gives
// Default.
int IntArg(const TDispatchArgs& Args, int Index, int Default)
{
    if (!Args.Has(Index)) return Default;
    const Variant& v = Args[Index];
    if (VarIsNull(v) || VarIsEmpty(v)) return Default;
    return v.AsInteger();
}

// Turns a collection key into a zero-based position. A string is looked up as a name even when it
// looks like a number, so "0" does not mean the first item; any other key is converted to an
// integer.
int ItemIndex(const TDaoObject& Owner, const Variant& Key, const std::vector<String>& Names)
{
    const Variant& k = Key.Target();
    if (VarIsStr(k)) {
        const String name = k.AsString();
        // The search runs from the front, so of two items with matching names the earlier one is
        // found.
        for (size_t i = 0; i < Names.size(); ++i) if (jet::SameName(Names[i], name)) return static_cast<int>(i);
        Owner.Fail(jet::errItemNotFound);
    }
    const int i = k.AsInteger();
    // Callers cast the result to size_t and index with it unchecked, so a negative position has to
    // be refused here as well as one past the end.
    if (i < 0 || i >= static_cast<int>(Names.size())) Owner.Fail(jet::errItemNotFound);
    return i;
}

// ---- Properties -------------------------------------------------------------------------

namespace {

// A read-only property with its own copy of the item: no member has a setter, and the value stays
// as it was when the list was built.
class TProperty : public TDaoClass<TProperty> {
public:
    TProperty(StatePtr S, PropertyItem I) : TAutoClass(std::move(S), "DAO.Property"), Item(std::move(I)) {}
    static void DefineMembers(TDispatchMembers<TProperty> M)
    {
        M.Property("Name", [](TProperty& P) { return P.Item.Name; });
        M.Property("Value", [](TProperty& P) { return P.Item.Value; });
        M.Property("Type", [](TProperty& P) { return P.Item.Type; });
        M.Property("Inherited", [](TProperty&) { return false; });
    }
    PropertyItem Item;
};

// A list fixed when it is constructed. Later changes to the object it describes do not show in it;
// they appear when that object's Properties is read again and a new list is made.
class TProperties : public TDaoClass<TProperties> {
public:
    TProperties(StatePtr S, std::vector<PropertyItem> I) : TAutoClass(std::move(S), "DAO.Properties"), Items(std::move(I)) {}
    static void DefineMembers(TDispatchMembers<TProperties> M)
    {
        M.Property("Count", [](TProperties& P) { return static_cast<int>(P.Items.size()); });
        M.Method("Item", [](TProperties& P, TDispatchArgs& A) -> Variant {
            std::vector<String> names;
            for (const auto& i : P.Items) names.push_back(i.Name);
            const int k = ItemIndex(P, A[0], names);
            // A new object is made at each request, so asking twice for one item gives two
            // objects. Each has its own copy of the item and can outlive the collection.
            return Variant(std::make_shared<TProperty>(P.State, P.Items[static_cast<size_t>(k)]));
        });
        // The list has no source to be read from again, so refreshing leaves it as it is.
        M.Method("Refresh", [](TProperties&) {});
        M.Method("Append", [](TProperties& P, TDispatchArgs&) { P.NotSupported(); });
        M.Method("Delete", [](TProperties& P, TDispatchArgs&) { P.NotSupported(); });
    }
    std::vector<PropertyItem> Items;
};

class TEmptyCollection : public TDaoClass<TEmptyCollection> {
public:
    using TAutoClass::TAutoClass;
    static void DefineMembers(TDispatchMembers<TEmptyCollection> M)
    {
        M.Property("Count", [](TEmptyCollection&) { return 0; });
        // With no items, whatever key is given fails as not found; the lambda has no return
        // because Fail must not come back.
        M.Method("Item", [](TEmptyCollection& C, TDispatchArgs&) -> Variant { C.Fail(jet::errItemNotFound); });
        M.Method("Refresh", [](TEmptyCollection&) {});
    }
};

}  // namespace

std::shared_ptr<IDispatchObject> MakeProperties(const StatePtr& S, std::vector<PropertyItem> Items)
{
    return std::make_shared<TProperties>(S, std::move(Items));
}

// Source is passed in, unlike for the other collections here, so that an error raised by Item
// names the collection this one stands for.
std::shared_ptr<IDispatchObject> MakeEmptyCollection(const StatePtr& S, const String& Source)
{
    return std::make_shared<TEmptyCollection>(S, Source);
}

// ---- definition fields ------------------------------------------------------------------

namespace {

// The members a field shows from its definition, for both kinds of field.
class TFieldBase : public TDaoClass<TFieldBase> {
public:
    TFieldBase(StatePtr S) : TAutoClass(std::move(S), "DAO.Field") {}
    // The members below read through these virtuals, so one table serves both kinds of field: one
    // answers from its own copy of a definition, the other from the recordset.
    virtual const jet::FieldDef& Def() const = 0;
    virtual int Ordinal() const = 0;
    virtual String SourceTable() const = 0;
    virtual String SourceField() const { return Def().name; }
    // Definition fields keep this answer; recordset fields override it with a flag from their
    // attributes.
    virtual bool Updatable() const { return false; }

    static void DefineMembers(TDispatchMembers<TFieldBase> M)
    {
        M.Property("Name", [](TFieldBase& F) { return String(F.Def().name); });
        M.Property("Type", [](TFieldBase& F) { return static_cast<short>(F.Def().type); });
        M.Property("Size", [](TFieldBase& F) { return F.Def().size; });
        M.Property("Attributes", [](TFieldBase& F) { return F.Def().attributes; });
        M.Property("Required", [](TFieldBase& F) { return F.Def().required; });
        M.Property("AllowZeroLength", [](TFieldBase& F) { return F.Def().allowZeroLength; });
        M.Property("DefaultValue", [](TFieldBase& F) { return String(F.Def().defaultValue); });
        M.Property("OrdinalPosition", [](TFieldBase& F) { return static_cast<short>(F.Ordinal()); });
        M.Property("SourceTable", [](TFieldBase& F) { return F.SourceTable(); });
        M.Property("SourceField", [](TFieldBase& F) { return F.SourceField(); });
        M.Property("DataUpdatable", [](TFieldBase& F) { return F.Updatable(); });
        M.Property("ValidationRule", [](TFieldBase&) { return String(); });
        M.Property("ValidationText", [](TFieldBase&) { return String(); });
        M.Property("CollatingOrder", [](TFieldBase&) { return static_cast<int>(jet::dbSortChineseSimplified); });
        // The list is built afresh at each read, so it reflects the definition as it stands at
        // that moment.
        M.Property("Properties", [](TFieldBase& F) { return MakeProperties(F.State, F.PropertyItems()); });
    }

    // Describes the definition alone, without reading a row: Value is listed as Null and carries
    // the column's type. The types given here are what each TProperty reports as its Type.
    std::vector<PropertyItem> PropertyItems() const
    {
        const jet::FieldDef& d = Def();
        std::vector<PropertyItem> p = {
            {"Value", Null(), d.type}, {"Attributes", d.attributes, jet::dbLong},
            {"CollatingOrder", static_cast<int>(jet::dbSortChineseSimplified), jet::dbLong},
            {"Type", static_cast<short>(d.type), jet::dbInteger}, {"Name", String(d.name), jet::dbText},
            {"OrdinalPosition", static_cast<short>(Ordinal()), jet::dbInteger}, {"Size", d.size, jet::dbLong},
            {"SourceField", SourceField(), jet::dbText}, {"SourceTable", SourceTable(), jet::dbText},
            {"DataUpdatable", Updatable(), jet::dbBoolean}, {"DefaultValue", String(d.defaultValue), jet::dbText},
            {"ValidationRule", String(), jet::dbText}, {"ValidationText", String(), jet::dbText},
            {"Required", d.required, jet::dbBoolean}, {"AllowZeroLength", d.allowZeroLength, jet::dbBoolean},
        };
        // Format and Caption are listed only when they are set, so asking for either by name on a
        // field without one fails as not found, and Count varies from 15 to 17.
        if (!d.format.empty()) p.push_back({"Format", String(d.format), jet::dbText});
        if (!d.caption.empty()) p.push_back({"Caption", String(d.caption), jet::dbText});
        return p;
    }
};

// Owns a copy of the definition, which the setters below change in place. The object it was copied
// from is not affected.
class TDefinitionField : public TDaoClass<TDefinitionField, TFieldBase> {
public:
    TDefinitionField(StatePtr S, jet::FieldDef D, int O, String T)
        : TAutoClass(std::move(S)), Definition(std::move(D)), Position(O), Table(std::move(T)) {}
    const jet::FieldDef& Def() const override { return Definition; }
    int Ordinal() const override { return Position; }
    String SourceTable() const override { return Table; }

    static void DefineMembers(TDispatchMembers<TDefinitionField> M)
    {
        // The base members come first, since Name, Attributes, Type and Size are defined again
        // below with setters; the later, writable definitions are meant to stand in place of the
        // read-only ones.
        TFieldBase::DefineMembers(M.As<TFieldBase>());
        // A field not yet appended anywhere can still be described.
        M.Property("Name", [](TDefinitionField& F) { return String(F.Definition.name); },
                   [](TDefinitionField& F, const Variant& V) { F.Definition.name = V.AsString(); });
        M.Property("Attributes", [](TDefinitionField& F) { return F.Definition.attributes; },
                   [](TDefinitionField& F, const Variant& V) { F.Definition.attributes = V.AsInteger(); });
        M.Property("Type", [](TDefinitionField& F) { return static_cast<short>(F.Definition.type); },
                   [](TDefinitionField& F, const Variant& V) { F.Definition.type = V.AsInteger(); });
        M.Property("Size", [](TDefinitionField& F) { return F.Definition.size; },
                   [](TDefinitionField& F, const Variant& V) { F.Definition.size = V.AsInteger(); });
        // A definition has no row behind it, so reading its value is an error rather than Null.
        M.Property("Value", [](TDefinitionField& F) -> Variant { F.Fail(jet::errInvalidOperation); });
    }

    jet::FieldDef Definition;
    int Position;
    String Table;
};

}  // namespace

std::shared_ptr<IDispatchObject> MakeDefinitionField(const StatePtr& S, const jet::FieldDef& Def, int Ordinal,
                                                     const String& Table)
{
    return std::make_shared<TDefinitionField>(S, Def, Ordinal, Table);
}

// Gives nullptr for anything but a definition field, a field of a recordset included. The pointer
// leads into the field object itself: it shows later changes made through the setters and is valid
// only while that object lives.
const jet::FieldDef* DefinitionOf(const Variant& Field)
{
    const Variant& v = Field.Target();
    if (VarType(v) != varDispatch) return nullptr;
    auto* f = dynamic_cast<TDefinitionField*>(v.AsDispatch().get());
    return f ? &f->Definition : nullptr;
}

// ---- recordset fields -------------------------------------------------------------------

namespace {

// Holds no value of its own, just the shared recordset and a position. A field object that a
// caller keeps therefore answers with what the recordset holds at the time of each read, and keeps
// the recordset alive.
class TRecordsetField : public TDaoClass<TRecordsetField, TFieldBase> {
public:
    TRecordsetField(StatePtr S, std::shared_ptr<jet::Recordset> R, int I)
        : TAutoClass(std::move(S)), Rs(std::move(R)), Index(I) {}
    const jet::FieldDef& Def() const override { return Rs->Field(Index).def; }
    int Ordinal() const override { return Index; }
    String SourceTable() const override { return Rs->Field(Index).sourceTable; }
    String SourceField() const override { return Rs->Field(Index).sourceField; }
    bool Updatable() const override { return (Def().attributes & jet::dbUpdatableField) != 0; }

    static void DefineMembers(TDispatchMembers<TRecordsetField> M)
    {
        TFieldBase::DefineMembers(M.As<TFieldBase>());
        // Reading converts by the column's type, but writing converts by the variant's own type
        // alone: a string assigned to a number column reaches SetValue as text.
        M.Property("Value",
                   [](TRecordsetField& F) { return FromValue(F.Rs->ValueRef(F.Index), F.Def().type); },
                   [](TRecordsetField& F, const Variant& V) { F.Rs->SetValue(F.Index, ToValue(V)); });
        M.Property("FieldSize", [](TRecordsetField& F) { return static_cast<int>(F.Rs->FieldSize(F.Index)); });
        M.Method("GetChunk", [](TRecordsetField& F, TDispatchArgs& A) -> Variant {
            const jet::Value v = F.Rs->GetValue(F.Index);
            const size_t offset = static_cast<size_t>(A[0].AsInteger());
            const size_t count = static_cast<size_t>(A[1].AsInteger());
            // Offset and count are in bytes. With 10 bytes stored, offset 8 and count 5 give the
            // last 2, and offset 10 or more gives an empty part, which tells a reading loop to
            // stop. The test is needed because substr throws for an offset past the end.
            const String part = offset < v.s.size() ? v.s.substr(offset, count) : String();
            return jet::IsBinaryType(F.Def().type) ? VarArrayFromBytes(part) : Variant(part);
        });
        // Reads the whole value, lengthens it and writes it all back, so each call costs as much
        // as the value is long by then.
        M.Method("AppendChunk", [](TRecordsetField& F, TDispatchArgs& A) {
            jet::Value v = F.Rs->GetValue(F.Index);
            const jet::Value more = ToValue(A[0]);
            v.s += more.s;
            // The kind is set from the column because the value read may have been Null, which
            // would otherwise keep its old kind despite the bytes just added.
            v.kind = jet::IsBinaryType(F.Def().type) ? jet::Value::Blob : jet::Value::Text;
            F.Rs->SetValue(F.Index, v);
        });
    }

    std::shared_ptr<jet::Recordset> Rs;
    int Index;
};

// Hands out one field object per position and keeps it, so repeated requests for a column, by name
// or by number, give the same object.
class TRecordsetFields : public TDaoClass<TRecordsetFields> {
public:
    TRecordsetFields(StatePtr S, std::shared_ptr<jet::Recordset> R) : TAutoClass(std::move(S), "DAO.Fields"), Rs(std::move(R)) {}
    static void DefineMembers(TDispatchMembers<TRecordsetFields> M)
    {
        M.Property("Count", [](TRecordsetFields& F) { return static_cast<short>(F.Rs->FieldCount()); });
        M.Method("Item", [](TRecordsetFields& F, TDispatchArgs& A) -> Variant {
            const Variant& key = A[0];
            int i;
            if (VarIsStr(key)) {
                i = F.Rs->FieldIndex(key.AsString());
                if (i < 0) F.Fail(jet::errItemNotFound);
            } else {
                i = key.AsInteger();
                if (i < 0 || i >= F.Rs->FieldCount()) F.Fail(jet::errItemNotFound);
            }
            // The cache starts empty and is sized at the first request. When the number of fields
            // has changed, all its slots are dropped; objects that callers still hold live on
            // through their shared pointers.
            if (F.Cache.size() != static_cast<size_t>(F.Rs->FieldCount())) F.Cache.assign(static_cast<size_t>(F.Rs->FieldCount()), nullptr);
            auto& slot = F.Cache[static_cast<size_t>(i)];
            // A field is made when it is first asked for. It refers to the recordset and not to
            // this collection, so the cache creates no ownership cycle.
            if (!slot) slot = std::make_shared<TRecordsetField>(F.State, F.Rs, i);
            return Variant(slot);
        });
        M.Method("Refresh", [](TRecordsetFields&) {});
        M.Method("Append", [](TRecordsetFields& F, TDispatchArgs&) { F.NotSupported(); });
        M.Method("Delete", [](TRecordsetFields& F, TDispatchArgs&) { F.NotSupported(); });
    }
    std::shared_ptr<jet::Recordset> Rs;
    std::vector<std::shared_ptr<TRecordsetField>> Cache;
};

}  // namespace

std::shared_ptr<IDispatchObject> MakeRecordsetFields(const StatePtr& S, std::shared_ptr<jet::Recordset> Rs)
{
    return std::make_shared<TRecordsetFields>(S, std::move(Rs));
}

}  // namespace daoauto
