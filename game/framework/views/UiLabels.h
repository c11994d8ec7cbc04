#pragma once

// What the framework's screens need of on-screen controls: set a label's text, an image's picture,
// a control's interactable flag. UiAdapters.h implements them over the UI toolkit's widgets; views
// keep working (and testable) with any component that implements them.

#include <memory>
#include <string>

namespace engine {
class Sprite;
struct Color;
} // namespace engine

namespace Zumbra::Velk::Common::UI {

/// A text label.
class ITextLabel {
public:
    virtual ~ITextLabel() = default;
    virtual void SetText(const std::string& text) = 0;
};

/// An image showing a sprite in a colour.
class IImageView {
public:
    virtual ~IImageView() = default;
    /// nullptr clears the picture.
    virtual void SetSprite(std::shared_ptr<const engine::Sprite> sprite) = 0;
    virtual void SetColor(const engine::Color& color) = 0;
};

/// A control that can be made (non-)interactive.
class IInteractableControl {
public:
    virtual ~IInteractableControl() = default;
    virtual void SetInteractable(bool interactable) = 0;
};

} // namespace Zumbra::Velk::Common::UI
