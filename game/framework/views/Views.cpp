/*
 * Stacks the views of one canvas and passes focus between them. A view's Open and Close go to its
 * panel manager, which keeps one content, one toolbar and a list of popups, calls back OnFocus and
 * OnFocusLost, and switches the scene object on or off. The view relays focus to its controller
 * and to the handlers gathered in PostResolved, so that call has to come first. Views are held
 * through handles that read null once the view is gone, so dead popups are pruned before the top
 * one is used. The back key opens its registered panel along the same path.
 */
#include "game/framework/views/Views.h"

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Graphic.h"
#include "game/framework/common/ZumbraUtils.h"
#include "game/services/ui/ICanvasManager.h"
#include "game/services/preferences/IPreferenceManager.h"

#include <algorithm>
#include <stdexcept>

namespace PM = Zumbra::Velk::Common::PanelManager;

ENGINE_REFLECT(PM::PanelManager, "Zumbra.Velk.Common.PanelManager.PanelManager")
{
    t.Implements<IPanelManager, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_INJECT(canvasManager);
}

ENGINE_REFLECT(PM::UI::BaseUIController, "Zumbra.Velk.Common.PanelManager.UI.BaseUIController")
{
    t.Implements<IUIController>();
}

ENGINE_REFLECT(PM::UI::BaseView, "Zumbra.Velk.Common.PanelManager.UI.BaseView")
{
    t.Implements<IView, Corvane::Core::IPostResolved>();
    t.Mark(engine::TypeMark::PostResolveDependency);
    ENGINE_INJECT(panelManager).Protected();
}

ENGINE_REFLECT(PM::UI::VehicleBaseView, "Zumbra.Velk.Common.PanelManager.UI.VehicleBaseView")
{
    t.Implements<IVehicleView>();
    ENGINE_FIELD(crossHair);
    ENGINE_FIELD(mainShootButton);
    ENGINE_FIELD(mainShootButtonIcon);
    ENGINE_FIELD(secondShootButton);
    ENGINE_FIELD(secondButtonIcon);
}

ENGINE_REFLECT(PM::UI::BackButtonManager, "Zumbra.Velk.Common.PanelManager.UI.BackButtonManager")
{
    t.Implements<IBackButtonManager>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_INJECT(panelManager);
    ENGINE_INJECT(preferenceManager);
}

namespace Zumbra::Velk::Common::PanelManager {

using UI::IView;
using UI::ViewType;

namespace {

// Throws for a value outside the three kinds, such as a cast 3. OpenPanel and ClosePanel switch on
// the result, so for such a view neither touches a slot, the focus or an active flag.
ViewType CheckedType(const IView* view)
{
    const ViewType type = view->GetViewType();
    if (type != ViewType::Content && type != ViewType::Toolbar && type != ViewType::PopUp) {
        throw std::out_of_range("view type");
    }
    return type;
}

} // namespace

// A null view, or one whose GetSceneObject gives null, is passed over, so callers can hand in the
// Get() of an empty slot.
void PanelManager::SetViewActive(IView* view, bool active)
{
    if (view == nullptr) {
        return;
    }
    if (engine::SceneObject* object = view->GetSceneObject()) {
        object->SetActive(active);
    }
}

// Has to run before empty() or back() decides about focus: a destroyed popup left in the list
// would count as open, and back() would be called through an empty handle.
void PanelManager::PruneGonePopups()
{
    openedPopUps.erase(std::remove_if(openedPopUps.begin(), openedPopUps.end(),
                                      [](const engine::Handle<IView>& h) { return h.Get() == nullptr; }),
                       openedPopUps.end());
}

// Skips dead handles instead of removing them, because a const query cannot prune: two entries
// whose popups are both destroyed give false.
bool PanelManager::IsHaveOpenedPopup() const
{
    return std::any_of(openedPopUps.begin(), openedPopUps.end(),
                       [](const engine::Handle<IView>& h) { return h.Get() != nullptr; });
}

std::vector<IView*> PanelManager::OpenedPopUps() const
{
    std::vector<IView*> out;
    for (const auto& handle : openedPopUps) {
        if (IView* view = handle.Get()) {
            out.push_back(view);
        }
    }
    return out;
}

void PanelManager::OpenPanel(IView* view)
{
    if (view == nullptr) {
        return;
    }
    PruneGonePopups();
    switch (CheckedType(view)) {
    case ViewType::Content:
    case ViewType::Toolbar: {
        // Content and toolbar share one path, and the reference selects the slot to replace.
        // Reopening the view that already holds the slot skips the closing step, so a view is not
        // closed by its own opening.
        engine::Handle<IView>& slot = view->GetViewType() == ViewType::Content ? currentContent : currentToolbar;
        if (IView* old = slot.Get(); old != nullptr && old != view) {
            // Clear the slot first so the old view's own close path does not take its focus twice.
            old->OnFocusLost();
            slot.Reset();
            old->Close();
        }
        slot = engine::Handle<IView>(view);
        // Under an open popup the view takes the slot without focus. It gets OnFocus from
        // ClosePanel when an overlapping popup closes and leaves the list empty.
        if (openedPopUps.empty()) {
            view->OnFocus();
        }
        break;
    }
    case ViewType::PopUp:
        // Only the top layer gives up focus. With content C and popup A open, opening B calls A's
        // OnFocusLost and leaves C alone, since C lost its focus to A if A overlaps. A popup that
        // does not overlap takes focus from nobody, yet still gets its own OnFocus below.
        if (view->IsOverlapFocus()) {
            if (openedPopUps.empty()) {
                if (IView* content = currentContent.Get()) {
                    content->OnFocusLost();
                }
                if (IView* toolbar = currentToolbar.Get()) {
                    toolbar->OnFocusLost();
                }
            } else {
                openedPopUps.back()->OnFocusLost();
            }
        }
        openedPopUps.emplace_back(view);
        view->OnFocus();
        if (engine::SceneObject* object = view->GetSceneObject()) {
            object->GetTransform()->SetAsLastSibling();
        }
        break;
    }
    // While the UI is hidden the view is stacked and focused as usual, but its object is not
    // activated; UnhideUI does that later.
    if (!isUIHided) {
        SetViewActive(view, true);
    }
}

void PanelManager::ClosePanel(IView* view)
{
    if (view == nullptr) {
        return;
    }
    PruneGonePopups();
    switch (CheckedType(view)) {
    case ViewType::Content:
        // A view being replaced by OpenPanel no longer holds the slot here, so it is not told of
        // the lost focus again; it is still deactivated at the end.
        if (currentContent.Get() == view) {
            view->OnFocusLost();
            currentContent.Reset();
        }
        break;
    case ViewType::Toolbar:
        if (currentToolbar.Get() == view) {
            view->OnFocusLost();
            currentToolbar.Reset();
        }
        break;
    case ViewType::PopUp: {
        view->OnFocusLost();
        const auto found = std::find_if(openedPopUps.begin(), openedPopUps.end(),
                                        [view](const engine::Handle<IView>& h) { return h.Get() == view; });
        if (found != openedPopUps.end()) {
            openedPopUps.erase(found);
        }
        // The popup is erased first, so back() is now the one that lay below. With content C and
        // popups A and B, closing B returns focus to A, and closing A then returns it to C and the
        // toolbar.
        if (view->IsOverlapFocus()) {
            if (!openedPopUps.empty()) {
                openedPopUps.back()->OnFocus();
            } else {
                if (IView* content = currentContent.Get()) {
                    content->OnFocus();
                }
                if (IView* toolbar = currentToolbar.Get()) {
                    toolbar->OnFocus();
                }
            }
        }
        break;
    }
    }
    SetViewActive(view, false);
}

void PanelManager::CloseAllPanels()
{
    PruneGonePopups();
    // Close may remove more than one entry, so the index is clamped to the current size. With
    // three popups, if closing the third also closes the second, one is left and i becomes min(2,
    // 1) = 1, which reaches the first.
    for (std::size_t i = openedPopUps.size(); i > 0; i = std::min(i - 1, openedPopUps.size())) {
        if (IView* popup = openedPopUps[i - 1].Get()) {
            popup->Close();
        }
    }
    if (IView* content = currentContent.Get()) {
        content->Close();
    }
    if (IView* toolbar = currentToolbar.Get()) {
        toolbar->Close();
    }
}

void PanelManager::ResetActiveInputCallers()
{
    // Iterates over a copy, so a control whose reset opens or closes a popup does not invalidate
    // the loop.
    const std::vector<IView*> popups = OpenedPopUps();
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
        (*it)->ResetInputCallers();
    }
    if (IView* content = currentContent.Get()) {
        content->ResetInputCallers();
    }
    if (IView* toolbar = currentToolbar.Get()) {
        toolbar->ResetInputCallers();
    }
}

void PanelManager::PostResolved()
{
    if (canvasManager != nullptr) {
        canvasManager->PanelManagerResolved(this);
    }
}

// Only active flags change; slots, stack and focus stay as they are. Each call adds an entry, so a
// hider that calls twice has to unhide twice.
void PanelManager::HideUI(UI::IUIHider* hider)
{
    isUIHided = true;
    hiders.push_back(hider);
    SetViewActive(currentContent.Get(), false);
    SetViewActive(currentToolbar.Get(), false);
    for (IView* popup : OpenedPopUps()) {
        SetViewActive(popup, false);
    }
}

void PanelManager::UnhideUI(UI::IUIHider* hider)
{
    // Removes at most one entry. With A and B hiding, A's call leaves B listed and returns; B's
    // call then empties the list and shows the open views again.
    const auto found = std::find(hiders.begin(), hiders.end(), hider);
    if (found != hiders.end()) {
        hiders.erase(found);
    }
    if (!hiders.empty()) {
        return;
    }
    isUIHided = false;
    SetViewActive(currentContent.Get(), true);
    SetViewActive(currentToolbar.Get(), true);
    for (IView* popup : OpenedPopUps()) {
        SetViewActive(popup, true);
    }
}

} // namespace Zumbra::Velk::Common::PanelManager

namespace Zumbra::Velk::Common::PanelManager::UI {

void BaseView::PostResolved()
{
    engine::SceneObject* object = GetSceneObject();
    // Clearing first lets a repeated call rebuild the lists without notifying a handler twice.
    // Handlers added to the view afterwards are not known until the next call.
    focusHandlers.clear();
    inputCallers.clear();
    if (object == nullptr) {
        return;
    }
    std::vector<IFocusHandler*> handlers;
    object->GetComponentsInChildren<IFocusHandler>(handlers, true);
    for (IFocusHandler* handler : handlers) {
        focusHandlers.emplace_back(handler);
    }
    std::vector<IResettableInputCaller*> callers;
    object->GetComponentsInChildren<IResettableInputCaller>(callers, true);
    for (IResettableInputCaller* caller : callers) {
        inputCallers.emplace_back(caller);
    }
}

void BaseView::Open()
{
    // Set before the calls below, so IsActive is already true in them. OpenPanel may give focus at
    // once, which means a controller can get OnFocus before OnOpen.
    IsOpened = true;
    if (panelManager != nullptr) {
        panelManager->OpenPanel(this);
    }
    if (IUIController* controller = GetCurrentController()) {
        controller->OnOpen();
    }
}

// The controller gets OnClose first, then OnFocusLost from ClosePanel. For a content or toolbar
// view being replaced the order is reversed, because OpenPanel takes the focus before it calls
// Close.
void BaseView::Close()
{
    IsOpened = false;
    if (IUIController* controller = GetCurrentController()) {
        controller->OnClose();
    }
    if (panelManager != nullptr) {
        panelManager->ClosePanel(this);
    }
}

void BaseView::OnFocus()
{
    if (IUIController* controller = GetCurrentController()) {
        controller->OnFocus();
    }
    for (const auto& handler : focusHandlers) {
        if (IFocusHandler* live = handler.Get()) {
            live->OnFocus();
        }
    }
}

void BaseView::OnFocusLost()
{
    if (IUIController* controller = GetCurrentController()) {
        controller->OnFocusLost();
    }
    for (const auto& handler : focusHandlers) {
        if (IFocusHandler* live = handler.Get()) {
            live->OnFocusLost();
        }
    }
}

engine::SceneObject* BaseView::GetSceneObject() const
{
    // A view queued for destruction already counts as gone, so the panel manager neither activates
    // nor reorders its object.
    if (!IsAlive() || IsPendingDestroy()) {
        return nullptr;
    }
    return engine::Component::GetSceneObject();
}

void BaseView::ResetInputCallers()
{
    for (const auto& caller : inputCallers) {
        if (IResettableInputCaller* live = caller.Get()) {
            live->ResetToDefaultState();
        }
    }
}

void VehicleBaseView::Toggle(const engine::Handle<engine::SceneObject>& target, bool state)
{
    engine::SceneObject* object = target.Get();
    // Compares the object's own flag, so on an inactive object the calls true, true, false add 2
    // to the counter.
    if (object == nullptr || object->ActiveSelf() == state) {
        return;
    }
    object->SetActive(state);
    ++toggles_;
}

void VehicleBaseView::Paint(const engine::Handle<engine::Image>& image, std::shared_ptr<const engine::Sprite> icon)
{
    if (engine::Image* target = image.Get()) {
        // The image only reads its sprite; the toolkit keeps sprites non-const for its own editing.
        target->SetSprite(std::const_pointer_cast<engine::Sprite>(std::move(icon)));
    }
}

void VehicleBaseView::SetMainShootButtonIcon(std::shared_ptr<const engine::Sprite> icon)
{
    Paint(mainShootButtonIcon, std::move(icon));
}

void VehicleBaseView::SetSecondShootButtonIcon(std::shared_ptr<const engine::Sprite> icon)
{
    Paint(secondButtonIcon, std::move(icon));
}

void BackButtonManager::OnUpdate()
{
    if (engine::Input::BackPressed()) {
        BackButtonClicked();
    }
}

void BackButtonManager::BackButtonClicked()
{
    if (panelManager != nullptr && panelManager->IsHaveOpenedPopup()) {
        return;
    }
    if (IView* panel = backPanel.Get()) {
        // Emptied before Open, so a back panel registered while this one opens is kept. When a
        // popup blocks the click above, the registration stays for a later one.
        backPanel.Reset();
        panel->Open();
    }
}

void BackButtonManager::Quit()
{
    // Without a preference manager only the save is skipped; the application still quits.
    if (preferenceManager != nullptr) {
        preferenceManager->EmergencySave();
    }
    ZumbraUtils::ApplicationQuit();
}

} // namespace Zumbra::Velk::Common::PanelManager::UI
