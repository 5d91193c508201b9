#include "ui/editors/text/TextEditors.h"

#include "platform/rtl/StartUp.h"
#include <vector>

#include "platform/classes/ClassRefs.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxListBox.h"
#include "ui/editors/text/cxMaskEdit.h"
#include "ui/editors/text/cxNavigator.h"
#include "ui/editors/text/cxPopupEdit.h"
#include "ui/editors/text/cxTextEdit.h"

namespace {

// Each editor kind is offered by its description; the entry stays for the
// program's life.
void RegisterEditorKinds()
{
    GetRegisteredEditProperties()->Register(ClassOf<TcxComboBoxProperties>(), "ComboBox|Represents the combo box editor");
    GetRegisteredEditProperties()->Register(ClassOf<TcxPopupEditProperties>(),
                                             "PopupEdit|Represents an edit control with a dropdown list");
}

// The editors a form holds as controls, made by their class name when a
// form stream is read.
std::vector<TClass> EditorControlClasses()
{
    return {ClassOf<TcxTextEdit>(),  ClassOf<TcxMaskEdit>(), ClassOf<TcxComboBox>(),
            ClassOf<TcxPopupEdit>(), ClassOf<TcxListBox>(),  ClassOf<TcxButton>()};
}

void RegisterEditorControls()
{
    for (TClass c : EditorControlClasses()) RegisterClass(c);
}

void UnregisterEditorControls()
{
    for (TClass c : EditorControlClasses()) UnRegisterClass(c);
}

// In dependency order: each step may use every step above it. The masks and
// their engine keep nothing process-wide. Each editor's settings class is
// registered with its description and stays registered; the registry itself
// goes with the foundation. The navigator's glyphs are made on first use and
// freed at the end.
void NoStart() {}

TStartSequence& Steps()
{
    static TStartSequence steps{
        {&RegisterTextEditProperties, nullptr},
        {&RegisterMaskEditProperties, nullptr},
        {NoStart, FreeNavigatorImages},
        {RegisterEditorKinds, nullptr},
        {RegisterEditorControls, UnregisterEditorControls},
    };
    return steps;
}

}  // namespace

void StartTextEditors()
{
    Steps().Start();
}

void StopTextEditors()
{
    Steps().Stop();
}
