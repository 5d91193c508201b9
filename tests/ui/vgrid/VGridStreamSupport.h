#pragma once
// A vertical grid named "vgMain" on a form that is written to a component
// stream and read back into a new form built as the first one was: a form
// stream is read into the controls its form made.

#include <functional>
#include <memory>

#include "platform/classes/Filer.h"
#include "tests/ui/vgrid/VGridTestSupport.h"

namespace vgridtest {

class VGridStreamTest : public VGridTest {
protected:
    void SetUp() override
    {
        VGridTest::SetUp();
        Grid->SetName("vgMain");
    }
    void TearDown() override
    {
        Other.reset();
        VGridTest::TearDown();
    }
    String Written()
    {
        TStringStream stream;
        stream.WriteComponent(Form);
        return stream.GetDataString();
    }
    static void MakeGrid(TForm* AForm)
    {
        auto* grid = new TcxVerticalGrid(AForm);
        grid->SetName("vgMain");
        grid->SetParent(AForm);
    }
    // The grid of a new form, built by Build, that the bytes are read into.
    TcxVerticalGrid* ReadBack(const String& ABytes, const std::function<void(TForm*)>& Build = MakeGrid)
    {
        Other.reset(new TForm(nullptr));
        Build(Other.get());
        TStringStream stream(ABytes);
        stream.ReadComponent(Other.get());
        return dynamic_cast<TcxVerticalGrid*>(Other->FindComponent("vgMain"));
    }
    std::unique_ptr<TForm> Other;
};

}  // namespace vgridtest
