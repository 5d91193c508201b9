#pragma once
// TClientDataSet: a dataset whose records live in memory, made from field
// definitions (CreateDataSet) or read from the client dataset's XML data
// packet (LoadFromFile), and written back in that format (SaveToFile).
// The binary data packet is not supported.

#include <memory>
#include <optional>
#include <vector>

#include "platform/db/DataSet.h"

class TStream;

class TClientDataSet : public TDataSet {
    LORVANE_CLASS(TClientDataSet, TDataSet)
public:
    explicit TClientDataSet(TComponent* AOwner);
    ~TClientDataSet() override;

    // Makes an empty dataset from FieldDefs (or, when there are none, from the
    // persistent fields) and opens it.
    void CreateDataSet();
    // Removes every record.
    void EmptyDataSet();
    // Replaces structure and records by the data packet in the file and opens
    // the dataset. A file that is not a data packet raises and leaves the
    // dataset as it was.
    void LoadFromFile(const String& FileName);
    void LoadFromStream(TStream* Stream);
    // Writes the XML data packet; the file on disk is replaced only when the
    // whole packet was written.
    void SaveToFile(const String& FileName);
    void SaveToStream(TStream* Stream);
    // The XML data packet as bytes (in the system code page).
    std::string GetXMLData();
    void SetXMLData(const std::string& Value);

    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);

    int GetRecordCount() override;
    int GetRecNo() override;
    void SetRecNo(int Value) override;
    bool Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) override;
    Variant Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields) override;
    bool ForEachRecord(const std::function<void(bool IsCurrent)>& Body) override;
    bool BookmarkValid(const TBookmark& Bookmark) override;
    int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) override;
    TStream* CreateBlobStream(TField* Field, TBlobStreamMode Mode) override;
    bool GetFieldData(TField* Field, TValueBuffer* Buffer) override;
    void SetFieldData(TField* Field, const TValueBuffer* Buffer) override;
    bool GetCanModify() override;
    bool GetCurrentRecord(TRecordBuffer Buffer) override;

    // One value per field definition; empty = null.
    using TRowValues = std::vector<std::optional<TValueBuffer>>;

protected:
    TRecordBuffer AllocRecordBuffer() override;
    void FreeRecordBuffer(TRecordBuffer& Buffer) override;
    TGetResult GetRecord(TRecordBuffer Buffer, TGetMode GetMode, bool DoCheck) override;
    void InternalOpen() override;
    void InternalClose() override;
    bool IsCursorOpen() override { return FCursorOpen; }
    void InternalInitFieldDefs() override;
    void InternalFirst() override;
    void InternalLast() override;
    void InternalSetToRecord(TRecordBuffer Buffer) override;
    void InternalGotoBookmark(const void* Bookmark) override;
    void InternalInitRecord(TRecordBuffer Buffer) override;
    void InternalPost() override;
    void InternalDelete() override;
    void InternalRefresh() override {}
    void GetBookmarkData(TRecordBuffer Buffer, void* Data) override;
    void SetBookmarkData(TRecordBuffer Buffer, const void* Data) override;
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer Buffer) override;
    void SetBookmarkFlag(TRecordBuffer Buffer, TBookmarkFlag Value) override;
    void SetFiltered(bool Value) override;
    void SetFilterText(const String& Value) override;
    void DoOnNewRecord() override;

private:
    struct TRow;
    struct TRecInfo;
    class TBlobStream;

    static TRecInfo* Info(TRecordBuffer Buffer) { return reinterpret_cast<TRecInfo*>(Buffer); }
    int IndexOfId(int32_t Id) const;
    bool Accepts(int RowIndex);
    void FillBuffer(TRecordBuffer Buffer, int RowIndex);
    // Finds the first row (in order, filtered) whose key fields match; -1 if none.
    int LocateRow(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options);
    void ReadPacket(const std::string& Bytes);
    TRowValues* ValuesFor(TRecordBuffer Buffer);

    std::vector<std::unique_ptr<TRow>> FRows;
    std::vector<TRowValues> FLoadedRows;  // rows read by LoadFromFile, taken at open
    bool FHasData = false;                // structure made (CreateDataSet or a packet)
    bool FCursorOpen = false;
    bool FReadOnly = false;
    int FCursor = -1;                     // row index; -1 before the first, size() after the last
    int32_t FNextId = 1;
    TRecordBuffer FScratch = nullptr;     // buffer for filter and locate scans
};
