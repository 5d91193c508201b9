// The summary in a form stream: its footer items, default group items and
// summary groups, each a list. A list of items starts with the texts a
// group row puts around and between them (begin, end, separator) when they
// are not the usual ones, then holds the items. An item is a list of its
// kind, its position, its format and the name of the item (column) it
// belongs to, empty for none, and, for an item of a dataset-bound
// controller that sums a dataset field of its own, that field's name; a
// summary group is a list of the names its
// links bind, then its items. The items they name are read after the controller, so the names
// are looked up once the whole stream is read, and nothing changes before
// every one of them is found.

#include <vector>

#include "platform/classes/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDBData.h"

namespace {

const TEnumNames kKindNames = {"skNone", "skSum", "skMin", "skMax", "skCount", "skAverage"};
const TEnumNames kPositionNames = {"spGroup", "spFooter"};

struct TItemSpec {
    TcxSummaryKind Kind = skNone;
    TcxSummaryPosition Position = spGroup;
    String Format;
    String Link;
    String FieldName;
};

struct TItemsSpec {
    String BeginText = "(";
    String EndText = ")";
    String Separator = ",";
    std::vector<TItemSpec> Items;
};

struct TGroupSpec {
    std::vector<String> Links;
    TItemsSpec Items;
};

bool HasOwnTexts(const TcxDataSummaryItems* AItems)
{
    const TItemsSpec usual;
    return AItems->BeginText != usual.BeginText || AItems->EndText != usual.EndText ||
           AItems->Separator != usual.Separator;
}

bool IsText(TValueType AType)
{
    return AType == vaString || AType == vaLString || AType == vaWString || AType == vaUTF8String;
}

// The name a summary object keeps its item by; a linked item without a name
// could not be found again, so it is refused rather than lost.
String LinkName(TObject* AItemLink)
{
    if (!AItemLink) return String();
    auto* component = dynamic_cast<TComponent*>(AItemLink);
    if (!component || component->GetName().empty())
        throw EWriteError("A summary refers to an item without a name");
    return component->GetName();
}

int IndexOfName(const TEnumNames& ANames, const String& AName, const char* AWhat)
{
    for (size_t i = 0; i < ANames.size(); ++i)
        if (SameText(ANames[i], AName)) return static_cast<int>(i);
    throw EReadError(String("未知的") + AWhat + "：" + AName);
}

void WriteItems(TWriter* AWriter, TcxDataSummaryItems* AItems)
{
    AWriter->WriteListBegin();
    if (HasOwnTexts(AItems)) {
        AWriter->WriteString(AItems->BeginText);
        AWriter->WriteString(AItems->EndText);
        AWriter->WriteString(AItems->Separator);
    }
    for (int i = 0; i < AItems->Count(); ++i) {
        TcxDataSummaryItem* item = AItems->Items(i);
        AWriter->WriteListBegin();
        AWriter->WriteIdent(kKindNames.at(static_cast<size_t>(item->GetKind())));
        AWriter->WriteIdent(kPositionNames.at(static_cast<size_t>(item->GetPosition())));
        AWriter->WriteString(item->GetFormat());
        AWriter->WriteString(LinkName(item->GetItemLink()));
        if (auto* dbItem = dynamic_cast<TcxDBDataSummaryItem*>(item); dbItem && !dbItem->GetFieldName().empty())
            AWriter->WriteString(dbItem->GetFieldName());
        AWriter->WriteListEnd();
    }
    AWriter->WriteListEnd();
}

TItemsSpec ReadItems(TReader* AReader)
{
    TItemsSpec specs;
    AReader->ReadListBegin();
    if (!AReader->EndOfList() && IsText(AReader->NextValue())) {
        specs.BeginText = AReader->ReadString();
        specs.EndText = AReader->ReadString();
        specs.Separator = AReader->ReadString();
    }
    while (!AReader->EndOfList()) {
        TItemSpec spec;
        AReader->ReadListBegin();
        spec.Kind = static_cast<TcxSummaryKind>(IndexOfName(kKindNames, AReader->ReadIdent(), "汇总类型"));
        spec.Position = static_cast<TcxSummaryPosition>(IndexOfName(kPositionNames, AReader->ReadIdent(), "汇总位置"));
        spec.Format = AReader->ReadString();
        spec.Link = AReader->ReadString();
        if (!AReader->EndOfList()) spec.FieldName = AReader->ReadString();
        AReader->ReadListEnd();
        specs.Items.push_back(std::move(spec));
    }
    AReader->ReadListEnd();
    return specs;
}

void WriteGroups(TWriter* AWriter, TcxDataSummaryGroups* AGroups)
{
    AWriter->WriteListBegin();
    for (int g = 0; g < AGroups->Count(); ++g) {
        TcxDataSummaryGroup* group = AGroups->Items(g);
        AWriter->WriteListBegin();
        AWriter->WriteListBegin();
        if (group->HasLinks())
            for (int i = 0; i < group->GetLinks()->Count(); ++i)
                AWriter->WriteString(LinkName(group->GetLinks()->Items(i)->GetItemLink()));
        AWriter->WriteListEnd();
        WriteItems(AWriter, group->GetSummaryItems());
        AWriter->WriteListEnd();
    }
    AWriter->WriteListEnd();
}

std::vector<TGroupSpec> ReadGroups(TReader* AReader)
{
    std::vector<TGroupSpec> specs;
    AReader->ReadListBegin();
    while (!AReader->EndOfList()) {
        TGroupSpec spec;
        AReader->ReadListBegin();
        AReader->ReadListBegin();
        while (!AReader->EndOfList()) spec.Links.push_back(AReader->ReadString());
        AReader->ReadListEnd();
        spec.Items = ReadItems(AReader);
        AReader->ReadListEnd();
        specs.push_back(std::move(spec));
    }
    AReader->ReadListEnd();
    return specs;
}

// The controller's item of that name; nullptr for an empty name.
TObject* FindLink(TcxCustomDataController* AController, const String& AName)
{
    if (AName.empty()) return nullptr;
    for (int i = 0; i < AController->GetItemCount(); ++i) {
        auto* component = dynamic_cast<TComponent*>(AController->GetItem(i));
        if (component && SameText(component->GetName(), AName)) return component;
    }
    throw EReadError("汇总所指的项 " + AName + " 不存在");
}

std::vector<TObject*> FindLinks(TcxCustomDataController* AController, const TItemsSpec& ASpecs)
{
    std::vector<TObject*> links;
    for (const TItemSpec& spec : ASpecs.Items) {
        // Only a dataset-bound controller's items sum a field of their own;
        // any other would drop the name and sum nothing.
        if (!spec.FieldName.empty() && !dynamic_cast<TcxDBDataController*>(AController))
            throw EReadError("汇总项的字段 " + spec.FieldName + " 不属于数据集");
        links.push_back(FindLink(AController, spec.Link));
    }
    return links;
}

void SetItems(TcxDataSummaryItems* AItems, const TItemsSpec& ASpecs, const std::vector<TObject*>& ALinks)
{
    AItems->Clear();
    AItems->BeginText = ASpecs.BeginText;
    AItems->EndText = ASpecs.EndText;
    AItems->Separator = ASpecs.Separator;
    for (size_t i = 0; i < ASpecs.Items.size(); ++i) {
        TcxDataSummaryItem* item = AItems->Add();
        item->SetItemLink(ALinks[i]);
        item->SetPosition(ASpecs.Items[i].Position);
        item->SetKind(ASpecs.Items[i].Kind);
        item->SetFormat(ASpecs.Items[i].Format);
        if (auto* dbItem = dynamic_cast<TcxDBDataSummaryItem*>(item); dbItem && !ASpecs.Items[i].FieldName.empty())
            dbItem->SetFieldName(ASpecs.Items[i].FieldName);
    }
}

}  // namespace

void TcxDataSummary::DefineProperties(TFiler* Filer)
{
    TPersistent::DefineProperties(Filer);
    auto* reader = dynamic_cast<TReader*>(Filer);
    // One list of items, taken once the items it names are read.
    auto items = [this, reader](TcxDataSummaryItems* AItems) {
        return [this, reader, AItems](TReader* AReader) {
            TItemsSpec specs = ReadItems(AReader);
            if (!reader) return;
            reader->AfterRead([this, AItems, specs] {
                std::vector<TObject*> links = FindLinks(FController, specs);
                BeginUpdate();
                auto done = guard::on_exit([this] { EndUpdate(); });
                SetItems(AItems, specs, links);
            });
        };
    };
    Filer->DefineProperty(
        "FooterSummaryItems", items(FFooterItems.get()),
        [this](TWriter* AWriter) { WriteItems(AWriter, FFooterItems.get()); }, FFooterItems->Count() > 0);
    Filer->DefineProperty(
        "DefaultGroupSummaryItems", items(FDefaultGroupItems.get()),
        [this](TWriter* AWriter) { WriteItems(AWriter, FDefaultGroupItems.get()); },
        FDefaultGroupItems->Count() > 0 || HasOwnTexts(FDefaultGroupItems.get()));
    Filer->DefineProperty(
        "SummaryGroups",
        [this, reader](TReader* AReader) {
            std::vector<TGroupSpec> specs = ReadGroups(AReader);
            if (!reader) return;
            reader->AfterRead([this, specs] {
                std::vector<std::vector<TObject*>> links, itemLinks;
                for (const TGroupSpec& spec : specs) {
                    links.emplace_back();
                    for (const String& name : spec.Links) links.back().push_back(FindLink(FController, name));
                    itemLinks.push_back(FindLinks(FController, spec.Items));
                }
                BeginUpdate();
                auto done = guard::on_exit([this] { EndUpdate(); });
                FSummaryGroups->Clear();
                for (size_t g = 0; g < specs.size(); ++g) {
                    TcxDataSummaryGroup* group = FSummaryGroups->Add();
                    for (TObject* link : links[g]) group->GetLinks()->Add(link);
                    SetItems(group->GetSummaryItems(), specs[g].Items, itemLinks[g]);
                }
            });
        },
        [this](TWriter* AWriter) { WriteGroups(AWriter, FSummaryGroups.get()); }, FSummaryGroups->Count() > 0);
}
