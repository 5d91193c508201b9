/*
 * Turns a database exception into the text a person reads. The engine's error number is recovered
 * from the help context, and the numbers listed become a sentence about the file; the rest keep
 * the exception's message.
 */
#include "app/DatabaseFailure.h"

#include "dao/DaoEngineNumbers.h"

namespace {

// 0 means no engine number: the help context is not above the base, or lies more than 65535 beyond
// it.
int EngineErrorNumber(const Exception& E)
{
    const int n = E.HelpContext - dao::kErrorHelpContextBase;
    return n > 0 && n <= 0xFFFF ? n : 0;
}

}  // namespace

String DatabaseFailureText(const Exception& E, const String& FileName)
{
    const String file = "项目数据库文件 " + FileName;
    switch (EngineErrorNumber(E)) {
    case dao::errDatabaseCorrupt:
    case dao::errUnrecognizedFormat: return file + " 已损坏，无法读写。\r请用备份的文件替换它。";
    case dao::errFileAlreadyInUse:
    case dao::errCouldNotLockFile:
    case dao::errOpenedExclusively:
    case dao::errCurrentlyLocked:
        return file + " 正被另一个程序使用（它正在写入），现在无法写入。\r请等它结束或关闭它后再试。";
    case dao::errNotEnoughDiskSpace:
        return file + " 无法写入：磁盘已满，或文件超出了允许的大小。\r请腾出磁盘空间后再试。";
    case dao::errDiskOrNetwork: return file + " 读写时发生磁盘错误。";
    case dao::errReadOnlyDatabase: return file + " 是只读的，无法写入。";
    default: return E.Message;
    }
}
