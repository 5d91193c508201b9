/*
 * Builds an edit control with buttons on top of the mask editor. The settings' constructor adds
 * one ellipsis button, the editor's constructor hands its settings class to the base, and
 * GetEditClass leads back from the settings to the editor. What a form may store is published when
 * the first object of a class is made. Loading from a stream first drops the ready-made button,
 * then lets the inherited read bring in the stored ones.
 */
#include "ui/editors/value/cxButtonEdit.h"
#include "ui/editors/text/cxEditPublished.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"

TcxCustomButtonEditProperties::TcxCustomButtonEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner)
{
    static_cast<TcxEditButton*>(GetButtons()->Add())->SetKind(bkEllipsis);
    // The initializer of a local static runs once, so the first object publishes for the whole
    // class and later ones skip it.
    static const bool published = [] {
        PublishObject<TcxCustomButtonEditProperties>("Buttons", &TcxCustomButtonEditProperties::GetButtons);
        return true;
    }();
    (void)published;
}

TcxButtonEditProperties::TcxButtonEditProperties(TPersistent* AOwner) : TcxCustomButtonEditProperties(AOwner)
{
    static const bool published =
        (PublishTextSettings<TcxButtonEditProperties>(
             {"MaxLength", "MaskKind", "EditMask", "CaseInsensitive", "CharCase", "EchoMode", "HideCursor",
              "HideSelection", "IgnoreMaskBlank", "ImeMode", "ImeName", "IncrementalSearch", "LookupItems",
              "LookupItemsSorted", "OEMConvert", "PasswordChar", "ViewStyle"}),
         UnpublishSettings<TcxButtonEditProperties>({"ClearKey", "ImmediatePost", "Transparent", "UseMouseWheel"}),
         true);
    (void)published;
}

TcxCustomEditClass TcxCustomButtonEditProperties::GetEditClass() const
{
    return &NewEditOf<TcxButtonEdit>;
}

TcxCustomButtonEdit::TcxCustomButtonEdit(TComponent* AOwner)
    : TcxCustomMaskEdit(AOwner, MaskEditClasses(ClassOf<TcxCustomButtonEditProperties>()))
{
}

TcxContainerStyleValues TcxCustomButtonEdit::GetHiddenStyleValues() const
{
    return TcxContainerStyleValues{svPopupBorderStyle};
}

TcxButtonEdit::TcxButtonEdit(TComponent* AOwner)
    : TcxCustomButtonEdit(AOwner, MaskEditClasses(ClassOf<TcxButtonEditProperties>()))
{
    static const bool published =
        (PublishEditValues<TcxButtonEdit>({pevBeepOnEnter, pevImeMode, pevImeName, pevText}),
         UnpublishWindowExtras<TcxButtonEdit>(), true);
    (void)published;
}

void TcxButtonEdit::ReadState(TReader* Reader)
{
    // Both collections are emptied because the active settings may be another object than the
    // editor's own. The flag lets a second read, as for an inherited form, keep the buttons the
    // first one loaded.
    if (!FButtonsCleared) {
        GetProperties()->GetButtons()->Clear();
        GetActiveProperties()->GetButtons()->Clear();
        FButtonsCleared = true;
    }
    TcxCustomButtonEdit::ReadState(Reader);
}

void RegisterButtonEditProperties()
{
    GetRegisteredEditProperties()->Register(ClassOf<TcxButtonEditProperties>(),
                                             "ButtonEdit|Represents an edit control with embedded buttons");
}
