#pragma once
// What the main window offers the objects that do its subsystems' work (the
// boreholes, the test holes): its message boxes, the statement dataset of
// the project's database and the open project's texts. They know the main window only through this, so
// nothing of theirs depends on its controls, menus or other commands.

#include "platform/rtl/System.h"

class TDaoTable;

// The open project's texts for the title blocks of logs and curves; nothing
// fills them yet, so they print empty.
struct TrecWorkInfo {
    String Text1, Text2, Text3, Text4, Text5, Text6;
};

class TMainHost {
public:
    virtual ~TMainHost() = default;
    // A box captioned with the application's title. Kind '?' Yes/No/Cancel,
    // 'E' OK with a warning, 'I' OK with information, 'Q' Yes/No with No as
    // default; any other kind shows nothing and answers IDCANCEL.
    virtual int MsgBox(const String& Text, char Kind) = 0;
    virtual int AskYesNo(const String& Text) = 0;
    // The statement dataset on the project's database that any command may
    // use for statements of its own (closed and reused, never kept open).
    virtual TDaoTable& StatementQuery() = 0;
    virtual const TrecWorkInfo& ProjectTexts() const = 0;
};
