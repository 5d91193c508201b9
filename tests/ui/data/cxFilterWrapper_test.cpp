// Filter criteria written as a component stream through a filter wrapper:
// the published settings and the tree as the binary property "Criteria".

#include <gtest/gtest.h>

#include "platform/classes/Filer.h"
#include "tests/ui/data/cxDataControllerTestSupport.h"
#include "ui/data/cxVariants.h"

namespace filterwrappertest {

using TFixture = cxdctest::TFixtureOf<TcxDataController>;
const auto kInt = cxValueTypeClass<TcxIntegerValueType>();

String BinaryOf(TcxFilterCriteria* ACriteria)
{
    // The length is passed along with the pointer, since the bytes may contain zeros that would
    // otherwise end the string.
    TMemoryStream s;
    ACriteria->SaveToStream(&s);
    return String(reinterpret_cast<const char*>(s.GetMemory()), s.GetSize());
}

String ComponentStreamOf(TcxFilterCriteria* ACriteria)
{
    TMemoryStream s;
    ACriteria->SaveToComponentStream(&s);
    return String(reinterpret_cast<const char*>(s.GetMemory()), s.GetSize());
}

// Everything the stream may carry, away from its default.
void Fill(TFixture& F)
{
    // The conditions use Columns[0] and Columns[1], so a fixture handed in here needs two columns.
    TcxDataFilterCriteria* c = F.DC.GetFilter();
    c->BeginUpdate();
    c->SetOptions(TcxFilterCriteriaOptions{fcoCaseInsensitive, fcoSoftNull});
    c->MaxValueListCount = 500;
    c->SetPercentWildcard(U'*');
    c->SetActive(true);
    c->GetRoot()->SetBoolOperatorKind(jkOr);
    // Has to stay the first node of the tree: the damaged binary test patches this condition's
    // kind by its position.
    c->AddItem(nullptr, F.Columns[0].get(), ckEqual, Variant(5), "5");
    TcxFilterCriteriaItemList* list = c->GetRoot()->AddItemList(jkNotAnd);
    c->AddItem(list, F.Columns[1].get(), ckBetween, VarBetweenArrayCreate(Variant(1), Variant(3)), "1 和 3");
    c->EndUpdate();
}

TEST(FilterWrapper, ReadsBackTheSameCriteriaAsTheBinaryLayout)
{
    TFixture source({kInt, kInt});
    Fill(source);
    String stream = ComponentStreamOf(source.DC.GetFilter());

    TFixture target({kInt, kInt});
    int changes = 0;
    // Set before the load, so that every notice the read gives is counted.
    target.DC.GetFilter()->OnChanged = [&](TObject*) { ++changes; };
    TStringStream in(stream);
    target.DC.GetFilter()->LoadFromComponentStream(&in);
    TcxDataFilterCriteria* c = target.DC.GetFilter();
    EXPECT_EQ(BinaryOf(c), BinaryOf(source.DC.GetFilter()));
    EXPECT_TRUE(c->GetOptions() == (TcxFilterCriteriaOptions{fcoCaseInsensitive, fcoSoftNull}));
    EXPECT_EQ(c->MaxValueListCount, 500);
    EXPECT_EQ(c->GetPercentWildcard(), U'*');
    // Fill leaves this wildcard alone, so it must still be the default after the read.
    EXPECT_EQ(c->GetUnderscoreWildcard(), U'_');
    EXPECT_TRUE(c->GetActive());
    EXPECT_EQ(changes, 1) << "one change for the whole read";
    // Writing the loaded criteria again must give the same bytes, which shows that the read
    // dropped nothing the stream carries.
    EXPECT_EQ(ComponentStreamOf(c), stream);
}

TEST(FilterWrapper, StoresOnlyTheWrapperWhenTheCriteriaAreAtTheirDefaults)
{
    TFixture f({kInt});
    // The length is explicit because the expected bytes end in zeros: 4 for the mark, 1 for 0E, 14
    // for the class name and 3 zeros make 22. 0E is 14, the length of that name.
    EXPECT_EQ(ComponentStreamOf(f.DC.GetFilter()), String("LCS1\x0ETFilterWrapper\x00\x00\x00", 22));
    // An empty OR root is criteria data of its own.
    f.DC.GetFilter()->GetRoot()->SetBoolOperatorKind(jkOr);
    EXPECT_NE(ComponentStreamOf(f.DC.GetFilter()).find("Filter.Criteria"), String::npos);
}

// A refused stream leaves the criteria as they were and tells nobody.
void ExpectRefused(const String& ABytes)
{
    TFixture f({kInt, kInt});
    Fill(f);
    TcxDataFilterCriteria* c = f.DC.GetFilter();
    // Differs from the 500 that Fill writes into the streams, so a limit taken over before the
    // failure would show.
    c->MaxValueListCount = 7;
    String before = BinaryOf(c), settings = ComponentStreamOf(c);
    int changes = 0;
    c->OnChanged = [&](TObject*) { ++changes; };
    TStringStream in(ABytes);
    EXPECT_THROW(c->LoadFromComponentStream(&in), EReadError);
    EXPECT_EQ(BinaryOf(c), before);
    EXPECT_EQ(ComponentStreamOf(c), settings);
    EXPECT_EQ(c->MaxValueListCount, 7);
    // A failed read must close its update bracket as well, or later changes would go unreported.
    EXPECT_EQ(c->GetLockCount(), 0);
    EXPECT_EQ(changes, 0);
}

TEST(FilterWrapper, RefusesAStreamCutAtAnyByte)
{
    TFixture source({kInt, kInt});
    Fill(source);
    String stream = ComponentStreamOf(source.DC.GetFilter());
    // Starts with an empty stream and stops one byte short of the whole, which is the one length
    // that loads.
    for (size_t cut = 0; cut < stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        ExpectRefused(stream.substr(0, cut));
    }
}

TEST(FilterWrapper, ADamagedCriteriaBinaryPutsBackTheSettingsReadBeforeIt)
{
    TFixture source({kInt, kInt});
    Fill(source);
    String stream = ComponentStreamOf(source.DC.GetFilter());
    // The binary's condition kind byte is the first 00 after the nested list
    // marker; a kind past the operators is damage only the criteria see.
    size_t at = stream.find("Filter.Criteria");
    ASSERT_NE(at, String::npos);
    String binary = BinaryOf(source.DC.GetFilter());
    // The tree's bytes stand unbroken inside the component stream, so finding them gives the
    // offset at which the binary starts.
    size_t inStream = stream.find(binary);
    ASSERT_NE(inStream, String::npos);
    String damaged = stream;
    damaged[inStream + 9 + 1] = '\x7F';   // the first node's condition kind
    try {
        ExpectRefused(damaged);
    } catch (...) {
        ADD_FAILURE();
    }
    // A separate fixture looks at the message, which ExpectRefused does not: the error must name
    // the property by its full path from the wrapper down.
    TFixture f({kInt});
    TStringStream in(damaged);
    try {
        f.DC.GetFilter()->LoadFromComponentStream(&in);
        ADD_FAILURE() << "no error";
    } catch (const EReadError& E) {
        EXPECT_NE(E.Message.find("TFilterWrapper.Filter.Criteria"), String::npos) << E.Message;
    }
}

}  // namespace filterwrappertest
