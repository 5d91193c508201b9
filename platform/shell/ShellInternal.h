#pragma once
// What the shell's own files share: item lists as components, the reasons
// of failures, and the folder objects.

#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/shell/ShlObj.h"

namespace shellns {

IMalloc& Allocator();
std::vector<String> Components(LPCITEMIDLIST List);
// Calls F with each component of the list, read in place.
template <typename F>
void ForEachComponent(LPCITEMIDLIST List, F&& Each)
{
    if (!List) return;
    const auto* p = reinterpret_cast<const uint8_t*>(List);
    for (uint16_t cb; (std::memcpy(&cb, p, 2), cb) != 0; p += cb) {
        assert(cb >= 2 && "an item holds at least its count");
        Each(std::string_view(reinterpret_cast<const char*>(p + 2), cb - 2u));
    }
}
// The last component in place; a view without data for an empty list.
std::string_view LastComponent(LPCITEMIDLIST List);
LPITEMIDLIST MakeList(const std::vector<String>& Parts);
// The list of one item of a folder (the enumerator makes one per entry).
LPITEMIDLIST MakeItemList(std::string_view Name);
String JoinPath(const std::vector<String>& Parts);
bool SplitPath(const String& Path, std::vector<String>& Parts);
int CompareNames(std::string_view A, std::string_view B);
char* AllocText(std::string_view Text);
IShellFolderPtr FolderOf(std::vector<String> Parts);

// Records the thread's reason and answers hr.
HRESULT Fail(HRESULT hr, const String& Path, const String& Cause);
HRESULT FailErrno(const String& Path, int Errno);
void Succeeded();

}  // namespace shellns
