#pragma once
// File dialogs for pictures: the file dialogs whose filter starts as every
// picture format the program reads ("All (*.bmp;*.png;...)|...", see
// GraphicFilter), so that the picture files of a folder are listed first.

#include "platform/controls/Dialogs.h"

class TOpenPictureDialog : public TOpenDialog {
public:
    explicit TOpenPictureDialog(TComponent* AOwner);
};

class TSavePictureDialog : public TSaveDialog {
public:
    explicit TSavePictureDialog(TComponent* AOwner);
};
