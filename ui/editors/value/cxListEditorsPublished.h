#pragma once
// What the editors that keep lists offer to form streams: the image combo
// box's items, the radio group's items and default value, the recently-used
// edit's list and cap, and the lookup combo box's list columns, key fields
// and list source. Each settings class describes its choice once, from its
// constructor.

void PublishImageComboBoxProperties();
void PublishRadioGroupProperties();
void PublishMRUEditProperties();
void PublishLookupComboBoxProperties();
// The radio group control's own: its chosen item and its look.
void PublishRadioGroup();
