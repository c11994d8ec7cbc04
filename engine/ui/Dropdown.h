#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Canvas;

/// A closed control showing the chosen option; clicking opens a list of the options above everything (its own
/// canvas at sorting order 30000) over a full-screen blocker that closes it when touched elsewhere.
class Dropdown : public Selectable, public IPointerClickHandler {
    ENGINE_TYPE(Dropdown, Component)

public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    Dropdown() = default;
    ENGINE_CLONEABLE(Dropdown)

    /// Raised with the new index when the value changes.
    UiEvent<int> onValueChanged;

    const std::vector<OptionData>& Options() const { return options_; }
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& options);
    /// Removes every option (the value becomes 0 without a change event).
    void ClearOptions();

    /// The chosen option's index.
    int Value() const { return value_; }
    /// Chooses an option (clamped to the options), raising onValueChanged when it changes.
    void SetValue(int index);
    /// Chooses an option without raising onValueChanged.
    void SetValueWithoutNotify(int index);
    /// Shows the chosen option in the caption.
    void RefreshShownValue();

    /// The caption text and image showing the chosen option.
    void SetCaptionText(Text* text) { captionText_ = text; RefreshShownValue(); }
    void SetCaptionImage(Image* image) { captionImage_ = image; RefreshShownValue(); }
    /// The inactive template of the open list: an object whose descendant `itemTemplate` (with a Text, optionally
    /// a Toggle) is copied once per option.
    void SetTemplate(RectTransform* list, SceneObject* itemTemplate);
    /// The sorting order of the open list's canvas.
    int listSortingOrder = 30000;

    /// Opens the list; nothing without a template or when already open.
    void Show();
    /// Closes the list and removes the blocker.
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    /// The open list and blocker (null while closed).
    SceneObject* OpenList() const { return list_.Get(); }
    SceneObject* Blocker() const { return blocker_.Get(); }

    void OnPointerClick(PointerEventData& data) override;
    void OnDisable() override;

    Dropdown(const Dropdown& other);
    void RemapReferences(const ReferenceRemap& remap) override;

protected:
    /// Builds the full-screen catcher under the root canvas; the default covers the canvas with a clear image and
    /// its own canvas one order below the list, and hides the list when clicked.
    virtual SceneObject* CreateBlocker(Canvas& rootCanvas);
    /// Removes the blocker (the default destroys it).
    virtual void DestroyBlocker(SceneObject* blocker);

private:
    std::vector<OptionData> options_;
    int value_ = 0;
    Handle<Text> captionText_;
    Handle<Image> captionImage_;
    Handle<RectTransform> template_;
    Handle<SceneObject> itemTemplate_;
    Handle<SceneObject> list_;
    Handle<SceneObject> blocker_;
};

} // namespace engine
