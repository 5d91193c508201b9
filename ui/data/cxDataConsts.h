#pragma once
// The data layer's message texts, the hook they pass through, and the error
// its record model raises.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

// Every message text of the data layer passes through this hook before use,
// so that the editors can put their localized texts in its place. Unset, a
// text is used as it is.
using TcxDataTextTranslationProc = void (*)(const String& Text, String& Result);
extern TcxDataTextTranslationProc DataTextTranslationHook;

// Text after the translation hook.
String cxDataText(const String& Text);

LORVANE_DECLARE_EXCEPTION(EcxInvalidDataControllerOperation, Exception)

// Message texts, before translation.
inline constexpr const char* cxSDataRecordIndexError = "记录索引超出范围";
inline constexpr const char* cxSDataRowIndexError = "行索引超出范围";
inline constexpr const char* cxSDataItemIndexError = "项目索引超出范围";
inline constexpr const char* cxSDataItemExistError = "项目已存在";
inline constexpr const char* cxSDataProviderModeError = "“provider”模式下不支持该操作。";
inline constexpr const char* cxSDataInvalidStreamFormat = "无效的流格式";
inline constexpr const char* cxSDataReadError = "流读取错误";
inline constexpr const char* cxSDataWriteError = "流写入错误";
inline constexpr const char* cxSDBKeyFieldNotFound = "关键字段未找到";
inline constexpr const char* cxSDBNotInGridMode = "数据控制器当前不在表格(Grid)模式";
inline constexpr const char* cxSDBDetailFilterControllerNotFound = "未找到子过滤器控制器";

// The stream errors of the data layer: the class library's stream error
// classes, carrying the data layer's translated texts.
[[noreturn]] void cxDataRaiseReadError();
[[noreturn]] void cxDataRaiseWriteError();
// The record model's error with a translated text.
[[noreturn]] void cxDataRaiseError(const char* Text);
