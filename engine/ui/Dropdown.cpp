/*
 * Keeps one chosen index in step with a caption and a list that pops open. Each change of value_
 * ends in RefreshShownValue, which redraws the caption, and a picked row sends its index back
 * through SetValue before it calls Hide. Show builds the list anew at each opening from copies of
 * the template, and puts a blocker behind it that turns a click elsewhere into Hide. The list_
 * handle alone decides whether the control counts as open.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine {

// Leaves out onValueChanged, list_ and blocker_, so a copy starts closed and with its own event
// even if the source is open. Option sprites are shared with the source.
Dropdown::Dropdown(const Dropdown& other)
    : Selectable(other),
      IPointerClickHandler(other),
      listSortingOrder(other.listSortingOrder),
      options_(other.options_),
      value_(other.value_),
      captionText_(other.captionText_),
      captionImage_(other.captionImage_),
      template_(other.template_),
      itemTemplate_(other.itemTemplate_)
{
}

void Dropdown::RemapReferences(const ReferenceRemap& remap)
{
    Selectable::RemapReferences(remap);
    captionText_ = captionText_.Remapped(remap);
    captionImage_ = captionImage_.Remapped(remap);
    template_ = template_.Remapped(remap);
    itemTemplate_ = itemTemplate_.Remapped(remap);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts) {
        options_.push_back({text, nullptr});
    }
    // If the options were empty and value_ is 0, adding "Low" and "High" puts "Low" in the
    // caption. No event is raised, since value_ has not changed.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options)
{
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    options_.clear();
    // An index kept from the old options would select an entry in whatever set is added next.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::SetValue(int index)
{
    // std::clamp needs its low bound not above its high one, and an empty list would give 0 and
    // -1, hence the test. With three options, 7 becomes 2 and -4 becomes 0.
    const int clamped = options_.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
    if (clamped == value_) {
        return;
    }
    value_ = clamped;
    RefreshShownValue();
    // Raised last, so a listener that reads Value() already gets the new index.
    onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index)
{
    value_ = options_.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue()
{
    // Both setters keep value_ at zero or above, so only the upper end is tested. With no options
    // this yields null, which blanks the caption.
    const OptionData* option = value_ < static_cast<int>(options_.size()) ? &options_[static_cast<std::size_t>(value_)] : nullptr;
    if (Text* caption = captionText_.Get()) {
        caption->SetText(option != nullptr ? option->text : std::string());
    }
    if (Image* image = captionImage_.Get()) {
        image->SetSprite(option != nullptr ? option->image : nullptr);
        image->SetEnabled(option != nullptr && option->image != nullptr);
    }
}

void Dropdown::SetTemplate(RectTransform* list, SceneObject* itemTemplate)
{
    template_ = list;
    itemTemplate_ = itemTemplate;
    if (list != nullptr) {
        list->GetSceneObject()->SetActive(false);
    }
}

void Dropdown::OnPointerClick(PointerEventData&)
{
    if (IsActiveAndEnabled() && IsInteractable()) {
        Show();
    }
}

void Dropdown::OnDisable()
{
    Selectable::OnDisable();
    // The blocker hangs under the root canvas, not under this object, so it has to be removed here
    // or it would go on covering the UI.
    Hide();
}

SceneObject* Dropdown::CreateBlocker(Canvas& rootCanvas)
{
    SceneObject* blocker = GetEngine()->CreateObject("Blocker");
    RectTransform* rect = blocker->AddComponent<RectTransform>();
    blocker->GetTransform()->SetParent(rootCanvas.GetTransform(), false);
    rect->SetAnchorMin(Vector2::Zero());
    rect->SetAnchorMax(Vector2::One());
    rect->SetSizeDelta(Vector2::Zero());
    rect->SetAnchoredPosition(Vector2::Zero());
    Canvas* canvas = blocker->AddComponent<Canvas>();
    canvas->SetOverrideSorting(true);
    // With the default order the list sorts at 30000 and the blocker at 29999, so rows stay above
    // it while it covers the rest.
    canvas->SetSortingOrder(listSortingOrder - 1);
    blocker->AddComponent<Image>()->SetColor(Color::Clear());
    // The listener holds a handle, not a plain pointer, because the blocker is a separate object
    // and the dropdown may be gone when it is clicked.
    Handle<Dropdown> self(this);
    blocker->AddComponent<Button>()->onClick.AddListener([self] {
        if (Dropdown* dropdown = self.Get()) {
            dropdown->Hide();
        }
    });
    return blocker;
}

void Dropdown::DestroyBlocker(SceneObject* blocker) { Destroy(blocker); }

void Dropdown::Show()
{
    RectTransform* templ = template_.Get();
    SceneObject* item = itemTemplate_.Get();
    if (IsExpanded() || templ == nullptr || item == nullptr) {
        if (templ == nullptr || item == nullptr) {
            Log::Warning("Dropdown '" + GetSceneObject()->Name() + "' has no list template");
        }
        return;
    }
    Canvas* root = Canvas::Of(*this) != nullptr ? Canvas::Of(*this)->RootCanvas() : nullptr;
    if (root == nullptr) {
        Log::Warning("Dropdown '" + GetSceneObject()->Name() + "' is not under a canvas");
        return;
    }
    // Copy the template in place, raise it above everything, then fill it with one copy of the item per option.
    SceneObject* list = Instantiate(*templ->GetSceneObject(), templ->GetTransform()->Parent());
    list->SetName("Dropdown List");
    Canvas* canvas = list->GetComponent<Canvas>();
    if (canvas == nullptr) {
        canvas = list->AddComponent<Canvas>();
    }
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(listSortingOrder);

    // The copied item template is found by its path below the template.
    std::string path;
    // Walks up from the item and puts each name in front: an item under Viewport and Content gives
    // "Viewport/Content/Item". The template's own name is left out because the search starts at
    // its copy.
    for (const Transform* at = item->GetTransform(); at != nullptr && at != templ->GetTransform(); at = at->Parent()) {
        path = path.empty() ? at->GetSceneObject()->Name() : at->GetSceneObject()->Name() + "/" + path;
    }
    Transform* copiedItem = list->GetTransform()->Find(path);
    if (copiedItem == nullptr) {
        Log::Warning("Dropdown '" + GetSceneObject()->Name() + "': the item template is not inside the list template");
        // list_ is not set yet, so Hide could not remove this half-built copy later.
        Destroy(list);
        return;
    }
    copiedItem->GetSceneObject()->SetActive(false);
    Handle<Dropdown> self(this);
    for (std::size_t i = 0; i < options_.size(); ++i) {
        SceneObject* row = Instantiate(*copiedItem->GetSceneObject(), copiedItem->Parent());
        row->SetName("Item " + std::to_string(i) + ": " + options_[i].text);
        if (Text* text = row->GetComponentInChildren<Text>(true)) {
            text->SetText(options_[i].text);
        }
        const int index = static_cast<int>(i);
        if (Toggle* toggle = row->GetComponentInChildren<Toggle>(true)) {
            // Marks the current choice without an event, so that filling the list cannot itself
            // pick a row.
            toggle->SetIsOnWithoutNotify(index == value_);
            // The new toggle state is ignored: clicking the row already chosen switches it off,
            // yet still closes the list. SetValue then finds the same index and raises nothing.
            toggle->onValueChanged.AddListener([self, index](bool) {
                if (Dropdown* dropdown = self.Get()) {
                    dropdown->SetValue(index);
                    dropdown->Hide();
                }
            });
        } else if (Button* button = row->GetComponentInChildren<Button>(true)) {
            button->onClick.AddListener([self, index] {
                if (Dropdown* dropdown = self.Get()) {
                    dropdown->SetValue(index);
                    dropdown->Hide();
                }
            });
        }
        row->SetActive(true);
    }
    list->SetActive(true);
    list_ = list;
    blocker_ = CreateBlocker(*root);
}

void Dropdown::Hide()
{
    if (SceneObject* list = list_.Get()) {
        Destroy(list);
    }
    // Emptied at once, so IsExpanded is false as soon as Hide returns and a repeated Hide does
    // nothing.
    list_.Reset();
    if (SceneObject* blocker = blocker_.Get()) {
        DestroyBlocker(blocker);
    }
    blocker_.Reset();
}

} // namespace engine
