/*
 * Starts the filter of both picture dialogs as the one GraphicFilter builds for TGraphic.
 */
#include "platform/controls/OpenPictureDialog.h"

#include "platform/graphics/Graphics.h"

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner)
{
    Filter = GraphicFilter(ClassOf<TGraphic>());
}

TSavePictureDialog::TSavePictureDialog(TComponent* AOwner) : TSaveDialog(AOwner)
{
    Filter = GraphicFilter(ClassOf<TGraphic>());
}
