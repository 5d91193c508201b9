// The item-list toolkit, the root's resolution with its restore on failure,
// the detail columns and their texts.
#include "ui/extra/shell/cxShellCommon.h"

#include "platform/classes/Lists.h"
#include "tests/ui/extra/shell/ShellFixture.h"

namespace {

// Adds nothing to ShellTestBase but a suite name of its own. MakeTree is not called here, so dir
// starts empty and a test makes the folders it needs.
class ShellCommonTest : public ShellTestBase {};

TEST_F(ShellCommonTest, ItemListToolkit)
{
    // Each item is a two-byte count, which includes itself, followed by the name. So "a", "bb" and
    // "ccc" take 3, 4 and 5 bytes, and PidlSize answers 12 without counting the end mark.
    TPidlHolder abc(ShellListOfPath("/a/bb/ccc")), empty(ShellListOfPath("/")), one(ShellListOfPath("/a"));
    EXPECT_EQ(PidlSize(abc.get()), 3 + 4 + 5);
    EXPECT_EQ(PidlSize(nullptr), 0);
    EXPECT_EQ(PidlItemCount(abc.get()), 3);
    EXPECT_EQ(PidlItemCount(empty.get()), 0);
    // The tail of a list is itself a list, so the last item reads as a path of its own. This
    // result goes into no holder, unlike those of PidlParent and ConcatPidls below, which the
    // caller must free.
    EXPECT_EQ(GetPidlPath(LastPidlItem(abc.get())), "/ccc");
    EXPECT_EQ(GetPidlPath(NextPidlItem(abc.get())), "/bb/ccc");
    EXPECT_EQ(NextPidlItem(empty.get()), nullptr);
    // The parent of a one-item list is the empty list, not null. PidlsEqual keeps those two apart.
    TPidlHolder parent(PidlParent(abc.get())), top(PidlParent(one.get()));
    EXPECT_EQ(GetPidlPath(parent.get()), "/a/bb");
    EXPECT_TRUE(PidlsEqual(top.get(), empty.get()));   // the desktop
    EXPECT_TRUE(PidlsEqual(nullptr, nullptr));
    EXPECT_FALSE(PidlsEqual(empty.get(), nullptr));
    TPidlHolder joined(ConcatPidls(parent.get(), LastPidlItem(abc.get())));
    EXPECT_TRUE(PidlsEqual(joined.get(), abc.get()));
    TPidlHolder onlyB(ConcatPidls(nullptr, one.get()));
    EXPECT_TRUE(PidlsEqual(onlyB.get(), one.get()));
    EXPECT_EQ(ConcatPidls(nullptr, nullptr), nullptr);
    String deep;
    // 261 one-letter items are more than PidlItemCount accepts. It answers -1, so a caller must
    // check for a negative count before using it as a size.
    for (int i = 0; i < 261; ++i) deep += "/x";
    TPidlHolder tooDeep(ShellListOfPath(deep));
    EXPECT_EQ(PidlItemCount(tooDeep.get()), -1);
    TList lists;
    lists.Add(abc.get());
    lists.Add(one.get());
    // The array holds the list's own pointers, not copies. FreePidl therefore releases the array
    // alone, and abc and one still belong to their holders; one is read again below.
    LPITEMIDLIST* array = PidlListToArray(&lists);
    EXPECT_EQ(array[1], one.get());
    FreePidl(array);
    STRRET s;
    // With STRRET_OFFSET the structure carries no text, only a distance into the item, so
    // StrRetToWide has to be given that same item.
    s.uType = STRRET_OFFSET;
    s.uOffset = 2;   // the text that begins after the first item's count
    EXPECT_EQ(StrRetToWide(s, one.get()), "a");
}

TEST_F(ShellCommonTest, RootsResolveAndRestoreOnFailure)
{
    ASSERT_EQ(mkdir(dir.File("数据").c_str(), 0755), 0);
    TcxCustomShellRoot root(nullptr, nullptr);
    int changed = 0;
    root.OnFolderChanged = [&](TObject*) { ++changed; };
    root.SetBrowseFolder(bfCustomPath);   // with no path: the desktop
    EXPECT_TRUE(root.IsValid());
    EXPECT_EQ(GetPidlPath(root.GetPidl()), "/");
    EXPECT_EQ(root.GetAttributes(), SFGAO_FILESYSTEM);
    root.SetCustomPath(dir.File("数据"));
    EXPECT_EQ(GetPidlPath(root.GetPidl()), dir.File("数据"));
    EXPECT_EQ(root.GetParsingName(), dir.File("数据"));
    // One call for the browse folder and one for the path. The count is taken before the failing
    // path below.
    EXPECT_EQ(changed, 2);
    try {
        // FAIL is reached only if SetCustomPath returns normally; the expected way out is the
        // exception.
        root.SetCustomPath(dir.File("没有"));
        FAIL() << "a path that does not exist was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "“" + dir.File("没有") + "”: No such file or directory");
    }
    EXPECT_EQ(root.GetCustomPath(), dir.File("数据"));   // restored and resolved again
    EXPECT_EQ(GetPidlPath(root.GetPidl()), dir.File("数据"));

    // A path stored while another folder is browsed is resolved later.
    root.SetBrowseFolder(bfDrives);
    EXPECT_EQ(GetPidlPath(root.GetPidl()), "/");
    root.SetCustomPath(dir.Path());
    // While bfDrives is browsed, the new path is only stored and the resolved list stays at "/".
    // Switching back to bfCustomPath resolves it.
    EXPECT_EQ(GetPidlPath(root.GetPidl()), "/");
    root.SetBrowseFolder(bfCustomPath);
    EXPECT_EQ(GetPidlPath(root.GetPidl()), dir.Path());
    EXPECT_EQ(BrowseFolderCsidl(bfAltStartup), BrowseFolderCsidl(bfStartUp));
    EXPECT_EQ(BrowseFolderCsidl(bfNetHood), 18);
    EXPECT_THROW(root.SetBrowseFolder(bfPrinters), Exception);   // this system has none
    // A refused browse folder is rolled back like a refused path, so the root keeps the last
    // folder that resolved.
    EXPECT_EQ(root.GetBrowseFolder(), bfCustomPath);
}

TEST_F(ShellCommonTest, SizesInKilobytes)
{
    struct Case {
        // Must be 64 bits wide: 4 GiB is 2^32, which would become 0 in 32 bits, and 5 GiB would
        // read as 1 GiB.
        uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 KB"},
        {1, "1 KB"},              // a started kilobyte counts whole
        {1024, "1 KB"},
        {1025, "2 KB"},
        {5ull << 30, "5 242 880 KB"},
        {4ull << 30, "4 194 304 KB"},
        {1ull << 50, "1 099 511 627 776 KB"},   // past the nine digits a mask would hold
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFileSize(c.bytes), c.text) << c.bytes;
}

// A folder with its own columns: those shown by default, not hidden.
class ColumnFolder : public FakeFolder, public IShellFolder2 {
public:
    ColumnFolder() : FakeFolder({"甲"}) {}
    // One column as the folder reports it. Its index in columns is the ID that TcxShellDetails
    // keeps.
    struct Column {
        const char* name;
        DWORD state;
        // 0 aligns left, 1 right and 2 centre, as the wanted alignments below show.
        int fmt;
        // Width in characters; Build multiplies it by the character width it is given.
        int chars;
    };
    std::vector<Column> columns;
    HRESULT QueryInterface(TShellIID Iid, IUnknownPtr& Out) override
    {
        if (Iid != TShellIID::IShellFolder2) return E_NOINTERFACE;
        // The pointer shares ownership with self but points at the IShellFolder2 part of the
        // object. self must be set beforehand, or the result owns nothing.
        Out = std::shared_ptr<IShellFolder2>(self.lock(), static_cast<IShellFolder2*>(this));
        return S_OK;
    }
    HRESULT GetDefaultColumnState(UINT Column, DWORD* Flags) override
    {
        *Flags = columns.at(Column).state;
        return S_OK;
    }
    HRESULT GetDetailsOf(LPCITEMIDLIST Item, UINT Column, SHELLDETAILS* D) override
    {
        // Nothing else in this class tells how many columns there are. GetDefaultColumnState
        // throws for such an index instead of returning a failure.
        if (Column >= columns.size()) return E_INVALIDARG;
        // Only an item's value fails. With a null Item the call asks for the heading, which column
        // 2 still gives.
        if (Item && Column == 2) return E_FAIL;   // an unreadable detail
        const String text = Item ? NameOf(Item) + "#" + std::to_string(Column) : String(columns[Column].name);
        D->fmt = columns[Column].fmt;
        D->cxChar = columns[Column].chars;
        D->str.uType = STRRET_CSTR;
        std::memcpy(D->str.cStr, text.c_str(), text.size() + 1);
        return S_OK;
    }
    // The folder's IShellFolder calls are the fake's.
    HRESULT ParseDisplayName(HWND a, void* b, const String& c, ULONG* d, LPITEMIDLIST* e, ULONG* f) override
    {
        // The qualified name matters: an unqualified call would come back to this override without
        // end. Overriding here also serves callers holding an IShellFolder2 pointer.
        return FakeFolder::ParseDisplayName(a, b, c, d, e, f);
    }
    HRESULT EnumObjects(HWND a, SHCONTF b, std::shared_ptr<IEnumIDList>* c) override { return FakeFolder::EnumObjects(a, b, c); }
    HRESULT BindToObject(LPCITEMIDLIST a, void* b, TShellIID c, IUnknownPtr* d) override
    {
        return FakeFolder::BindToObject(a, b, c, d);
    }
    HRESULT CompareIDs(LPARAM a, LPCITEMIDLIST b, LPCITEMIDLIST c) override { return FakeFolder::CompareIDs(a, b, c); }
    HRESULT CreateViewObject(HWND a, TShellIID b, IUnknownPtr* c) override { return FakeFolder::CreateViewObject(a, b, c); }
    HRESULT GetAttributesOf(UINT a, const LPCITEMIDLIST* b, SFGAOF* c) override { return FakeFolder::GetAttributesOf(a, b, c); }
    HRESULT GetUIObjectOf(HWND a, UINT b, const LPCITEMIDLIST* c, TShellIID d, UINT* e, IUnknownPtr* f) override
    {
        return FakeFolder::GetUIObjectOf(a, b, c, d, e, f);
    }
    HRESULT GetDisplayNameOf(LPCITEMIDLIST a, SHGDNF b, STRRET* c) override { return FakeFolder::GetDisplayNameOf(a, b, c); }
    HRESULT SetNameOf(HWND a, LPCITEMIDLIST b, const String& c, SHGDNF d, LPITEMIDLIST* e) override
    {
        return FakeFolder::SetNameOf(a, b, c, d, e);
    }
    // Weak, because a shared pointer to itself would keep the folder alive for good.
    std::weak_ptr<ColumnFolder> self;
};

TEST_F(ShellCommonTest, ColumnsOfAFolderThatOffersThem)
{
    auto folder = std::make_shared<ColumnFolder>();
    folder->self = folder;
    folder->columns = {{"名称", SHCOLSTATE_ONBYDEFAULT, 0, 20},
                       {"大小", SHCOLSTATE_ONBYDEFAULT, 1, 8},
                       {"作者", 0, 0, 10},                                            // not shown by default
                       {"隐藏", SHCOLSTATE_ONBYDEFAULT | SHCOLSTATE_HIDDEN, 0, 10},
                       {"类型", SHCOLSTATE_ONBYDEFAULT, 2, 12}};
    TcxShellDetails details;
    // At 7 pixels a character, 20, 8 and 12 characters give 140, 56 and 84. The cast picks one of
    // the two IShellFolder bases; without it the conversion is ambiguous.
    details.Build(7, static_cast<IShellFolder2*>(folder.get()), true);
    ASSERT_EQ(details.GetCount(), 3);
    struct Want {
        const char* text;
        int width;
        TAlignment alignment;
        int id;
    } want[] = {{"名称", 140, taLeftJustify, 0}, {"大小", 56, taRightJustify, 1}, {"类型", 84, taCenter, 4}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(details.GetItem(i).Text, want[i].text);
        EXPECT_EQ(details.GetItem(i).Width, want[i].width) << i;
        EXPECT_EQ(details.GetItem(i).Alignment, want[i].alignment) << i;
        // The ID is the folder's column number, not the position shown: "类型" stands third but
        // keeps 4, since columns 2 and 3 are left out.
        EXPECT_EQ(details.GetItem(i).ID, want[i].id) << i;
    }
    TPidlHolder item(ShellListOfPath("/甲")), root(ShellListOfPath("/fake"));
    TcxShellItemInfo info(static_cast<IShellFolder2*>(folder.get()), item.get(), root.get());
    FetchItemDetails(&info, nullptr, static_cast<IShellFolder2*>(folder.get()), &details);
    // The first column is the item's name and is not among the details. Each other shown column
    // adds one line, fetched by its ID.
    EXPECT_EQ(info.Details->GetText(), "甲#1\r\n甲#4\r\n");
    // An unreadable detail is empty, not the text another item left.
    folder->columns[4].state = 0;
    // Columns 0, 1 and 2 are now shown, and column 2 fails for items. The same info is filled
    // again, so "甲#4" from the first fetch must give way to an empty line that keeps its place.
    folder->columns[2].state = SHCOLSTATE_ONBYDEFAULT;
    details.Build(7, static_cast<IShellFolder2*>(folder.get()), true);
    FetchItemDetails(&info, nullptr, static_cast<IShellFolder2*>(folder.get()), &details);
    EXPECT_EQ(info.Details->GetText(), "甲#1\r\n\r\n");
}

TEST_F(ShellCommonTest, FixedColumnsOfFoldersWithoutTheirOwn)
{
    // A plain FakeFolder does not offer IShellFolder2, so Build falls back to its fixed columns.
    auto folder = std::make_shared<FakeFolder>(std::vector<String>{});
    TcxShellDetails details;
    details.Build(8, folder.get(), true);
    ASSERT_EQ(details.GetCount(), 4);
    const char* names[] = {"Name", "Size", "Type", "Modified"};
    // For a character width of 8, these are 25, 10, 10 and 14 characters.
    const int widths[] = {200, 80, 80, 112};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(details.GetItem(i).Text, names[i]);
        EXPECT_EQ(details.GetItem(i).Width, widths[i]);
        EXPECT_EQ(details.GetItem(i).ID, i);
    }
    EXPECT_EQ(details.GetItem(1).Alignment, taRightJustify);
    // Without the details only one column remains. Building again replaces the earlier four
    // instead of adding to them.
    details.Build(8, folder.get(), false);
    EXPECT_EQ(details.GetCount(), 1);
}

}  // namespace
