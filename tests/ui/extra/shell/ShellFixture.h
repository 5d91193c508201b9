#pragma once
// The shell controls' tests: the whole user interface started, a
// tree the test makes, and a folder of our own whose calls a test can
// watch, hold on a gate or make fail.

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <map>
#include <set>
#include <thread>

#include "tests/support/TestSupport.h"
#include "tests/ui/startup/UserInterfaceFixture.h"
#include "ui/extra/shell/cxShellCommon.h"

class ShellTestBase : public UserInterfaceTest {
protected:
    // The tree of the end-to-end tests.
    void MakeTree()
    {
        for (const char* d : {"一号工程", "东滩剖面2024", "工程 A", ".备份"})
            ASSERT_EQ(mkdir(dir.File(d).c_str(), 0755), 0) << d;
        testsupport::WriteFileBytes(dir.File("说明.txt"), "说明");
        ASSERT_EQ(symlink(dir.File("一号工程").c_str(), dir.File("链接到一号").c_str()), 0);
    }
    testsupport::TempDir dir;
};

// A gate a thread waits at until another opens it.
class Gate {
public:
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_);
        arrived_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return open_; });
    }
    void WaitArrived()
    {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return arrived_; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_);
        open_ = true;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool arrived_ = false, open_ = false;
};

// A folder of named items (one component each). Attribute queries of the
// item named Gated wait at the gate when asked off the main thread; those of
// Failing fail; every attribute query is counted per item.
class FakeFolder : public IShellFolder {
public:
    explicit FakeFolder(std::vector<String> Names) : names(std::move(Names)) {}
    std::vector<String> names;
    std::set<String> folders;
    String gated, failing;
    Gate* gate = nullptr;
    std::thread::id mainThread = std::this_thread::get_id();
    std::mutex countLock;
    std::map<String, int> attributeCalls;

    static String NameOf(LPCITEMIDLIST P)
    {
        uint16_t cb;
        std::memcpy(&cb, P, 2);
        return cb ? String(reinterpret_cast<const char*>(P) + 2, cb - 2) : String();
    }
    HRESULT ParseDisplayName(HWND, void*, const String&, ULONG*, LPITEMIDLIST*, ULONG*) override { return E_NOTIMPL; }
    HRESULT EnumObjects(HWND, SHCONTF, std::shared_ptr<IEnumIDList>* Enum) override
    {
        class Enumerator : public IEnumIDList {
        public:
            explicit Enumerator(std::vector<String> n) : names_(std::move(n)) {}
            HRESULT Next(ULONG, LPITEMIDLIST* Items, ULONG* Fetched) override
            {
                if (next_ >= names_.size()) {
                    *Fetched = 0;
                    return S_FALSE;
                }
                Items[0] = ShellListOfPath("/" + names_[next_++]);
                *Fetched = 1;
                return S_OK;
            }

        private:
            std::vector<String> names_;
            size_t next_ = 0;
        };
        *Enum = std::make_shared<Enumerator>(names);
        return S_OK;
    }
    HRESULT BindToObject(LPCITEMIDLIST, void*, TShellIID, IUnknownPtr*) override { return E_NOTIMPL; }
    HRESULT CompareIDs(LPARAM, LPCITEMIDLIST A, LPCITEMIDLIST B) override
    {
        const int c = NameOf(A).compare(NameOf(B));
        return static_cast<HRESULT>(static_cast<uint16_t>(c < 0 ? -1 : c > 0 ? 1 : 0));
    }
    HRESULT CreateViewObject(HWND, TShellIID, IUnknownPtr*) override { return E_NOINTERFACE; }
    HRESULT GetAttributesOf(UINT, const LPCITEMIDLIST* Items, SFGAOF* InOut) override
    {
        const String name = NameOf(Items[0]);
        {
            std::lock_guard<std::mutex> hold(countLock);
            ++attributeCalls[name];
        }
        if (name == failing) return E_FAIL;
        if (name == gated && gate && std::this_thread::get_id() != mainThread) gate->Wait();
        *InOut &= (folders.count(name) ? SFGAO_FOLDER : 0) | SFGAO_FILESYSTEM | SFGAO_CANRENAME;
        return S_OK;
    }
    HRESULT GetUIObjectOf(HWND, UINT, const LPCITEMIDLIST*, TShellIID, UINT*, IUnknownPtr*) override
    {
        return E_NOINTERFACE;
    }
    HRESULT GetDisplayNameOf(LPCITEMIDLIST Item, SHGDNF, STRRET* Name) override
    {
        const String n = NameOf(Item);
        Name->uType = STRRET_CSTR;
        std::memcpy(Name->cStr, n.c_str(), n.size() + 1);
        return S_OK;
    }
    HRESULT SetNameOf(HWND, LPCITEMIDLIST, const String&, SHGDNF, LPITEMIDLIST*) override { return E_NOTIMPL; }
    int CallsFor(const String& Name)
    {
        std::lock_guard<std::mutex> hold(countLock);
        return attributeCalls[Name];
    }
};
