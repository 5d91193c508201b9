#pragma once
// What the shell's own files share: item lists as components, the reasons
// of failures, and the folder objects.

#include <cassert>
#include <string_view>
#include <vector>

#include "platform/shell/ShlObj.h"

namespace shellns {

IMalloc& Allocator();
std::vector<String> Components(LPCITEMIDLIST List);
LPITEMIDLIST MakeList(const std::vector<String>& Parts);
String JoinPath(const std::vector<String>& Parts);
bool SplitPath(const String& Path, std::vector<String>& Parts);
int CompareNames(std::string_view A, std::string_view B);
char* AllocText(const String& Text);
IShellFolderPtr FolderOf(std::vector<String> Parts);

// Records the thread's reason and answers hr.
HRESULT Fail(HRESULT hr, const String& Path, const String& Cause);
HRESULT FailErrno(const String& Path, int Errno);
void Succeeded();

}  // namespace shellns
