#pragma once
// The borehole picker: the boreholes of the project in a read-only grid
// over the header dataset; the row left current is the one picked.

#include "platform/controls/Forms.h"

class TcxGridDBTableView;
class TdbMd;

class TfrmSelectZK : public TForm {
public:
    // Over the boreholes of Data, the project's data module.
    TfrmSelectZK(TComponent* AOwner, TdbMd& Data);

    TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;

    // A double click on a row picks it.
    void cxGrid1DBTableView1DblClick(TObject* Sender);
};
