/*
 * Brings up and takes down the process-wide parts of the value editors through one ordered list of
 * steps. Some steps register settings classes under a description for choosing an editor kind,
 * others register the control classes that form streams name, and a few make shared objects that
 * must be freed again. StartValueEditors and StopValueEditors only run that list, so the order of
 * work is decided in Steps and nowhere else here.
 */
#include "ui/editors/value/ValueEditors.h"

#include <vector>

#include "platform/classes/ClassRefs.h"
#include "platform/rtl/StartUp.h"
#include "ui/editors/value/cxBlobEdit.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/editors/value/cxCheckListBox.h"
#include "ui/editors/value/cxCurrencyEdit.h"
#include "ui/editors/value/cxHyperLinkEdit.h"
#include "ui/editors/value/cxButtonEdit.h"
#include "ui/editors/value/cxSpinEdit.h"
#include "ui/editors/value/cxTimeEdit.h"
#include "ui/editors/value/cxDateEdit.h"
#include "ui/editors/value/cxDBLookupComboBox.h"
#include "ui/editors/value/cxEditRegisteredRepositoryItems.h"
#include "ui/editors/value/cxEditRepositoryItems.h"
#include "ui/editors/value/cxGroupBox.h"
#include "ui/editors/value/cxImage.h"
#include "ui/editors/value/cxImageComboBox.h"
#include "ui/editors/value/cxMemo.h"
#include "ui/editors/value/cxMRUEdit.h"
#include "ui/editors/value/cxRadioGroup.h"

namespace {

// Each editor kind is offered by its description; the entry stays for the
// program's life.
void RegisterValueEditorKinds()
{
    // The four kinds registered here have no registration function of their own in the step list;
    // the bar parts the short name from the sentence.
    GetRegisteredEditProperties()->Register(
        ClassOf<TcxCalcEditProperties>(), "CalcEdit|Represents an edit control with a dropdown calculator window");
    GetRegisteredEditProperties()->Register(
        ClassOf<TcxCheckBoxProperties>(), "CheckBox|Represents a check box control that allows selecting an option");
    GetRegisteredEditProperties()->Register(ClassOf<TcxCurrencyEditProperties>(),
                                             "CurrencyEdit|Represents an editor enabling editing currency data");
    GetRegisteredEditProperties()->Register(ClassOf<TcxHyperLinkEditProperties>(),
                                             "HyperLink|Represents a text editor with hyperlink functionality");
}

// The editors a form holds as controls, made by their class name when a
// form stream is read.
std::vector<TClass> EditorControlClasses()
{
    // Registering and unregistering both walk this one list, so a class added here is also taken
    // out again at the end.
    return {ClassOf<TcxButtonEdit>(),   ClassOf<TcxSpinEdit>(),      ClassOf<TcxTimeEdit>(),
            ClassOf<TcxCalcEdit>(),     ClassOf<TcxDateEdit>(),      ClassOf<TcxCurrencyEdit>(),
            ClassOf<TcxMemo>(),         ClassOf<TcxBlobEdit>(),      ClassOf<TcxCheckBox>(),
            ClassOf<TcxImage>(),        ClassOf<TcxImageComboBox>(), ClassOf<TcxHyperLinkEdit>(),
            ClassOf<TcxMRUEdit>(),      ClassOf<TcxLookupComboBox>(), ClassOf<TcxGroupBox>(),
            ClassOf<TcxRadioGroup>(),   ClassOf<TcxCheckListBox>()};
}

void RegisterEditorControls()
{
    for (TClass c : EditorControlClasses()) RegisterClass(c);
}

void UnregisterEditorControls()
{
    for (TClass c : EditorControlClasses()) UnRegisterClass(c);
}

// In dependency order: each step may use every step above it. The editors'
// registrations join here as they come.
TStartSequence& Steps()
{
    // Built on the first call and kept until the program ends, so starting and stopping work on
    // the same object. An entry pairs a start function with the one that undoes it; nullptr marks
    // a step that has nothing to undo.
    static TStartSequence steps{
        {InitCheckMarkMask, FreeCheckMarkMask},
        {StartContentEditors, StopContentEditors},
        {RegisterSpinEditProperties, nullptr},
        {RegisterValueEditorKinds, nullptr},
        {RegisterButtonEditProperties, nullptr},
        {StartTimeEditFormats, StopTimeEditFormats},
        {RegisterTimeEditProperties, nullptr},
        {RegisterDateEditProperties, nullptr},
        {RegisterEditRepositoryItemClasses, nullptr},
        {RegisterMRUEdit, nullptr},
        {RegisterImageComboBox, nullptr},
        {RegisterRadioGroup, nullptr},
        {RegisterDefaultRepositoryItems, UnregisterDefaultRepositoryItems},
        {RegisterLookupComboBox, nullptr},
        {RegisterEditorControls, UnregisterEditorControls},
    };
    return steps;
}

}  // namespace

void StartValueEditors()
{
    Steps().Start();
}

void StopValueEditors()
{
    Steps().Stop();
}
