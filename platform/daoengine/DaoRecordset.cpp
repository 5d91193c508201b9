// The Recordset object.

#include "platform/daoengine/DaoObjects.h"

#include <algorithm>

#include <sqlite3.h>

#include "platform/ole/VariantPack.h"
#include "platform/rtl/IntCast.h"

namespace daoauto {

namespace {

bool GReadRuns = true;

// Where GetRows' values go: variants in an array, or cells of a packed run
// (GetRowsPacked). The usual kinds are made straight from what the engine
// holds; every other value as FromValue makes it, so both answers always
// hold the same values.
struct TRsVariantsOut {
    std::vector<Variant>& Values;

    size_t Mark() const { return Values.size(); }
    void Rewind(size_t M) { Values.resize(M); }
    void Null() { Values.push_back(::Null()); }
    void Text(const char* P, size_t N) { Values.emplace_back(String(P, N)); }
    void Double(double D) { Values.emplace_back(D); }
    void Integer(int I) { Values.emplace_back(I); }
    void Other(const jet::Value& V, int Type) { Values.push_back(FromValue(V, Type)); }
};

struct TRsPackedOut {
    TVarPacker& Packer;

    size_t Mark() const { return Packer.Count(); }
    void Rewind(size_t M) { Packer.Truncate(M); }
    void Null() { Packer.Null(); }
    void Text(const char* P, size_t N) { Packer.Text(P, N); }
    void Double(double D) { Packer.Double(D); }
    void Integer(int I) { Packer.Integer(I); }
    void Other(const jet::Value& V, int Type) { Packer.Value(FromValue(V, Type)); }
};

// A stored value of a field of FieldType, as FromValue answers it.
template <typename TOut>
void RsPutValue(TOut& Out, const jet::Value& V, int FieldType)
{
    using jet::Value;
    if (V.kind == Value::Text && jet::IsTextType(FieldType)) Out.Text(V.s.data(), V.s.size());
    else if (V.kind == Value::Real && FieldType == jet::dbDouble) Out.Double(V.d);
    else if (V.kind == Value::Int && FieldType == jet::dbLong) Out.Integer(TruncToInt32(V.AsReal()));
    else Out.Other(V, FieldType);
}

// The storage class whose values of a field of FieldType RsPutValue puts
// straight from the statement's column (0 for none).
int RsDirectKind(int FieldType)
{
    if (jet::IsTextType(FieldType)) return SQLITE_TEXT;
    if (FieldType == jet::dbDouble) return SQLITE_FLOAT;
    if (FieldType == jet::dbLong) return SQLITE_INTEGER;
    return 0;
}

// Takes the rows a run reads: field i of the row is column i + 1 of the
// statement. A null, and a value of its field's direct kind, are put as the
// column holds them; every other value goes through the stored value, as a
// row read would take it. With Bookmarks, the row's bookmark (its key, column
// 0) follows its fields.
template <typename TOut>
class TRsRunSink final : public jet::RowSink {
public:
    TRsRunSink(TOut& Out, const std::vector<int>& Types, bool Bookmarks)
        : FOut(Out), FTypes(Types), FBookmarks(Bookmarks)
    {
        FKinds.reserve(Types.size());
        for (int type : Types) FKinds.push_back(RsDirectKind(type));
    }
    void Take(const jet::Statement& St, int64_t Key) override
    {
        sqlite3_stmt* st = St.get();
        const size_t n = FTypes.size();
        const int* kinds = FKinds.data();
        for (size_t i = 0; i < n; ++i) {
            const int column = static_cast<int>(i + 1);
            sqlite3_value* c = sqlite3_column_value(st, column);
            const int kind = sqlite3_value_type(c);
            if (kind == kinds[i]) {
                if (kind == SQLITE_TEXT) {
                    // The text, then its length in that form.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(c));
                    FOut.Text(text, static_cast<size_t>(sqlite3_value_bytes(c)));
                    continue;
                }
                if (kind == SQLITE_FLOAT) {
                    FOut.Double(sqlite3_value_double(c));
                    continue;
                }
                if (kind == SQLITE_INTEGER) {
                    FOut.Integer(TruncToInt32(static_cast<double>(sqlite3_value_int64(c))));
                    continue;
                }
            }
            if (kind == SQLITE_NULL) {
                FOut.Null();
                continue;
            }
            St.ColumnInto(column, FScratch);
            RsPutValue(FOut, FScratch, FTypes[i]);
        }
        if (FBookmarks) FOut.Integer(static_cast<int32_t>(Key));
    }

private:
    TOut& FOut;
    const std::vector<int>& FTypes;
    const bool FBookmarks;
    std::vector<int> FKinds;
    jet::Value FScratch;
};

class TRecordsetObject : public TDaoClass<TRecordsetObject> {
public:
    TRecordsetObject(StatePtr S, std::shared_ptr<jet::Recordset> R) : TAutoClass(std::move(S), "DAO.Recordset"), Rs(std::move(R)) {}

    static void DefineMembers(TDispatchMembers<TRecordsetObject> M)
    {
        using R = TRecordsetObject;
        M.Property("BOF", [](R& r) { r.Open(); return r.Rs->BOF(); });
        M.Property("EOF", [](R& r) { r.Open(); return r.Rs->EOF_(); });
        M.Method("MoveFirst", [](R& r) { r.Rs->MoveFirst(); });
        M.Method("MoveLast", [](R& r, TDispatchArgs&) { r.Rs->MoveLast(); });
        M.Method("MoveNext", [](R& r) { r.Rs->MoveNext(); });
        M.Method("MovePrevious", [](R& r) { r.Rs->MovePrevious(); });
        M.Method("Move", [](R& r, const TDispatchArgs& A) {
            std::optional<int32_t> start;
            if (A.Has(1)) start = BookmarkFrom(A[1]);
            r.Rs->Move(A[0].AsInt64(), start);
        });
        M.Property("RecordCount", [](R& r) { r.Open(); return static_cast<int>(r.Rs->RecordCount()); });
        M.Property("AbsolutePosition", [](R& r) { r.Open(); return static_cast<int>(r.Rs->AbsolutePosition()); },
                   [](R& r, const Variant& V) { r.Rs->SetAbsolutePosition(V.AsInt64()); });
        M.Property("PercentPosition", [](R& r) { r.Open(); return static_cast<float>(r.Rs->PercentPosition()); },
                   [](R& r, const Variant& V) { r.Rs->SetPercentPosition(V.AsDouble()); });
        M.Property("Bookmark", [](R& r) { return r.BookmarkOf(r.Rs->Bookmark()); },
                   [](R& r, const Variant& V) { r.Rs->SetBookmark(BookmarkFrom(V)); });
        M.Property("Bookmarkable", [](R& r) { r.Open(); return r.Rs->Bookmarkable(); });
        M.Property("LastModified", [](R& r) { return r.BookmarkOf(r.Rs->LastModified()); });
        M.Property("Fields", [](R& r) {
            r.Open();
            if (!r.FieldsObject) r.FieldsObject = MakeRecordsetFields(r.State, r.Rs);
            return r.FieldsObject;
        });
        M.Method("Collect", [](R& r, TDispatchArgs& A) -> Variant {
            const int i = VarIsStr(A[0]) ? r.Rs->FieldIndex(A[0].AsString()) : A[0].AsInteger();
            if (i < 0 || i >= r.Rs->FieldCount()) r.Fail(jet::errItemNotFound);
            return FromValue(r.Rs->ValueRef(i), r.Rs->Field(i).def.type);
        });
        M.Method("GetRows", [](R& r, const TDispatchArgs& A) { r.Open(); return r.GetRows(IntArg(A, 0, 1)); });
        // This engine's own: GetRows' answer packed into one byte array, for
        // a caller that reads each value once and keeps none (an export of a
        // whole table): thousands of values then cost no variant each.
        // Asked with True after the count, each row ends with one cell more:
        // its bookmark as a whole number, which a walk would otherwise ask
        // for row by row.
        M.Method("GetRowsPacked", [](R& r, const TDispatchArgs& A) {
            r.Open();
            return r.GetRowsPacked(IntArg(A, 0, 1), A.Has(1) && A[1].AsBoolean());
        });
        M.Method("Close", [](R& r) { r.Open(); r.Rs->Close(); });
        M.Property("Updatable", [](R& r) { r.Open(); return r.Rs->Updatable(); });
        M.Property("Type", [](R& r) { r.Open(); return static_cast<short>(r.Rs->Type()); });
        M.Property("Name", [](R& r) { r.Open(); return String(r.Rs->Name()); });
        M.Property("Restartable", [](R&) { return true; });
        M.Property("Transactions", [](R& r) { r.Open(); return r.Rs->Type() != jet::dbOpenSnapshot; });
        M.Property("Index", [](R& r) { r.Open(); return String(r.Rs->Index()); },
                   [](R& r, const Variant& V) { r.Rs->SetIndex(V.AsString()); });
        M.Property("Sort", [](R& r) { r.Open(); return String(r.Rs->Sort); },
                   [](R& r, const Variant& V) { r.Open(); r.Rs->Sort = VarToStr(V); });
        M.Property("Filter", [](R& r) { r.Open(); return String(r.Rs->Filter); },
                   [](R& r, const Variant& V) { r.Open(); r.Rs->Filter = VarToStr(V); });
        M.Method("OpenRecordset", [](R& r, TDispatchArgs& A) {
            const int type = IntArg(A, 0, r.Rs->Type() == jet::dbOpenTable ? jet::dbOpenDynaset : r.Rs->Type());
            return MakeRecordset(r.State, r.Rs->OpenRecordset(type, IntArg(A, 1, 0)));
        });
        M.Method("Requery", [](R& r, TDispatchArgs&) { r.Rs->Requery(); });
        M.Method("Clone", [](R& r) { return MakeRecordset(r.State, r.Rs->Clone()); });
        M.Method("FindFirst", [](R& r, TDispatchArgs& A) { r.Rs->FindFirst(A[0].AsString()); });
        M.Method("FindLast", [](R& r, TDispatchArgs& A) { r.Rs->FindLast(A[0].AsString()); });
        M.Method("FindNext", [](R& r, TDispatchArgs& A) { r.Rs->FindNext(A[0].AsString()); });
        M.Method("FindPrevious", [](R& r, TDispatchArgs& A) { r.Rs->FindPrevious(A[0].AsString()); });
        M.Property("NoMatch", [](R& r) { r.Open(); return r.Rs->NoMatch(); });
        M.Method("Seek", [](R& r, TDispatchArgs& A) {
            std::vector<jet::Value> keys;
            for (int k = 1; k < A.Count() && k <= 13; ++k)
                if (A.Has(k)) keys.push_back(ToValue(A[k]));
            r.Rs->Seek(A[0].AsString(), keys);
        });
        M.Property("EditMode", [](R& r) { r.Open(); return static_cast<int>(r.Rs->EditMode()); });
        M.Method("Edit", [](R& r) { r.Rs->Edit(); });
        M.Method("AddNew", [](R& r) { r.Rs->AddNew(); });
        M.Method("Update", [](R& r, TDispatchArgs&) { r.Rs->Update(); });
        M.Method("CancelUpdate", [](R& r, TDispatchArgs&) { r.Rs->CancelUpdate(); });
        M.Method("Delete", [](R& r) { r.Rs->Delete(); });
        // This engine's own: every row of the recordset deleted in one call,
        // as Delete and MoveNext from the first row on would delete them,
        // for a caller that empties a table nobody watches row by row.
        M.Method("DeleteAll", [](R& r) { return static_cast<int>(r.Rs->DeleteAll()); });
        // This engine's own too, the writing side of GetRows: rows from the
        // current one on given new values in one call, as Edit, each
        // field's Value and Update on each row, then MoveNext, would.
        // Arguments: the fields' names, and the rows' values packed as
        // GetRowsPacked packs them (a row of the fields' values after
        // another), an Empty value leaving its field as it is.
        M.Method("UpdateRows", [](R& r, TDispatchArgs& A) {
            r.Open();
            r.UpdateRows(A[0], A[1]);
        });
        M.Property("LockEdits", [](R& r) { r.Open(); return r.Rs->LockEdits; },
                   [](R& r, const Variant& V) { r.Open(); r.Rs->LockEdits = V.AsBoolean(); });
        M.Property("DateCreated", [](R& r) { r.TableOnly(); return VarFromDateTime(r.Rs->DateCreated()); });
        M.Property("LastUpdated", [](R& r) { r.TableOnly(); return VarFromDateTime(r.Rs->LastUpdated()); });
        M.Property("ValidationRule", [](R&) { return String(); });
        M.Property("ValidationText", [](R&) { return String(); });
        M.Property("CacheSize", [](R&) { return 0; }, [](R&, const Variant&) {});
        M.Property("Properties", [](R& r) {
            r.Open();
            return MakeProperties(r.State, {{"Name", String(r.Rs->Name()), jet::dbText},
                                            {"Type", static_cast<short>(r.Rs->Type()), jet::dbInteger},
                                            {"Updatable", r.Rs->Updatable(), jet::dbBoolean},
                                            {"Bookmarkable", r.Rs->Bookmarkable(), jet::dbBoolean}});
        });
    }

    void Open() const { if (!Rs->IsOpen()) Fail(jet::errObjectClosed); }

    // The record just added is asked for by LastModified and then by
    // Bookmark: the same bookmark is handed out again rather than made anew.
    // An array value is shared only until a holder writes to it, and is
    // changed in place only when no holder is left, so no holder can tell.
    Variant BookmarkOf(int32_t Bookmark)
    {
        if (VarIsEmpty(LastBookmark) || LastBookmarkValue != Bookmark) {
            // A walk asks at every row: once the caller has let go of the
            // last one, its array takes the new bytes rather than a new array
            // being made.
            VarArraySetBytes(LastBookmark, BookmarkBytes(Bookmark));
            LastBookmarkValue = Bookmark;
        }
        return LastBookmark;
    }
    void UpdateRows(const Variant& Names, const Variant& Values)
    {
        std::vector<int> fields;
        for (int i = VarArrayLowBound(Names, 1); i <= VarArrayHighBound(Names, 1); ++i) {
            const int index = Rs->FieldIndex(Names[i].AsString());
            if (index < 0) Fail(jet::errItemNotFound);
            fields.push_back(index);
        }
        const TVarPackReader rows(Values);
        if (fields.empty() || rows.Columns() != fields.size() || rows.Count() % fields.size() != 0)
            Fail(jet::errInvalidArgument);
        const size_t n = fields.size();
        Rs->UpdateRows(fields, rows.Rows(), [&](size_t Row, size_t K, jet::Value& Out) {
            const size_t cell = Row * n + K;
            // Numbers, most of such a run, go straight; any other value as the variant it was.
            switch (rows.Code(cell)) {
            case varEmpty: return false;
            case varDouble: Out = jet::Value::MakeReal(rows.Double(cell)); return true;
            case varInteger: Out = jet::Value::MakeInt(static_cast<int32_t>(rows.Int(cell))); return true;
            default: Out = ToValue(rows.Value(cell)); return true;
            }
        });
    }
    // Up to Count rows from the current one on, as a [field, row] array; the
    // cursor ends on the row after the last one read (EOF after the last
    // row). Rows deleted meanwhile are stepped over, as a walk steps over them.
    Variant GetRows(int Count)
    {
        std::vector<Variant> values;
        // A caller may ask for far more rows than there are ("all of them"):
        // room is made for the usual run and grows with what is really read.
        values.reserve(static_cast<size_t>(Rs->FieldCount()) * static_cast<size_t>(std::clamp(Count, 0, 256)));
        TRsVariantsOut out{values};
        ReadRows(Count, out);
        return VarArrayOfColumns(std::move(values), Rs->FieldCount());
    }
    // The same rows and values as GetRows, packed (platform/ole/VariantPack.h).
    Variant GetRowsPacked(int Count, bool Bookmarks)
    {
        if (Bookmarks && !Rs->Bookmarkable()) Fail(jet::errNotSupported);
        TRsPackedOut out{Packer};
        try {
            ReadRows(Count, out, Bookmarks);
        } catch (...) {
            Packer.Truncate(0);
            throw;
        }
        return Packer.Finish(static_cast<size_t>(Rs->FieldCount()) + (Bookmarks ? 1 : 0));
    }
    template <typename TOut>
    void ReadRows(int Count, TOut& Out, bool Bookmarks = false)
    {
        if (Rs->BOF() || Rs->EOF_()) Fail(jet::errNoCurrentRecord);
        const int fields = Rs->FieldCount();
        Types.resize(static_cast<size_t>(fields));
        for (int i = 0; i < fields; ++i) Types[static_cast<size_t>(i)] = Rs->Field(i).def.type;
        // Runs of rows are read straight into the answer where the recordset
        // can (no copy of each row into its row window first); the rest, an
        // edit's row, rows kept in memory, another order, row by row.
        int rows = 0;
        if (GReadRuns) {
            TRsRunSink<TOut> sink(Out, Types, Bookmarks);
            rows = static_cast<int>(Rs->ReadRuns(Count, sink));
        }
        for (; rows < Count && !Rs->EOF_(); Rs->MoveNext()) {
            const size_t start = Out.Mark();
            try {
                // A row is found once, not once for each of its fields.
                if (const jet::Row* row = Rs->StoredValues()) {
                    for (size_t i = 0; i < Types.size(); ++i) RsPutValue(Out, (*row)[i], Types[i]);
                } else {
                    for (int i = 0; i < fields; ++i) RsPutValue(Out, Rs->ValueRef(i), Types[static_cast<size_t>(i)]);
                }
                if (Bookmarks) Out.Integer(Rs->Bookmark());
                ++rows;
            } catch (const jet::EngineError& e) {
                if (e.Number() != jet::errRecordDeleted) throw;
                Out.Rewind(start);
            }
        }
    }
    void TableOnly() const { Open(); if (Rs->Type() != jet::dbOpenTable) Fail(jet::errNotSupported); }

    std::shared_ptr<jet::Recordset> Rs;
    std::shared_ptr<IDispatchObject> FieldsObject;
    Variant LastBookmark;
    int32_t LastBookmarkValue = 0;
    std::vector<int> Types;   // the fields' types, kept for their storage
    TVarPacker Packer;        // GetRowsPacked's cells, kept for their storage
};

}  // namespace

void SetGetRowsReadsRuns(bool On)
{
    GReadRuns = On;
}

std::shared_ptr<IDispatchObject> MakeRecordset(const StatePtr& S, std::shared_ptr<jet::Recordset> Rs)
{
    return std::make_shared<TRecordsetObject>(S, std::move(Rs));
}

}  // namespace daoauto
