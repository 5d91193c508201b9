#pragma once
// String lists: TStrings is the abstract list of strings with an object per
// string and its text forms (lines, comma text, name=value pairs); TStringList
// keeps them, sorted or not. Files and streams hold the text in the system code
// page GBK with CR LF line breaks.

#include <functional>
#include <vector>

#include "platform/classes/Classes.h"

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
public:
    TStrings() = default;
    ~TStrings() override = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;

    // ---- the list itself (Strings[], Objects[], Count) ----
    virtual String Get(int Index) const = 0;
    virtual void Put(int Index, const String& S);
    virtual TObject* GetObject(int Index) const;
    virtual void PutObject(int Index, TObject* AObject);
    virtual int GetCount() const = 0;

    virtual int Add(const String& S);
    virtual int AddObject(const String& S, TObject* AObject);
    void Append(const String& S) { Add(S); }
    virtual void AddStrings(TStrings* Strings);
    virtual void Insert(int Index, const String& S) = 0;
    virtual void InsertObject(int Index, const String& S, TObject* AObject);
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);
    void Assign(TPersistent* Source) override;
    // The strings as the stream property "Strings": a list of texts, stored
    // when there is one.
    void DefineProperties(TFiler* Filer) override;
    // Same strings in the same order (compared exactly).
    bool Equals(TStrings* Strings) const;

    virtual int IndexOf(const String& S) const;
    virtual int IndexOfName(const String& Name) const;
    virtual int IndexOfObject(TObject* AObject) const;

    // ---- text forms ----
    // Every string followed by CR LF.
    virtual String GetText() const;
    // Replaces the strings by the lines of Value; CR, LF and CR LF all end a
    // line, and a break at the very end adds no empty line.
    virtual void SetText(const String& Value);
    // CommaText is DelimitedText with ',' and '"'.
    String GetCommaText() const;
    void SetCommaText(const String& Value);
    // Strings joined by Delimiter; a string holding a blank, a control
    // character, the delimiter or the quote is quoted with QuoteChar (quotes
    // inside doubled). Reading splits at the delimiter and at blanks outside
    // quotes.
    String GetDelimitedText() const;
    void SetDelimitedText(const String& Value);
    char Delimiter = ',';
    char QuoteChar = '"';
    char NameValueSeparator = '=';

    // ---- name=value pairs ----
    // The part before the separator, empty when the string has none.
    String GetName(int Index) const;
    // The value of the first string whose name is Name, empty when none.
    String GetValue(const String& Name) const;
    // Sets the value of Name; an empty Value deletes the pair.
    void SetValue(const String& Name, const String& Value);
    String GetValueFromIndex(int Index) const;
    void SetValueFromIndex(int Index, const String& Value);

    // ---- batching ----
    // Changes between BeginUpdate and the matching EndUpdate are told once.
    void BeginUpdate();
    void EndUpdate();
    int GetUpdateCount() const { return FUpdateCount; }

    // ---- files and streams (GBK) ----
    // A text that GBK cannot hold raises EConvertError and nothing is written;
    // SaveToFile then leaves the file as it was.
    virtual void LoadFromFile(const String& FileName);
    virtual void LoadFromStream(TStream* Stream);
    virtual void SaveToFile(const String& FileName);
    virtual void SaveToStream(TStream* Stream);

protected:
    // Called with true by the first BeginUpdate and false by the last EndUpdate.
    virtual void SetUpdateState(bool Updating);
    // Without regard to case unless a descendant says otherwise.
    virtual int CompareStrings(const String& S1, const String& S2) const;
    [[noreturn]] static void Error(const String& Msg, int Data);

private:
    String JoinQuoted(char Delim, char Quote) const;
    void SplitQuoted(const String& Value, char Delim, char Quote);

    int FUpdateCount = 0;
};

class TStringList;
using TStringListSortCompare = std::function<int(TStringList* List, int Index1, int Index2)>;

class TStringList : public TStrings {
public:
    TStringList() = default;
    ~TStringList() override;

    String Get(int Index) const override;
    void Put(int Index, const String& S) override;
    TObject* GetObject(int Index) const override;
    void PutObject(int Index, TObject* AObject) override;
    int GetCount() const override { return static_cast<int>(FList.size()); }

    int Add(const String& S) override;
    int AddObject(const String& S, TObject* AObject) override;
    void Insert(int Index, const String& S) override;
    void InsertObject(int Index, const String& S, TObject* AObject) override;
    void Delete(int Index) override;
    void Clear() override;
    void Exchange(int Index1, int Index2) override;
    int IndexOf(const String& S) const override;

    // Binary search of a sorted list: true and the index of the first match,
    // or false and the index where S would go.
    virtual bool Find(const String& S, int& Index) const;
    virtual void Sort();
    virtual void CustomSort(const TStringListSortCompare& Compare);

    bool GetSorted() const { return FSorted; }
    void SetSorted(bool Value);
    // What Add does with a string a sorted list already holds.
    TDuplicates GetDuplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool GetCaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);

    TNotifyEvent OnChange;     // after a change (once per outer update)
    TNotifyEvent OnChanging;   // before a change

protected:
    void SetUpdateState(bool Updating) override;
    int CompareStrings(const String& S1, const String& S2) const override;
    virtual void Changed();
    virtual void Changing();
    void InsertItem(int Index, const String& S, TObject* AObject);

private:
    struct TStringItem {
        String FString;
        TObject* FObject = nullptr;
    };
    void CheckIndex(int Index) const;

    std::vector<TStringItem> FList;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
};
