#pragma once
// The point types a section point may have, as the point grid's type column
// offers them: the stored text, the text shown and the image of each.

#include "ui/editors/value/cxImageComboBox.h"

struct TPointTypeItem {
    const char* Value;         // as stored in the point table
    const char* Description;   // as shown
    int ImageIndex;            // in the point-style image list
};

// The thirteen types in the order the column lists them.
const TPointTypeItem* PointTypeItems(int& Count);
// Replaces the items of Properties by the point types.
void FillPointTypeItems(TcxCustomImageComboBoxProperties* Properties);
