#pragma once
// The chooser of the borehole-log standard.

#include "platform/controls/Forms.h"

class TfrmHistogramSelectPlotStyle : public TForm {
public:
    explicit TfrmHistogramSelectPlotStyle(TComponent* AOwner);

    // The chosen item of the radio group (0 at start); its texts are Items.
    int rdoPlotStyle = 0;
    static const char* const Items[4];

    void butOKClick(TObject* Sender) { (void)Sender; ModalResult = mrOk; }
    void butCancelClick(TObject* Sender) { (void)Sender; ModalResult = mrCancel; }
};
