// What the database and table components store in a form stream: their
// published settings, each against the value a new component starts with,
// and the table's parameters as the stream property "ParamData".
//
// Values that only report the engine's state (the collating order, the
// query's type, the dates of a table) cannot be set and are not stored.
// Those whose setters ignore what they are given (the component and engine
// versions, the record lock) are stored like any other, and a reader's
// value for them changes nothing. The engine version and the system
// database start as this machine's engine has them: a stream keeps them
// where a form chose others.

#include <memory>
#include <vector>

#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Strings.h"
#include "platform/db/DataSource.h"
#include "platform/db/Params.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Registers the stream properties of both components by pairing each name with its accessors or
// data member and a default, and defines how a table's parameters are written and read back. The
// two publishing functions each fill their class's list on the first call and do nothing on later
// ones. Enumerated values travel as names, looked up by position in the lists here, so the order
// of each list must follow the order of its enumeration. Parameters take a separate path through
// DefineProperties, which parses them into TParamSpec entries before it touches the table.
const TEnumNames kOpenOptionNames = {"dbDenyWrite",      "dbDenyRead",    "dbReadOnly",    "dbAppendOnly",
                                     "dbInconsistent",   "dbConsistent",  "dbSQLPassThrough", "dbFailOnError",
                                     "dbForwardOnly",    "dbSeeChanges",  "dbRunAsync",    "dbExecDirect"};
// Needs static lifetime, because the ExportMethod property keeps a pointer to this list.
const TEnumNames kExportMethodNames = {"VisibleFields", "AllFields"};
// The position is the TParamType value in both directions: "ptOutput" is found at 2 and cast, and
// a parameter of value 2 is written as "ptOutput".
const TEnumNames kParamTypeNames = {"ptUnknown", "ptInput", "ptOutput", "ptInputOutput", "ptResult"};

// Built on first use and then shared. The loop starts at ftUnknown, which is 0, so a type's
// position equals its value; types added after ftFMTBcd need the loop's end moved.
const TEnumNames& FieldTypeNames()
{
    static const TEnumNames names = [] {
        TEnumNames all;
        for (int t = ftUnknown; t <= ftFMTBcd; ++t) all.push_back("ft" + FieldTypeName(static_cast<TFieldType>(t)));
        return all;
    }();
    return names;
}

// Ignores case and returns the position of the match, which callers cast to the enumeration. An
// unknown name raises EReadError with What and the name in the message, so no default is silently
// put in its place.
int IndexOfName(const TEnumNames& Names, const String& Name, const char* What)
{
    for (size_t i = 0; i < Names.size(); ++i)
        if (SameText(Names[i], Name)) return static_cast<int>(i);
    throw EReadError(String("未知的") + What + "：" + Name);
}

// Holds one parsed parameter until the whole list has been read; only then are real parameters
// created from these entries.
struct TParamSpec {
    String Name;
    TFieldType DataType = ftUnknown;
    TParamType ParamType = ptUnknown;
};

}  // namespace

// The static's initializer runs once, even if several threads make the first call together. The
// order of the entries matters, as the note on Connected shows.
void PublishDaoDatabaseProperties()
{
    static const bool published = [] {
        using D = TDaoDatabase;
        // Turns a getter into a function that asks the object at hand for its default. A fixed
        // text would not do, since the value depends on the machine: a Version equal to
        // GetInitialVersion counts as unchanged there, and a different one is stored. The cast
        // relies on the function being attached to TDaoDatabase properties only.
        const auto asConstructed = [](const String& (D::*Initial)() const) {
            return [Initial](TObject& O) { return (static_cast<D&>(O).*Initial)(); };
        };
        // The getter returns this same literal, so both must change together; otherwise the
        // property would differ from its default in every component.
        PublishStr<D>("ComponentVersion", &D::GetComponentVersion, &D::SetComponentVersion, "11.00");
        PublishStr<D>("Database", &D::GetDatabase, &D::SetDatabase);
        PublishStr<D>("DatabaseType", &D::GetDatabaseType, &D::SetDatabaseType, "Access");
        PublishStr<D>("DatabaseParameters", &D::GetDatabaseParameters, &D::SetDatabaseParameters);
        PublishStr<D>("DatabaseVersionInfo", &D::GetDatabaseVersionInfo, &D::SetDatabaseVersionInfo);
        PublishBool<D>("ReadOnly", &D::GetReadOnly, &D::SetReadOnly, false);
        PublishBool<D>("Exclusive", &D::GetExclusive, &D::SetExclusive, false);
        PublishBool<D>("LoginPrompt", &D::GetLoginPrompt, &D::SetLoginPrompt, false);
        // Must equal the initial value of FUserName. If only one of the two were changed, a form
        // that left the setting at its default would load with another value than it was saved
        // with. The same holds for "Access", "DaoWorkspace", the cursor driver's -1 and the
        // timeout of 60.
        PublishStr<D>("UserName", &D::GetUserName, &D::SetUserName, "Admin");
        PublishStr<D>("Password", &D::GetPassword, &D::SetPassword);
        PublishStr<D>("DatabasePassword", &D::GetDatabasePassword, &D::SetDatabasePassword);
        PublishStr<D>("SystemDatabase", &D::GetSystemDatabase, &D::SetSystemDatabase).StrDefaultOf =
            asConstructed(&D::GetInitialSystemDatabase);
        // Bound to the data member directly, so loading it just assigns the value. The entries
        // with a setter run that setter's code, which for some settings rebuilds the workspace.
        PublishField<D>("SaveUserName", &D::SaveUserName, true);
        PublishField<D>("UseODBCDialog", &D::UseODBCDialog, true);
        PublishBool<D>("ShowSystemObjects", &D::GetShowSystemObjects, &D::SetShowSystemObjects, false);
        PublishField<D>("SmartOpen", &D::SmartOpen, true);
        // 2 is dbUseJet, the initial value of FEngineType.
        PublishOrd<D>("EngineType", &D::GetEngineType, &D::SetEngineType, 2);
        PublishBool<D>("PrivateEngine", &D::GetPrivateEngine, &D::SetPrivateEngine, false);
        PublishBool<D>("TrackTransactions", &D::GetTrackTransactions, &D::SetTrackTransactions, true);
        PublishBool<D>("UsesDynaDao", &D::GetUsesDynaDao, &D::SetUsesDynaDao, true);
        PublishStr<D>("Version", &D::GetVersion, &D::SetVersion).StrDefaultOf = asConstructed(&D::GetInitialVersion);
        PublishStr<D>("VersionDetails", &D::GetVersionDetails, &D::SetVersionDetails).StrDefaultOf =
            asConstructed(&D::GetInitialVersionDetails);
        PublishStr<D>("VersionInfo", &D::GetVersionInfo, &D::SetVersionInfo).StrDefaultOf =
            asConstructed(&D::GetInitialVersionInfo);
        PublishStr<D>("Workspace", &D::GetWorkspace, &D::SetWorkspace, "DaoWorkspace");
        PublishOrd<D>("DefaultCursorDriver", &D::GetDefaultCursorDriver, &D::SetDefaultCursorDriver, -1);
        PublishField<D>("QueryTimeout", &D::QueryTimeout, 60);
        PublishField<D>("MdbVersionAutoDetect", &D::MdbVersionAutoDetect, false);
        // Last, so that a form read connected has every other setting first.
        PublishBool<D>("Connected", &D::GetConnected, &D::SetConnected, false);
        // The value itself is not used; it only gives the static something to be initialized with.
        return true;
    }();
    (void)published;
}

// Uses the same run-once static as the database's function, so it can be called repeatedly without
// entering a property twice.
void PublishDaoTableProperties()
{
    static const bool published = [] {
        using T = TDaoTable;
        PublishReference<T, TDaoDatabase>("Database", &T::GetDatabase, &T::SetDatabase);
        PublishStr<T>("TableName", &T::GetTableName, &T::SetTableName);
        // Published with a getter and no setter: the stream works on the object the table already
        // has, and cannot put another in its place.
        PublishObject<T>("SQL", &T::GetSQL);
        PublishField<T>("ParamCheck", &T::ParamCheck, true);
        PublishStr<T>("QueryDefName", &T::GetQueryDefName, &T::SetQueryDefName);
        PublishObject<T>("QueryDefParameters", &T::GetQueryDefParameters);
        PublishObject<T>("QueryDefSQLText", &T::GetQueryDefSQLText);
        PublishField<T>("QueryDefSQLModify", &T::QueryDefSQLModify, false);
        PublishField<T>("QueryDefODBCMaxRecords", &T::QueryDefODBCMaxRecords, 0);
        // 2 is dbOpenDynaset. A table left at this default has no index definitions read, since
        // TDaoIndexDefs::ReadFromEngine accepts dbOpenTable only.
        PublishOrd<T>("TableType", &T::GetTableType, &T::SetTableType, 2);
        PublishOrd<T>("LockType", &T::GetLockType, &T::SetLockType, 3);
        // The default is the empty set, so a table without options has nothing that differs.
        // Members take their names from kOpenOptionNames by position.
        PublishSet<T>("OpenOptions", &T::GetOpenOptions, &T::SetOpenOptions, TOOSet{}, kOpenOptionNames);
        PublishStr<T>("IndexName", &T::GetIndexName, &T::SetIndexName);
        PublishOrd<T>("IndexFieldCount", &T::GetIndexFieldCount, &T::SetIndexFieldCount, 0);
        PublishObject<T>("SortedBy", &T::GetSortedBy);
        PublishField<T>("RefreshSorted", &T::RefreshSorted, false);
        PublishStr<T>("Filter", &T::GetFilter, &T::SetFilter);
        PublishBool<T>("Filtered", &T::GetFiltered, &T::SetFilteredProp, false);
        PublishReference<T, TDataSource>("MasterSource", &T::GetMasterSource, &T::SetMasterSource);
        PublishObject<T>("MasterFields", &T::GetMasterFields);
        PublishField<T>("MasterAutoActivate", &T::MasterAutoActivate, true);
        PublishField<T>("DatabaseAutoActivate", &T::DatabaseAutoActivate, false);
        PublishBool<T>("ReadOnly", &T::GetReadOnly, &T::SetReadOnly, false);
        PublishBool<T>("LockEdits", &T::GetLockEdits, &T::SetLockEdits, false);
        PublishField<T>("UseBrackets", &T::UseBrackets, true);
        PublishField<T>("UseCaptions", &T::UseCaptions, false);
        PublishField<T>("UseDaoProperties", &T::UseDaoProperties, true);
        PublishField<T>("UseGetRecNo", &T::UseGetRecNo, true);
        PublishField<T>("UseRecordCount", &T::UseRecordCount, true);
        PublishField<T>("AutoFindIndex", &T::AutoFindIndex, true);
        PublishField<T>("WarnOnBadDatabase", &T::WarnOnBadDatabase, false);
        PublishBool<T>("CacheMemos", &T::GetCacheMemos, &T::SetCacheMemos, false);
        PublishBool<T>("CacheBlobs", &T::GetCacheBlobs, &T::SetCacheBlobs, false);
        PublishBool<T>("CacheLookups", &T::GetCacheLookups, &T::SetCacheLookups, false);
        PublishBool<T>("ShowGUID", &T::GetShowGUID, &T::SetShowGUID, false);
        PublishReference<T, TComponent>("Encrypter", &T::GetEncrypter, &T::SetEncrypter);
        PublishField<T>("Translation", &T::Translation, false);
        PublishField<T>("ProcessMessages", &T::ProcessMessages, false);
        // PublishField returns the property's description, which is then changed from a plain
        // number to an enumeration with names, so that VisibleFields and AllFields can be streamed
        // by name.
        TPropInfo& exportMethod = PublishField<T>("ExportMethod", &T::ExportMethod, VisibleFields);
        exportMethod.OrdType = TOrdType::Enumeration;
        exportMethod.Names = &kExportMethodNames;
        PublishStr<T>("ComponentVersion", &T::GetComponentVersion, &T::SetComponentVersion, "11.00");
        return true;
    }();
    (void)published;
}

// The parameters as a list of parameters, each a list of its name, its data
// type and its kind. Read whole before anything changes, so that a refused
// value leaves the parameters as they were.
void TDaoTable::DefineProperties(TFiler* Filer)
{
    // Called first so that whatever the base class defines for the stream is kept.
    TDataSet::DefineProperties(Filer);
    // The two functions must keep to one layout: an outer list holding, per parameter, an inner
    // list of name, data type and kind. The count passed last says whether there is anything to
    // write, so a table without parameters stores no ParamData.
    Filer->DefineProperty(
        "ParamData",
        [this](TReader* Reader) {
            std::vector<TParamSpec> specs;
            Reader->ReadListBegin();
            while (!Reader->EndOfList()) {
                TParamSpec spec;
                Reader->ReadListBegin();
                spec.Name = Reader->ReadString();
                // An unknown name raises here, while FParams is still untouched.
                spec.DataType = static_cast<TFieldType>(IndexOfName(FieldTypeNames(), Reader->ReadIdent(), "数据类型"));
                spec.ParamType = static_cast<TParamType>(IndexOfName(kParamTypeNames, Reader->ReadIdent(), "参数类型"));
                Reader->ReadListEnd();
                specs.push_back(std::move(spec));
            }
            Reader->ReadListEnd();
            // Held by a shared pointer because the callback below may run after this function has
            // returned; the copy lives as long as the callback does.
            auto before = std::make_shared<TParams>();
            before->Assign(*FParams);
            // Registered before Clear, so the way back exists before the first change is made.
            Reader->OnRefused([this, before] { FParams->Assign(*before); });
            FParams->Clear();
            // CreateParam takes the type before the name, unlike the stream, which has the name
            // first. Values are not part of the stream, so only name, type and kind are restored.
            for (const TParamSpec& spec : specs) FParams->CreateParam(spec.DataType, spec.Name, spec.ParamType);
        },
        [this](TWriter* Writer) {
            Writer->WriteListBegin();
            for (int i = 0; i < FParams->Count(); ++i) {
                TParam* param = FParams->Items(i);
                Writer->WriteListBegin();
                Writer->WriteString(param->Name);
                // at() throws for a type beyond the end of the list, so such a parameter stops the
                // writing instead of getting a wrong name.
                Writer->WriteIdent(FieldTypeNames().at(static_cast<size_t>(param->DataType)));
                Writer->WriteIdent(kParamTypeNames.at(static_cast<size_t>(param->ParamType)));
                Writer->WriteListEnd();
            }
            Writer->WriteListEnd();
        },
        FParams->Count() > 0);
}
