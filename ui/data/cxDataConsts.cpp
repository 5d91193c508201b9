/*
 * Passes the data layer's message texts through the translation hook, where one is set, and raises
 * its stream and record model errors with the result.
 */
#include "ui/data/cxDataConsts.h"

TcxDataTextTranslationProc DataTextTranslationHook = nullptr;

String cxDataText(const String& Text)
{
    String result = Text;
    if (DataTextTranslationHook) DataTextTranslationHook(Text, result);
    return result;
}

void cxDataRaiseReadError() { throw EReadError(cxDataText(cxSDataReadError)); }
void cxDataRaiseWriteError() { throw EWriteError(cxDataText(cxSDataWriteError)); }
void cxDataRaiseError(const char* Text) { throw EcxInvalidDataControllerOperation(cxDataText(Text)); }
