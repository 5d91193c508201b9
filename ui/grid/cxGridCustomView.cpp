/*
 * Implements the base grid view and the option, style and handler objects it owns. A property
 * change goes through Changed, which holds it while data is loading or else turns it into a layout
 * or size request and synchronizes the clones. Requests reach the grid through AddViewChange,
 * while nested BeginUpdate and EndUpdate calls delay the synchronization until the outermost one
 * ends. A pattern copies its settings to its clones and a clone copies its own back to the
 * pattern; several flags stop the copies from echoing. Mouse, key and drag settings live on the
 * site, so they exist just while the view info has one.
 */
#include "ui/grid/cxGridCustomView.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "platform/ole/Variant.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/grid/cxGrid.h"
#include "ui/grid/cxGridCustomizationForm.h"
#include "ui/grid/cxGridDataBinding.h"
#include "ui/grid/cxGridLevel.h"
#include "ui/grid/cxGridViewParts.h"

// ---- companions ----------------------------------------------------------------------

TcxGridViewHandler::TcxGridViewHandler(TcxCustomGridView* AGridView)
    : TcxInterfacedPersistent(AGridView), FGridView(AGridView)
{
}

// These forward at the time of the call, so a handler keeps just the view pointer and sees a
// companion as soon as the view has it.
TcxLookAndFeelPainterClass TcxGridViewHandler::GetLookAndFeelPainter() const { return FGridView->GetLookAndFeelPainter(); }
TcxCustomGrid* TcxGridViewHandler::GetControl() const { return FGridView->GetGrid(); }
TcxCustomGridController* TcxGridViewHandler::GetController() const { return FGridView->GetController(); }
TcxCustomDataController* TcxGridViewHandler::GetDataController() const { return FGridView->GetDataController(); }
TcxCustomGridPainter* TcxGridViewHandler::GetPainter() const { return FGridView->GetPainter(); }
TcxGridSite* TcxGridViewHandler::GetSite() const { return FGridView->GetSite(); }
TcxCustomGridViewData* TcxGridViewHandler::GetViewData() const { return FGridView->GetViewData(); }
TcxCustomGridViewInfo* TcxGridViewHandler::GetViewInfo() const { return FGridView->GetViewInfo(); }
void TcxGridViewHandler::BeginUpdate() { FGridView->BeginUpdate(); }
void TcxGridViewHandler::EndUpdate() { FGridView->EndUpdate(); }

// ---- options -------------------------------------------------------------------------

TcxCustomGridOptions::TcxCustomGridOptions(TcxCustomGridView* AGridView)
    : TcxInterfacedPersistent(AGridView), FGridView(AGridView)
{
    // The view keeps a plain list of its options objects and passes component notifications on to
    // them; the destructor takes the object out again, so options must be destroyed before the
    // view's list is.
    FGridView->FOptionsObjects.push_back(this);
}

TcxCustomGridOptions::~TcxCustomGridOptions()
{
    std::erase(FGridView->FOptionsObjects, this);
}

void TcxCustomGridOptions::Assign(TPersistent* Source)
{
    // A source that is also an options object ends here without reaching the general Assign. A
    // derived class can thus copy its own fields and call this last; a source of a different
    // options class copies nothing.
    if (dynamic_cast<TcxCustomGridOptions*>(Source)) return;
    TcxInterfacedPersistent::Assign(Source);
}

void TcxCustomGridOptions::Changed(TcxGridViewChangeKind AChangeKind) { FGridView->Changed(AChangeKind); }

void TcxCustomGridOptionsBehavior::Assign(TPersistent* Source)
{
    // Read through the getter, so a source that is a clone gives the value of its pattern, not its
    // own unused field.
    if (auto* src = dynamic_cast<TcxCustomGridOptionsBehavior*>(Source))
        FPostponedSynchronization = src->GetPostponedSynchronization();
    TcxCustomGridOptions::Assign(Source);
}

bool TcxCustomGridOptionsBehavior::GetPostponedSynchronization() const
{
    // A clone asks its pattern, so one setting on the pattern governs the whole group;
    // FPostponedSynchronization counts just in a view that is its own pattern.
    TcxCustomGridView* pattern = GetGridView()->GetPatternGridView();
    if (pattern != GetGridView()) return pattern->GetOptionsBehavior()->GetPostponedSynchronization();
    return FPostponedSynchronization;
}

void TcxCustomGridOptionsView::Assign(TPersistent* Source)
{
    if (auto* src = dynamic_cast<TcxCustomGridOptionsView*>(Source)) SetScrollBars(src->GetScrollBars());
    TcxCustomGridOptions::Assign(Source);
}

TScrollStyle TcxCustomGridOptionsView::GetScrollBars() const
{
    // The value is kept by the site alone; ssBoth stands in while the view has no site.
    TcxGridSite* site = GetGridView()->GetSite();
    return site ? site->GetScrollBars() : ssBoth;
}

void TcxCustomGridOptionsView::SetScrollBars(TScrollStyle Value)
{
    TcxGridSite* site = GetGridView()->GetSite();
    // Without a site the value is dropped, not remembered. An equal value stops here and so
    // doesn't start a synchronization.
    if (!site || site->GetScrollBars() == Value) return;
    site->SetScrollBars(Value);
    Changed(vcProperty);
}

TcxCustomGridBackgroundBitmaps::~TcxCustomGridBackgroundBitmaps() = default;

void TcxCustomGridBackgroundBitmaps::Assign(TPersistent* Source)
{
    // Copies the background alone; a derived class with more pictures has to copy those itself.
    if (auto* src = dynamic_cast<TcxCustomGridBackgroundBitmaps*>(Source)) SetBackground(src->GetBackground());
    TcxCustomGridOptions::Assign(Source);
}

// Creates the slots on demand up to the one asked for: index 2 on an empty list makes three empty
// bitmaps. The result is therefore never null, and unlike HasValue the call changes the object.
TBitmap* TcxCustomGridBackgroundBitmaps::GetValue(int Index)
{
    assert(Index >= 0);
    while (static_cast<int>(FItems.size()) <= Index) {
        auto bitmap = std::make_unique<TBitmap>();
        // Editing a bitmap in place also reaches the view, as a layout change. The callback holds
        // this object's pointer, which is fine because the bitmaps are owned by it.
        bitmap->OnChange = [this](TObject*) { Changed(vcLayout); };
        FItems.push_back(std::move(bitmap));
    }
    return FItems[static_cast<size_t>(Index)].get();
}

bool TcxCustomGridBackgroundBitmaps::HasValue(int Index) const
{
    assert(Index >= 0);
    // Looks without creating a slot; a slot that exists but holds an empty picture counts as no
    // value.
    return static_cast<size_t>(Index) < FItems.size() && !FItems[static_cast<size_t>(Index)]->GetEmpty();
}

void TcxCustomGridBackgroundBitmaps::SetValue(int Index, TBitmap* Value)
{
    // Copies into the bitmap owned here, so the caller keeps its own object, and pointers handed
    // out by GetValue stay valid.
    GetValue(Index)->Assign(Value);
}

TBitmap* TcxCustomGridBackgroundBitmaps::GetStyleBitmap(int Index) const
{
    // A negative slot means that this picture has no counterpart among the styles.
    const int slot = GetBitmapStyleIndex(Index);
    return slot < 0 ? nullptr : GetGridView()->GetStyles()->GetBitmap(slot);
}

TBitmap* TcxCustomGridBackgroundBitmaps::GetBitmap(int Index)
{
    TBitmap* own = GetValue(Index);
    // The view's own picture wins; the style's picture is used just while the own one is empty,
    // and the result can be null if there is neither.
    return own->GetEmpty() ? GetStyleBitmap(Index) : own;
}

// ---- styles --------------------------------------------------------------------------

void TcxCustomGridStyles::Changed(int Index)
{
    TcxStyles::Changed(Index);
    // Styles carry fonts, which can change row heights and widths, so a full size change is asked
    // for and not just a layout.
    if (TcxCustomGridView* view = GetGridView()) view->Changed(vcSize);
}

void TcxCustomGridStyles::GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams)
{
    TcxStyles::GetDefaultViewParams(Index, AData, AParams);
    TcxCustomGridView* view = GetGridView();
    // The grid's font comes first. A view without a grid takes the font of its painter's canvas,
    // and if that is missing too, the base class's font stays.
    if (view && view->GetGrid()) AParams.Font = view->GetGrid()->GetFont();
    else if (view && view->GetPainter() && view->GetPainter()->GetCanvas())
        AParams.Font = view->GetPainter()->GetCanvas()->GetFont();
}

void TcxCustomGridStyles::CollectFakeComponentLinks(std::vector<TComponent*>& List) const
{
    TcxCustomGridView* view = GetGridView();
    TComponent* viewOwner = view ? view->GetOwner() : nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        TcxCustomStyle* style = GetItem(i).Style;
        TComponent* owner = style ? style->GetOwner() : nullptr;
        // Adds just owners other than the view's own, each one once, for example a data module
        // that holds shared styles. Styles without an owner are skipped.
        if (owner && owner != viewOwner && std::find(List.begin(), List.end(), owner) == List.end())
            List.push_back(owner);
    }
}

void TcxCustomGridViewStyles::Assign(TPersistent* Source)
{
    TcxCustomGridStyles::Assign(Source);
    // Just the background style is copied here; derived views copy the styles they add.
    if (auto* src = dynamic_cast<TcxCustomGridViewStyles*>(Source)) SetBackground(src->GetBackground());
}

void TcxCustomGridViewStyles::GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams)
{
    TcxCustomGridStyles::GetDefaultViewParams(Index, AData, AParams);
    // Other indexes keep what the base class supplied. The colours for the background replace it,
    // with clWindow when there is no view to ask for a look and feel.
    if (Index == vsBackground) {
        TcxCustomGridView* view = GetGridView();
        AParams.Color = view ? view->GetLookAndFeelPainter()->DefaultContentColor() : clWindow;
        AParams.TextColor = clGrayText;
    }
}

// An owner that is not a view leaves FGridView null, which is why the methods above test it.
TcxCustomGridViewStyles::TcxCustomGridViewStyles(TPersistent* AOwner)
    : TcxCustomGridStyles(AOwner), FGridView(dynamic_cast<TcxCustomGridView*>(AOwner))
{
}

TcxCustomGridView* TcxCustomGridViewStyles::GetGridView() const { return FGridView; }

// ---- listener links ------------------------------------------------------------------

TcxGridListenerLink::TcxGridListenerLink(TcxCustomGridView* AGridView) : GridView(AGridView)
{
    // The view keeps a back pointer to the link, so whichever of the two goes first can clear the
    // other's reference; the view's destructor sets GridView to null.
    if (GridView) GridView->FListenerLinks.push_back(this);
}

TcxGridListenerLink::~TcxGridListenerLink()
{
    if (GridView) std::erase(GridView->FListenerLinks, this);
}

// ---- the view: life ------------------------------------------------------------------

TcxCustomGridView::TcxCustomGridView(TComponent* AOwner) : TcxControlChildComponent(AOwner) {}

// Creation has steps in a fixed order. Initialize runs after the constructor, so overrides in a
// derived view are in effect when the classes are chosen. SetControl follows it because the styles
// must exist to be registered as a font listener. The owner is the grid's owner, not the grid
// itself.
TcxCustomGridView* TcxCustomGridView::CreateForGrid(TClass AClass, TcxCustomGrid* AGrid)
{
    auto* view = CreateAs<TcxCustomGridView>(AClass, AGrid ? AGrid->GetOwner() : nullptr);
    view->Initialize();
    if (AGrid) view->SetControl(AGrid);
    return view;
}

void TcxCustomGridView::Initialize()
{
    FSynchronization = true;
    // Options come first, so the handlers find them when they are constructed; at that point there
    // is no site yet.
    CreateOptions();
    CreateHandlers();
}

TcxCustomGridView::~TcxCustomGridView()
{
    Destroying();
    // The customization window is closed and the focus given up while the controllers still exist,
    // since FocusChanged would use them.
    if (FController) FController->SetCustomization(false);
    if (IsFocused()) SetFocused(false);
    if (FPatternGridView) FPatternGridView->RemoveClone(this);
    // The links are cut directly: RemoveClone would erase from the list this loop is walking.
    for (TcxCustomGridView* clone : FClones) clone->FPatternGridView = nullptr;
    FClones.clear();
    // A clone names its pattern's level but is not that level's view: going,
    // it must leave the pattern where it is.
    if (FLevel && FLevel->GetGridView() == this) FLevel->SetGridView(nullptr);
    // Handlers go before the options they may read. The grid is left last, because DestroyOptions
    // still needs it to remove the styles as a font listener.
    DestroyHandlers();
    DestroyOptions();
    for (TcxGridListenerLink* link : FListenerLinks) link->GridView = nullptr;
    FListenerLinks.clear();
    SetControl(nullptr);
}

void TcxCustomGridView::CollectFakeComponentLinks(std::vector<TComponent*>& List)
{
    TcxControlChildComponent::CollectFakeComponentLinks(List);
    // Just a data controller that offers this interface has links to add.
    if (auto* data = dynamic_cast<IcxGridViewDataController*>(GetDataController())) data->CollectFakeComponentLinks(List);
    if (FStyles) FStyles->CollectFakeComponentLinks(List);
}

bool TcxCustomGridView::IsBeingDestroyedNow() const
{
    if (TcxControlChildComponent::IsBeingDestroyedNow()) return true;
    // A detail view counts as dying as soon as a master above it is, so it stops asking for
    // changes while the chain is torn down.
    TcxCustomGridView* master = GetMasterGridView();
    return master && master->IsBeingDestroyedNow();
}

void TcxCustomGridView::SetControl(TcxCustomGrid* AControl)
{
    auto* old = static_cast<TcxCustomGrid*>(GetControl());
    if (old == AControl) return;
    if (old) {
        // The styles listen for font changes of exactly one grid, so the old registration ends
        // before the new one starts. During destruction FStyles is gone by now and was removed in
        // DestroyOptions.
        if (FStyles) old->RemoveFontListener(FStyles.get());
        old->RemoveChildComponent(this);
    }
    if (AControl) {
        AControl->AddChildComponent(this);
        // Remembers the first grid the view was attached to; a later move to another grid leaves
        // it unchanged.
        if (!FParentGrid) FParentGrid = AControl;
        if (FStyles) AControl->AddFontListener(FStyles.get());
    }
}

TcxCustomGrid* TcxCustomGridView::GetGrid() const { return static_cast<TcxCustomGrid*>(GetControl()); }

TcxGridSite* TcxCustomGridView::GetSite() const { return FViewInfo ? FViewInfo->GetSite() : nullptr; }

TcxLookAndFeelPainterClass TcxCustomGridView::GetLookAndFeelPainter() const
{
    // A view without a grid, such as one just created, still needs something to draw with and uses
    // the standard painter.
    if (TcxCustomGrid* grid = GetGrid()) return grid->GetPainter();
    return PainterClassOf<TcxStandardLookAndFeelPainter>();
}

// ---- stored layout -------------------------------------------------------------------

String TcxCustomGridView::GetObjectName() { return GetName(); }

bool TcxCustomGridView::GetProperties(TStrings* AProperties)
{
    AProperties->Add("Version");
    // The event can add names of its own after the built-in one; their values then go through the
    // two event calls below.
    if (FOnGetStoredProperties) FOnGetStoredProperties(this, AProperties);
    return true;
}

void TcxCustomGridView::GetPropertyValue(const String& AName, Variant& AValue)
{
    if (AName == "Version") AValue = 1;
    // The event comes last and gets the same variant, so it can replace a built-in value as well
    // as supply its own.
    if (FOnGetStoredPropertyValue) FOnGetStoredPropertyValue(this, AName, AValue);
}

void TcxCustomGridView::SetPropertyValue(const String& AName, const Variant& AValue)
{
    // If the conversion raises, the event below is not reached and FStoredVersion keeps its old
    // value.
    if (AName == "Version") FStoredVersion = AValue.AsInteger();
    if (FOnSetStoredPropertyValue) FOnSetStoredPropertyValue(this, AName, AValue);
}

// The base view has no stored children, so creating gives null and listing adds nothing. Deleting
// still frees the object it is given; a derived view that only lends its children must override
// it.
TObject* TcxCustomGridView::CreateChild(const String&, const String&) { return nullptr; }

void TcxCustomGridView::DeleteChild(const String&, TObject* AObject) { delete AObject; }

void TcxCustomGridView::GetChildren(TStringList*) {}

void TcxCustomGridView::SetOnGetStoredProperties(TcxGridViewGetStoredPropertiesEvent Value)
{
    FOnGetStoredProperties = std::move(Value);
    // An event change needs no new layout: vcProperty requests nothing from the grid and just
    // synchronizes the clones.
    Changed(vcProperty);
}

void TcxCustomGridView::SetOnGetStoredPropertyValue(TcxGridViewGetStoredPropertyValueEvent Value)
{
    FOnGetStoredPropertyValue = std::move(Value);
    Changed(vcProperty);
}

void TcxCustomGridView::SetOnSetStoredPropertyValue(TcxGridViewSetStoredPropertyValueEvent Value)
{
    FOnSetStoredPropertyValue = std::move(Value);
    Changed(vcProperty);
}

// ---- handlers and options ------------------------------------------------------------

TcxCustomGridController* TcxCustomGridView::CreateController()
{
    return CreateAs<TcxCustomGridController>(GetControllerClass(), this);
}

void TcxCustomGridView::CreateHandlers()
{
    FController.reset(CreateController());
    FDataController.reset(CreateAs<TcxCustomDataController>(GetDataControllerClass(), this));
    // Connected right after creation, so a notification can arrive before the painter and view
    // info exist; AddViewChange refuses requests while FViewInfo is null.
    ConnectDataController();
    FPainter.reset(CreateAs<TcxCustomGridPainter>(GetPainterClass(), this));
    FViewData.reset(CreateAs<TcxCustomGridViewData>(GetViewDataClass(), this));
    FViewInfo.reset(CreateAs<TcxCustomGridViewInfo>(GetViewInfoClass(), this));
    // A second step after construction: FViewInfo is set by now, so code that comes back through
    // the view finds it, GetSite included.
    FViewInfo->Initialize();
    // A null class means that this view works without a cache.
    if (TClass cacheClass = GetViewInfoCacheClass())
        FViewInfoCache.reset(CreateAs<TcxCustomGridViewInfoCache>(cacheClass, this));
}

void TcxCustomGridView::DestroyHandlers()
{
    if (FDataController) {
        // The callbacks hold a pointer to the view. They are cleared before the data controller is
        // destroyed, so its teardown can't call into a view that is losing its parts.
        FDataController->OnUpdateControl = nullptr;
        FDataController->OnNotificationsUnlocked = nullptr;
    }
    // The data controller goes first; the others follow in the reverse order of their creation,
    // the controller last.
    FDataController.reset();
    FViewInfoCache.reset();
    FViewInfo.reset();
    FViewData.reset();
    FPainter.reset();
    FController.reset();
}

void TcxCustomGridView::ConnectDataController()
{
    // Both callbacks capture the view as a plain pointer, so DestroyHandlers has to disconnect
    // them.
    FDataController->OnUpdateControl = [this](TcxCustomDataController*, TcxUpdateControlInfo* AInfo) {
        DataChanged(AInfo);
    };
    FDataController->OnNotificationsUnlocked = [this](TObject*) { ProviderUnlocked(); };
}

void TcxCustomGridView::CreateOptions()
{
    // Each class comes from a getter, which lets a derived view substitute its own options class;
    // it must descend from the type named here.
    FBackgroundBitmaps.reset(CreateAs<TcxCustomGridBackgroundBitmaps>(GetBackgroundBitmapsClass(), this));
    FOptionsBehavior.reset(CreateAs<TcxCustomGridOptionsBehavior>(GetOptionsBehaviorClass(), this));
    FOptionsData.reset(CreateAs<TcxCustomGridOptionsData>(GetOptionsDataClass(), this));
    FOptionsSelection.reset(CreateAs<TcxCustomGridOptionsSelection>(GetOptionsSelectionClass(), this));
    FOptionsView.reset(CreateAs<TcxCustomGridOptionsView>(GetOptionsViewClass(), this));
    FStyles.reset(CreateAs<TcxCustomGridViewStyles>(GetStylesClass(), this));
}

void TcxCustomGridView::DestroyOptions()
{
    // The grid holds a plain pointer to the styles, so it is told to forget them before they are
    // freed.
    if (GetGrid() && FStyles) GetGrid()->RemoveFontListener(FStyles.get());
    FStyles.reset();
    FOptionsView.reset();
    FOptionsSelection.reset();
    FOptionsData.reset();
    FOptionsBehavior.reset();
    FBackgroundBitmaps.reset();
}

TClass TcxCustomGridView::GetBackgroundBitmapsClass() { return ClassOf<TcxCustomGridBackgroundBitmaps>(); }
TClass TcxCustomGridView::GetOptionsBehaviorClass() { return ClassOf<TcxCustomGridOptionsBehavior>(); }
TClass TcxCustomGridView::GetOptionsDataClass() { return ClassOf<TcxCustomGridOptionsData>(); }
TClass TcxCustomGridView::GetOptionsSelectionClass() { return ClassOf<TcxCustomGridOptionsSelection>(); }
TClass TcxCustomGridView::GetOptionsViewClass() { return ClassOf<TcxCustomGridOptionsView>(); }
TClass TcxCustomGridView::GetStylesClass() { return ClassOf<TcxCustomGridViewStyles>(); }

void TcxCustomGridView::Notification(TComponent* AComponent, TOperation Operation)
{
    TcxControlChildComponent::Notification(AComponent, Operation);
    // Works on a copy of the list, because an options object created or destroyed during a
    // notification changes FOptionsObjects. The copy doesn't protect against calling an object
    // destroyed on the way.
    for (TcxCustomGridOptions* options : std::vector<TcxCustomGridOptions*>(FOptionsObjects))
        options->Notification(AComponent, Operation);
}

void TcxCustomGridView::Updating()
{
    // The lock is taken before the state flag is set, and Updated undoes the two in reverse order.
    BeginUpdate();
    SetComponentStateItem(csUpdating, true);
}

void TcxCustomGridView::Updated()
{
    SetComponentStateItem(csUpdating, false);
    EndUpdate();
}

void TcxCustomGridView::Loaded()
{
    // The base call comes first: AddViewChange throws requests away while the view counts as
    // loading, and the size request below must get through.
    TcxControlChildComponent::Loaded();
    SizeChanged();
    FDataController->Loaded();
    AfterLoaded();
}

// ---- assigning -----------------------------------------------------------------------

void TcxCustomGridView::AssignDataController(TcxCustomGridView* Source)
{
    // Copies data settings, not view settings; a derived view can override it to copy more.
    FDataController->Assign(Source->GetDataController());
}

void TcxCustomGridView::DoAssign(TcxCustomGridView* Source)
{
    FBackgroundBitmaps->Assign(Source->GetBackgroundBitmaps());
    // Values kept by the site, such as the drag mode, the menu and the events, are lost without a
    // message if this view has no site.
    SetDragMode(Source->GetDragMode());
    FOptionsBehavior->Assign(Source->GetOptionsBehavior());
    FOptionsData->Assign(Source->GetOptionsData());
    FOptionsSelection->Assign(Source->GetOptionsSelection());
    FOptionsView->Assign(Source->GetOptionsView());
    SetPopupMenu(Source->GetPopupMenu());
    FStyles->Assign(Source->GetStyles());
    // Has no effect when this view is a clone, because the setter leaves that decision to the
    // pattern.
    SetSynchronization(Source->GetSynchronization());
    OnCustomization = Source->OnCustomization;
    SetOnDblClick(Source->GetOnDblClick());
    SetOnDragDrop(Source->GetOnDragDrop());
    SetOnDragOver(Source->GetOnDragOver());
    SetOnEndDrag(Source->GetOnEndDrag());
    SetOnKeyDown(Source->GetOnKeyDown());
    SetOnKeyPress(Source->GetOnKeyPress());
    SetOnKeyUp(Source->GetOnKeyUp());
    SetOnMouseDown(Source->GetOnMouseDown());
    SetOnMouseEnter(Source->GetOnMouseEnter());
    SetOnMouseLeave(Source->GetOnMouseLeave());
    SetOnMouseMove(Source->GetOnMouseMove());
    SetOnMouseUp(Source->GetOnMouseUp());
    SetOnMouseWheel(Source->GetOnMouseWheel());
    SetOnMouseWheelDown(Source->GetOnMouseWheelDown());
    SetOnMouseWheelUp(Source->GetOnMouseWheelUp());
    SetOnStartDrag(Source->GetOnStartDrag());
    // From here on the stored-property events are copied, so a clone saves and restores the same
    // custom values as its pattern.
    SetOnGetStoredProperties(Source->GetOnGetStoredProperties());
    SetOnGetStoredPropertyValue(Source->GetOnGetStoredPropertyValue());
    SetOnSetStoredPropertyValue(Source->GetOnSetStoredPropertyValue());
    AfterLoaded();
}

void TcxCustomGridView::AssignDataControllerAfterItems(TcxCustomGridView* Source) { AssignDataController(Source); }

void TcxCustomGridView::Assign(TPersistent* Source)
{
    auto* view = dynamic_cast<TcxCustomGridView*>(Source);
    // A source that is no view is left to the base class.
    if (!view) {
        TcxControlChildComponent::Assign(Source);
        return;
    }
    // The many setters below each report a change; the lock gathers them into one synchronization
    // when the copy is finished, and the guard releases it if a step throws.
    BeginUpdate();
    auto done = guard::on_exit([this] { EndUpdate(); });
    // The data controller is copied first, then the view's settings, then the data controller once
    // more. A derived view that creates items in DoAssign can thus restore in the last step
    // whatever depends on them.
    AssignDataController(view);
    DoAssign(view);
    AssignDataControllerAfterItems(view);
}

// ---- state ---------------------------------------------------------------------------

bool TcxCustomGridView::IsPattern() const { return FDataController && FDataController->IsPattern(); }

bool TcxCustomGridView::IsDetail() const { return FDataController && FDataController->IsDetailMode(); }

TcxCustomGridView* TcxCustomGridView::GetMasterGridView() const
{
    if (!IsDetail()) return nullptr;
    TcxCustomDataController* master = FDataController->GetMasterDataController();
    // The way up goes through the data controllers. Null means there is no master or that its
    // controller belongs to something other than a grid view.
    return master ? dynamic_cast<TcxCustomGridView*>(master->GetOwnerComponent()) : nullptr;
}

bool TcxCustomGridView::HasAsMaster(TcxCustomGridView* AView) const
{
    // Looks strictly upwards, so a view is not its own master. With A above B above C, asking C
    // about A succeeds at the second step.
    for (TcxCustomGridView* master = GetMasterGridView(); master; master = master->GetMasterGridView())
        if (master == AView) return true;
    return false;
}

bool TcxCustomGridView::IsFocused() const { return GetGrid() && GetGrid()->GetFocusedView() == this; }

void TcxCustomGridView::SetFocused(bool Value)
{
    // Taking the focus from a view that doesn't have it does nothing, so another view's focus
    // isn't cleared by mistake.
    if (IsFocused() == Value || !GetGrid()) return;
    GetGrid()->SetFocusedView(Value ? this : nullptr);
}

// Differs from IsVisible in the question put to the level and in leaving out the check for
// destruction.
bool TcxCustomGridView::CanFocus() { return FLevel && IsVisibleFor(FLevel->IsVisibleUpToRoot()); }

bool TcxCustomGridView::GetTabStop() { return GetGrid() ? GetGrid()->GetGridTabStop() : true; }

// A pattern is never visible but may still be calculated, since its clones take their settings
// from it. A grid is needed in both cases.
bool TcxCustomGridView::CanCalculate() { return (IsVisible() || IsPattern()) && GetGrid(); }

bool TcxCustomGridView::IsVisibleFor(bool ALevelVisible)
{
    // The level alone doesn't decide: a pattern is never shown. A detail needs a visible master
    // that shows this very detail, and since the master's IsVisible asks the same question, the
    // whole chain up to the root has to be visible.
    if (!ALevelVisible || IsPattern()) return false;
    TcxCustomGridView* master = GetMasterGridView();
    if (!master) return true;
    return master->IsVisible() && master->IsDetailVisible(this);
}

bool TcxCustomGridView::HasFocusWithin() { return GetGrid() && GetGrid()->HasFocusWithin(); }

bool TcxCustomGridView::IsVisible()
{
    return !IsBeingDestroyedNow() && FLevel && IsVisibleFor(FLevel->IsShown());
}

void TcxCustomGridView::FocusChanged(bool AFocused)
{
    if (AFocused) {
        // The data controller learns of the focus before the controller, so the controller reacts
        // to data already in its focused state.
        FDataController->FocusedByView();
        FController->ViewFocused(true);
    }
    else FController->ViewUnfocused();
}

void TcxCustomGridView::SizeChanged() { RequestSizeChange(false, false); }

void TcxCustomGridView::LookAndFeelChanged()
{
    // This level just passes the news down; a derived view adds its own reaction.
    for (TcxCustomGridView* clone : FClones) clone->LookAndFeelChanged();
}

void TcxCustomGridView::SetLevel(TcxGridLevel* ALevel)
{
    if (FLevel == ALevel) return;
    // Sets this side of the link alone; the level is not told. Visibility is brought up to date
    // just when the site already sits in a parent window.
    FLevel = ALevel;
    if (FViewInfo && FViewInfo->GetSite() && FViewInfo->GetSite()->GetParent())
        FViewInfo->UpdateSiteVisibility(IsVisible());
}

void TcxCustomGridView::SetTabStop(bool Value)
{
    // The wish is combined with the grid's own tab stop, so a view can't be reached by tab when
    // the grid can't.
    if (TcxGridSite* site = GetSite()) site->SetTabStop(Value && GetTabStop());
}

void TcxCustomGridView::DataChanged(TcxUpdateControlInfo* AInfo)
{
    if (GetIsLoading() || IsBeingDestroyedNow() || IsPattern()) return;
    // Just real data changes matter to a master; other updates, such as a moved focus, end here if
    // they arrive as another type.
    if (!dynamic_cast<TcxDataChangedInfo*>(AInfo)) return;
    TcxCustomGridView* master = GetMasterGridView();
    if (!master) return;
    // A master that is itself in the middle of an update is not disturbed by its detail.
    if (master->IsUpdateLocked() || master->GetDataController()->GetLockCount() > 0) return;
    // The detail must still be registered with its pattern; a clone already removed no longer
    // reports.
    if (!GetPatternGridView()->IsClone(this)) return;
    master->DetailDataChanged(this);
}

void TcxCustomGridView::DoCustomization()
{
    if (OnCustomization) OnCustomization(this);
}

void TcxCustomGridView::SizeOrLayoutChanged(bool AViewOnly, bool AKeepMasterCache)
{
    // A size change recalculates more, so it is chosen just when SizeChangeWanted says so.
    // AKeepMasterCache has no meaning for the plain layout request.
    if (SizeChangeWanted()) RequestSizeChange(AViewOnly, AKeepMasterCache);
    else RequestLayoutChange(AViewOnly);
}

// ---- updates and changes -------------------------------------------------------------

void TcxCustomGridView::BeginUpdate()
{
    // Three locks are taken in the order grid, view, data controller; EndUpdate and CancelUpdate
    // release them the other way round, so the grid is the last to come alive.
    if (GetGrid()) GetGrid()->BeginUpdate();
    ++FUpdateLockCount;
    FDataController->BeginUpdate();
}

void TcxCustomGridView::EndUpdate()
{
    TcxCustomGrid* grid = GetGrid();
    // The grid is read once at the start and unlocked by a guard, so it doesn't stay locked if the
    // data controller or the synchronization throws.
    auto done = guard::on_exit([grid] {
        if (grid) grid->EndUpdate();
    });
    FDataController->EndUpdate();
    if (FUpdateLockCount > 0) {
        auto unlock = guard::on_exit([this] { --FUpdateLockCount; });
        // Synchronizes while the count is still 1. The nested BeginUpdate in SynchronizeClones
        // raises it to 2 and its EndUpdate brings it back to 1, so this branch isn't entered
        // again. The guard lowers the count to 0 afterwards.
        if (FUpdateLockCount == 1 && FSynchronizationPending) SynchronizeClones(false);
    }
}

void TcxCustomGridView::CancelUpdate()
{
    TcxCustomGrid* grid = GetGrid();
    auto done = guard::on_exit([grid] {
        if (grid) grid->CancelUpdate();
    });
    // The data controller has its lock released normally; cancelling applies to the grid's
    // collected changes and to the waiting synchronization.
    FDataController->EndUpdate();
    if (FUpdateLockCount > 0) {
        --FUpdateLockCount;
        // Just the outermost cancel drops the waiting synchronization; an inner one leaves it for
        // the calls around it.
        if (FUpdateLockCount == 0) FSynchronizationPending = false;
    }
}

bool TcxCustomGridView::IsProviderLocked() const { return FDataController && FDataController->IsProviderLocked(); }

void TcxCustomGridView::Changed(TcxGridViewChangeKind AChangeKind)
{
    // The held kind is kept as a number with -1 for none, and the larger one wins. The order of
    // the enum values therefore matters: a layout change followed by a size change is later run as
    // the stronger of the two.
    if (IsProviderLocked()) {
        // The data beneath is being loaded and the view must not lay itself
        // out on half-loaded data; what was asked is done when it is loaded,
        // once, with the strongest kind, so the layout and the clones catch up.
        FHeldChangeKind = std::max(FHeldChangeKind, static_cast<int>(AChangeKind));
        return;
    }
    BeginUpdate();
    auto done = guard::on_exit([this] { EndUpdate(); });
    // vcProperty matches neither branch and goes straight to the clones.
    if (AChangeKind == vcLayout) RequestLayoutChange(true);
    else if (AChangeKind == vcSize) RequestSizeChange(false, false);
    // While the view is locked this just notes the synchronization as pending; the outermost
    // EndUpdate carries it out, so several changes in one update cost one copy.
    SynchronizeClones(true);
}

void TcxCustomGridView::ProviderUnlocked()
{
    // Runs at the end of a load; while an error is on its way out of it, the
    // held change stays for the next unlock rather than raising a second time.
    if (FHeldChangeKind < 0 || IsBeingDestroyedNow() || std::uncaught_exceptions() > 0) return;
    const auto kind = static_cast<TcxGridViewChangeKind>(FHeldChangeKind);
    // Cleared before Changed is called. If the provider is locked again by then, Changed stores
    // the kind anew and it isn't lost.
    FHeldChangeKind = -1;
    Changed(kind);
}

void TcxCustomGridView::RequestLayoutChange(bool AOfThisView)
{
    // Without a view the request isn't tied to this one; the grid gets a layout change for no
    // particular view.
    AddViewChange(new TcxGridLayoutChange(AOfThisView ? this : nullptr));
}

void TcxCustomGridView::RequestSizeChange(bool AViewOnly, bool AKeepMasterCache)
{
    // A view without a grid has nobody else to resize, so the change is limited to the view
    // itself.
    AddViewChange(new TcxGridSizeChange(this, AKeepMasterCache, AViewOnly || !GetGrid()));
}

void TcxCustomGridView::RequestRepaint() { AddViewChange(new TcxGridViewChange(this)); }

void TcxCustomGridView::RequestRepaint(const TRect& R)
{
    // An empty rectangle needs no paint.
    if (RectIsEmpty(R)) return;
    AddViewChange(new TcxGridViewChange(this, R));
}

// Takes ownership of the change in every case and returns false when it was dropped. A caller must
// not touch the object afterwards.
bool TcxCustomGridView::AddViewChange(TcxCustomGridChange* AChange)
{
    // Requests made during a calculation are dropped too, otherwise the layout would keep asking
    // for itself.
    if (GetIsLoading() || IsBeingDestroyedNow() || !FViewInfo || FViewInfo->IsCalculating()) {
        delete AChange;
        return false;
    }
    if (TcxCustomGrid* grid = GetGrid()) {
        // The grid takes the change over and can hold it until its own update lock ends; without a
        // grid it runs at once and is freed here.
        grid->AddChange(AChange);
    } else {
        std::unique_ptr<TcxCustomGridChange> owned(AChange);
        owned->Execute();
    }
    return true;
}

void TcxCustomGridView::RefreshViews(bool ARelayout)
{
    if (IsPattern()) {
        // A pattern isn't shown, so its clones are refreshed instead. The copy of the list keeps
        // the loop valid if a clone comes or goes meanwhile.
        for (TcxCustomGridView* clone : std::vector<TcxCustomGridView*>(FClones)) clone->RefreshViews(ARelayout);
        return;
    }
    if (ARelayout) RequestLayoutChange(true);
    else RequestRepaint();
}

void TcxCustomGridView::RefreshCustomizationForm()
{
    TcxCustomGridController* controller = GetController();
    // No controller, no open window, or a window of another type all lead to nothing being done.
    if (auto* form = controller ? dynamic_cast<TcxCustomGridCustomizationForm*>(controller->GetCustomizationForm()) : nullptr)
        form->RefreshData();
}

// ---- pattern and clones --------------------------------------------------------------

void TcxCustomGridView::AddClone(TcxCustomGridView* AView)
{
    // A view is listed once, however often it is added, so a synchronization doesn't copy to it
    // twice.
    if (IsClone(AView)) return;
    FClones.push_back(AView);
    AView->FPatternGridView = this;
}

void TcxCustomGridView::RemoveClone(TcxCustomGridView* AView)
{
    std::erase(FClones, AView);
    // Just a link that points here is cleared; a view that has since got another pattern keeps it.
    if (AView->FPatternGridView == this) AView->FPatternGridView = nullptr;
}

bool TcxCustomGridView::IsClone(TcxCustomGridView* AView) const
{
    return std::find(FClones.begin(), FClones.end(), AView) != FClones.end();
}

bool TcxCustomGridView::GetSynchronization() const
{
    // Reads the pattern's field directly, so the clone's own FSynchronization has no effect while
    // it has a pattern.
    if (FPatternGridView) return FPatternGridView->FSynchronization;
    return FSynchronization;
}

void TcxCustomGridView::SetSynchronization(bool Value)
{
    // Only a pattern decides; its clones follow whatever they are told.
    if (FPatternGridView || FSynchronization == Value) return;
    FSynchronization = Value;
    // Switching on catches up with what the clones missed; switching off also forgets a copy that
    // was waiting.
    if (Value) SynchronizeClones(true);
    else FSynchronizationPending = false;
}

// While designing, clones follow their pattern even with the option off.
bool TcxCustomGridView::CanSynchronize() const { return GetSynchronization() || IsDesigningNow(); }

void TcxCustomGridView::SynchronizeClones(bool ACheckLock)
{
    // Besides the states in which nothing can be copied, two flags stop an echo: a view being
    // filled from another doesn't send the same values back, and a clone with a postponed copy
    // doesn't overwrite its pattern with old settings.
    if (GetIsLoading() || IsBeingDestroyedNow() || !GetGrid() || !CanSynchronize() || FAssigningFromPattern ||
        FSynchronizationPostponed)
        return;
    if (ACheckLock && IsUpdateLocked()) {
        FSynchronizationPending = true;
        return;
    }
    // Marks this view as the source. SynchronizeWith refuses while it is set, so a change coming
    // round through the pattern doesn't land on the view it started from.
    FIsSynchronizing = true;
    auto done = guard::on_exit([this] {
        FIsSynchronizing = false;
        FSynchronizationPending = false;
    });
    if (!FPatternGridView) {
        BeginUpdate();
        auto locked = guard::on_exit([this] { EndUpdate(); });
        // The list is copied because assigning to a clone runs setters and events that may add or
        // remove clones.
        for (TcxCustomGridView* clone : std::vector<TcxCustomGridView*>(FClones)) clone->SynchronizeWith(this);
    } else {
        // A change made in one clone goes up to the pattern, which then passes it on to the
        // others. Example: clone A calls the pattern, the pattern takes A's settings and
        // synchronizes A and B; A is still marked as synchronizing and declines, B takes the copy.
        FPatternGridView->SynchronizeWith(this);
    }
}

void TcxCustomGridView::SynchronizeWith(TcxCustomGridView* Source)
{
    if (!CanSynchronize() || FIsSynchronizing || FAssigningFromPattern) return;
    // The copy is made now unless three things hold together: postponing is switched on, this view
    // is a clone, and it isn't visible. A pattern thus never waits.
    if (!FOptionsBehavior->GetPostponedSynchronization() || !FPatternGridView || IsVisible()) {
        BeginUpdate();
        // The postponed flag is cleared after EndUpdate, so a clone that was still behind can't
        // send anything to its pattern while its update ends.
        auto done = guard::on_exit([this] {
            EndUpdate();
            FSynchronizationPostponed = false;
        });
        AssignFromPattern(Source);
        // A pattern that has just taken settings from one clone hands them on; a clone stops here.
        if (!FPatternGridView) SynchronizeClones(true);
    } else {
        FSynchronizationPostponed = true;
    }
}

void TcxCustomGridView::AssignFromPattern(TcxCustomGridView* Source)
{
    // Set for the length of the copy, because each setter in Assign reports a change and would
    // otherwise start a synchronization of its own.
    FAssigningFromPattern = true;
    auto done = guard::on_exit([this] { FAssigningFromPattern = false; });
    Assign(Source);
}

void TcxCustomGridView::SynchronizeIfPostponed()
{
    if (!FSynchronizationPostponed) return;
    BeginUpdate();
    // Ends with CancelUpdate, so settings just fetched from the pattern don't stay pending as a
    // change to be sent back.
    auto done = guard::on_exit([this] { CancelUpdate(); });
    // Cleared before the call, since SynchronizeWith sets it again if the view still has to wait.
    FSynchronizationPostponed = false;
    SynchronizeWith(GetPatternGridView());
}

// ---- events held by the site ---------------------------------------------------------

TDragMode TcxCustomGridView::GetDragMode() const { return GetSite() ? GetSite()->GetDragMode() : dmManual; }

void TcxCustomGridView::SetDragMode(TDragMode Value)
{
    // The site is the only place for this value, so a call without one has no effect and reports
    // no change.
    if (!GetSite()) return;
    GetSite()->SetDragMode(Value);
    Changed(vcProperty);
}

TComponent* TcxCustomGridView::GetPopupMenu() const { return GetSite() ? GetSite()->GetPopupMenu() : nullptr; }

void TcxCustomGridView::SetPopupMenu(TComponent* Value)
{
    if (!GetSite()) return;
    GetSite()->SetPopupMenu(Value);
    Changed(vcProperty);
}

namespace {

// TOwner is deduced separately because a member inherited by TcxGridSite has a pointer type naming
// the base class that declares it; a fixed TcxGridSite would not match in the deduction.
template <typename TEvent, typename TOwner>
TEvent SiteEvent(TcxGridSite* ASite, TEvent TOwner::*AEvent)
{
    // An empty event stands for a missing site, so copying from a view without one clears the
    // handler in the target.
    return ASite ? ASite->*AEvent : TEvent();
}

}  // namespace

template <typename TEvent, typename TOwner>
void TcxCustomGridView::SetSiteEvent(TEvent TOwner::*AEvent, TEvent Value)
{
    // Like the drag mode, an event set without a site is dropped. A stored one reports a change,
    // so the clones get the same handler.
    if (!GetSite()) return;
    GetSite()->*AEvent = std::move(Value);
    Changed(vcProperty);
}

// The getters and setters from here on are pairs over one site member each; a new site event needs
// such a pair and a line in DoAssign, or clones won't receive it.
TNotifyEvent TcxCustomGridView::GetOnDblClick() const { return SiteEvent(GetSite(), &TcxGridSite::OnDblClick); }

void TcxCustomGridView::SetOnDblClick(TNotifyEvent Value) { SetSiteEvent(&TcxGridSite::OnDblClick, std::move(Value)); }

TDragDropEvent TcxCustomGridView::GetOnDragDrop() const { return SiteEvent(GetSite(), &TcxGridSite::OnDragDrop); }

void TcxCustomGridView::SetOnDragDrop(TDragDropEvent Value) { SetSiteEvent(&TcxGridSite::OnDragDrop, std::move(Value)); }

TDragOverEvent TcxCustomGridView::GetOnDragOver() const { return SiteEvent(GetSite(), &TcxGridSite::OnDragOver); }

void TcxCustomGridView::SetOnDragOver(TDragOverEvent Value) { SetSiteEvent(&TcxGridSite::OnDragOver, std::move(Value)); }

TEndDragEvent TcxCustomGridView::GetOnEndDrag() const { return SiteEvent(GetSite(), &TcxGridSite::OnEndDrag); }

void TcxCustomGridView::SetOnEndDrag(TEndDragEvent Value) { SetSiteEvent(&TcxGridSite::OnEndDrag, std::move(Value)); }

TKeyEvent TcxCustomGridView::GetOnKeyDown() const { return SiteEvent(GetSite(), &TcxGridSite::OnKeyDown); }

void TcxCustomGridView::SetOnKeyDown(TKeyEvent Value) { SetSiteEvent(&TcxGridSite::OnKeyDown, std::move(Value)); }

TKeyPressEvent TcxCustomGridView::GetOnKeyPress() const { return SiteEvent(GetSite(), &TcxGridSite::OnKeyPress); }

void TcxCustomGridView::SetOnKeyPress(TKeyPressEvent Value) { SetSiteEvent(&TcxGridSite::OnKeyPress, std::move(Value)); }

TKeyEvent TcxCustomGridView::GetOnKeyUp() const { return SiteEvent(GetSite(), &TcxGridSite::OnKeyUp); }

void TcxCustomGridView::SetOnKeyUp(TKeyEvent Value) { SetSiteEvent(&TcxGridSite::OnKeyUp, std::move(Value)); }

TMouseEvent TcxCustomGridView::GetOnMouseDown() const { return SiteEvent(GetSite(), &TcxGridSite::OnMouseDown); }

void TcxCustomGridView::SetOnMouseDown(TMouseEvent Value) { SetSiteEvent(&TcxGridSite::OnMouseDown, std::move(Value)); }

TNotifyEvent TcxCustomGridView::GetOnMouseEnter() const { return SiteEvent(GetSite(), &TcxGridSite::OnMouseEnter); }

void TcxCustomGridView::SetOnMouseEnter(TNotifyEvent Value) { SetSiteEvent(&TcxGridSite::OnMouseEnter, std::move(Value)); }

TNotifyEvent TcxCustomGridView::GetOnMouseLeave() const { return SiteEvent(GetSite(), &TcxGridSite::OnMouseLeave); }

void TcxCustomGridView::SetOnMouseLeave(TNotifyEvent Value) { SetSiteEvent(&TcxGridSite::OnMouseLeave, std::move(Value)); }

TMouseMoveEvent TcxCustomGridView::GetOnMouseMove() const { return SiteEvent(GetSite(), &TcxGridSite::OnMouseMove); }

void TcxCustomGridView::SetOnMouseMove(TMouseMoveEvent Value) { SetSiteEvent(&TcxGridSite::OnMouseMove, std::move(Value)); }

TMouseEvent TcxCustomGridView::GetOnMouseUp() const { return SiteEvent(GetSite(), &TcxGridSite::OnMouseUp); }

void TcxCustomGridView::SetOnMouseUp(TMouseEvent Value) { SetSiteEvent(&TcxGridSite::OnMouseUp, std::move(Value)); }

TMouseWheelEvent TcxCustomGridView::GetOnMouseWheel() const { return SiteEvent(GetSite(), &TcxGridSite::OnMouseWheel); }

void TcxCustomGridView::SetOnMouseWheel(TMouseWheelEvent Value) { SetSiteEvent(&TcxGridSite::OnMouseWheel, std::move(Value)); }

TMouseWheelUpDownEvent TcxCustomGridView::GetOnMouseWheelDown() const { return SiteEvent(GetSite(), &TcxGridSite::OnMouseWheelDown); }

void TcxCustomGridView::SetOnMouseWheelDown(TMouseWheelUpDownEvent Value) { SetSiteEvent(&TcxGridSite::OnMouseWheelDown, std::move(Value)); }

TMouseWheelUpDownEvent TcxCustomGridView::GetOnMouseWheelUp() const { return SiteEvent(GetSite(), &TcxGridSite::OnMouseWheelUp); }

void TcxCustomGridView::SetOnMouseWheelUp(TMouseWheelUpDownEvent Value) { SetSiteEvent(&TcxGridSite::OnMouseWheelUp, std::move(Value)); }

TStartDragEvent TcxCustomGridView::GetOnStartDrag() const { return SiteEvent(GetSite(), &TcxGridSite::OnStartDrag); }

void TcxCustomGridView::SetOnStartDrag(TStartDragEvent Value) { SetSiteEvent(&TcxGridSite::OnStartDrag, std::move(Value)); }

// ---- registered views ----------------------------------------------------------------

int TcxGridRegisteredViews::CompareEntries(int Index1, int Index2) const
{
    // Tests for the prefix alone: rfind with start 0 can match just at the beginning, so a "DB"
    // further on doesn't count.
    const bool db1 = GetDescription(Index1).rfind("DB", 0) == 0;
    const bool db2 = GetDescription(Index2).rfind("DB", 0) == 0;
    // Descriptions starting with "DB" come after all others: "DB Table" against "Table" gives 1,
    // the reverse gives -1. Two of the same group are left to the base comparison.
    if (db1 != db2) return db1 ? 1 : -1;
    return TcxRegisteredClasses::CompareEntries(Index1, Index2);
}

namespace {
// Both lists exist between StartGridViews and StopGridViews; outside that time the two accessors
// return null.
std::unique_ptr<TcxGridRegisteredViews> gRegisteredViews;
std::unique_ptr<TGridHitTests> gHitTests;
}  // namespace

TcxGridRegisteredViews* cxGridRegisteredViews() { return gRegisteredViews.get(); }

TGridHitTests* GridHitTests() { return gHitTests.get(); }

void StartGridViews()
{
    if (!gHitTests) gHitTests = std::make_unique<TGridHitTests>();
    // A repeated start keeps the existing lists and the views registered in them. Starts aren't
    // counted, so a single stop ends it.
    if (!gRegisteredViews) {
        gRegisteredViews = std::make_unique<TcxGridRegisteredViews>();
        // Sorting is switched on while the list is empty, so views registered later fall under
        // CompareEntries.
        gRegisteredViews->SetSorted(true);
    }
}

void StopGridViews()
{
    // Frees the lists in the reverse order of their creation; pointers obtained from the accessors
    // are invalid afterwards.
    gRegisteredViews.reset();
    gHitTests.reset();
}
