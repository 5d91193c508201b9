#pragma once
// Form stream tests of the controls above the editors: the whole user
// interface started as the program starts it (so that every class a form
// names is known by name), and a form to write and read.

#include "platform/controls/Forms.h"
#include "tests/ui/foundation/FormStreamCuts.h"
#include "tests/ui/startup/UserInterfaceFixture.h"

class FormStreamingTest : public UserInterfaceTest {
protected:
    void SetUp() override
    {
        UserInterfaceTest::SetUp();
        Form = new TForm(nullptr);
    }
    void TearDown() override
    {
        delete Form;
        UserInterfaceTest::TearDown();
    }
    // A control named Name, owned by Owner and shown on it, as a form
    // placed in code holds its controls.
    template <class T> static T* Place(TForm* Owner, const char* Name)
    {
        auto* control = new T(Owner);
        control->SetName(Name);
        control->SetParent(Owner);
        return control;
    }
    TForm* Form = nullptr;
};
