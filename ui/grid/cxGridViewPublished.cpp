// What every grid view and a table view's navigator buttons store in a form
// stream: the drag mode and pop-up menu the view's site holds, whether the
// view passes its settings to its clones, and each navigator button.

#include "platform/classes/TypInfo.h"
#include "platform/graphics/ImgList.h"
#include "ui/editors/text/cxNavigator.h"
#include "ui/grid/cxGridTable.h"

namespace {

const TEnumNames kDragModeNames = {"dmManual", "dmAutomatic"};

void PublishNavigatorButtons()
{
    using B = TcxNavigatorButton;
    PublishBool<B>("Enabled", &B::GetEnabled, &B::SetEnabled, true);
    PublishStr<B>("Hint", &B::GetHint, &B::SetHint);
    PublishOrd<B>("ImageIndex", &B::GetImageIndex, &B::SetImageIndex, -1);
    // A button shown or hidden by choice keeps that choice, even the one it
    // starts with: it is stored once it was set.
    TPropInfo& visible = PublishBool<B>("Visible", &B::GetVisible, &B::SetVisible, true);
    visible.HasDefault = false;
    visible.Stored = [](TObject& O) { return static_cast<B&>(O).IsVisibleStored(); };

    using N = TcxNavigatorControlButtons;
    static const std::pair<const char*, int> buttons[] = {
        {"First", NBDI_FIRST},
        {"PriorPage", NBDI_PRIORPAGE},
        {"Prior", NBDI_PRIOR},
        {"Next", NBDI_NEXT},
        {"NextPage", NBDI_NEXTPAGE},
        {"Last", NBDI_LAST},
        {"Insert", NBDI_INSERT},
        {"Delete", NBDI_DELETE},
        {"Edit", NBDI_EDIT},
        {"Post", NBDI_POST},
        {"Cancel", NBDI_CANCEL},
        {"Refresh", NBDI_REFRESH},
        {"SaveBookmark", NBDI_SAVEBOOKMARK},
        {"GotoBookmark", NBDI_GOTOBOOKMARK},
        {"Filter", NBDI_FILTER},
    };
    for (const auto& [name, index] : buttons) {
        TPropInfo info = TypInfoDetail::Start<N>(name, TPropKind::Object);
        info.GetObject = [index](TObject& O) -> TObject* { return static_cast<N&>(O).GetButton(index); };
        PublishProp(std::move(info));
    }
    PublishBool<N>("ConfirmDelete", &N::GetConfirmDelete, &N::SetConfirmDelete, true);
    PublishReference<N, TCustomImageList>("Images", &N::GetImages, &N::SetImages);
}

}  // namespace

void PublishGridViewProperties()
{
    static const bool published = [] {
        using V = TcxCustomGridView;
        PublishEnum<V>("DragMode", &V::GetDragMode, &V::SetDragMode, dmManual, kDragModeNames);
        // Named, and set once the whole form is read, as the menu may be
        // read after the view.
        PublishReference<V, TComponent>("PopupMenu", &V::GetPopupMenu, &V::SetPopupMenu);
        PublishBool<V>("Synchronization", &V::GetSynchronization, &V::SetSynchronization, true);
        PublishNavigatorButtons();
        using T = TcxCustomGridTableView;
        PublishObject<T>("NavigatorButtons", &T::GetNavigatorButtons);
        PublishGridNavigatorButtons();
        return true;
    }();
    (void)published;
}
