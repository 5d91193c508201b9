#pragma once
// The chooser of the borehole-log standard.

#include "platform/controls/Forms.h"

class TButton;
class TcxRadioGroup;

class TfrmHistogramSelectPlotStyle : public TForm {
public:
    explicit TfrmHistogramSelectPlotStyle(TComponent* AOwner);

    // The standards in the order of the group's items; the first is chosen at start.
    static const char* const Items[4];
    TcxRadioGroup* rdoPlotStyle;
    TButton* butOK;
    TButton* butCancel;
    // The item chosen when the window closed.
    int ChosenStyle() const;

    void butOKClick(TObject* Sender) { (void)Sender; ModalResult = mrOk; }
    void butCancelClick(TObject* Sender) { (void)Sender; ModalResult = mrCancel; }
};
