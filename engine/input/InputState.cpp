/*
 * Turns a stream of input events into per-frame state for touches, keys, mouse position and
 * scroll. BeginFrame must run before the frame's events go through Apply: it retires finished
 * touches and clears the one-frame values, which Apply then fills again. The getters read the
 * result without changing it. Held keys and live touches carry over between frames until an event
 * or Clear ends them.
 */
#include "engine/input/InputState.h"

#include <algorithm>

namespace engine {

InputState::InputState()
{
    touches_.reserve(10);
    pendingEnds_.reserve(10);
}

void InputState::BeginFrame(float deltaTime)
{
    deltaTime_ = deltaTime;
    // Runs before the pending ends are applied, so a delayed end stays visible for a full frame.
    // Press and lift in frame 5: Began in 5, Ended in 6, removed at the start of 7.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::Zero();
        t.deltaTime = deltaTime;
    }
    // A finger pressed and lifted within one frame showed Began; it shows its end now.
    for (const PendingEnd& end : pendingEnds_)
        if (Touch* t = Find(end.fingerId))
            t->phase = end.phase;
    pendingEnds_.clear();
    std::fill(std::begin(down_), std::end(down_), false);
    std::fill(std::begin(up_), std::end(up_), false);
    scroll_ = Vector2::Zero();
}

void InputState::Apply(const InputEvent& e)
{
    using Kind = InputEvent::Kind;
    switch (e.kind) {
    case Kind::PointerDown: {
        Touch* t = Find(e.pointerId);
        // A second down for a finger that is still touching counts as a move, so a finger never
        // has two entries.
        if (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
            Apply({Kind::PointerMove, e.pointerId, e.position, KeyCode::None});
            return;
        }
        if (t) // lifted earlier this frame and pressed again: the new press replaces it
            std::erase_if(touches_, [&](const Touch& old) { return old.fingerId == e.pointerId; });
        Touch touch;
        touch.fingerId = e.pointerId;
        touch.position = e.position;
        touch.deltaTime = deltaTime_;
        touch.phase = TouchPhase::Began;
        touches_.push_back(touch);
        return;
    }
    case Kind::PointerMove: {
        Touch* t = Find(e.pointerId);
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)
            return;
        // Adds up over several moves in a frame: from x 10 to 14 to 20 gives a delta of 10. A
        // touch that began this frame keeps Began even when it moves.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        if (t->phase == TouchPhase::Stationary && t->deltaPosition != Vector2::Zero())
            t->phase = TouchPhase::Moved;
        return;
    }
    case Kind::PointerUp:
    case Kind::PointerCancel: {
        Touch* t = Find(e.pointerId);
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)
            return;
        const TouchPhase end = e.kind == Kind::PointerUp ? TouchPhase::Ended : TouchPhase::Canceled;
        // Ending the touch at once would hide its Began phase from readers, so the end waits for
        // the next BeginFrame.
        if (t->phase == TouchPhase::Began)
            pendingEnds_.push_back({t->fingerId, end});
        else
            t->phase = end;
        return;
    }
    case Kind::KeyDown: {
        const int slot = Slot(e.key);
        if (slot <= 0)
            return;
        // A repeated KeyDown for a held key does not report a new press.
        if (!held_[slot])
            down_[slot] = true;
        held_[slot] = true;
        return;
    }
    case Kind::KeyUp: {
        const int slot = Slot(e.key);
        // A release without a recorded press is ignored. A key pressed and released in one frame
        // reports both down and up, though it is no longer held.
        if (slot <= 0 || !held_[slot])
            return;
        held_[slot] = false;
        up_[slot] = true;
        return;
    }
    case Kind::MouseMove:
        mousePosition_ = e.position;
        return;
    case Kind::Scroll:
        scroll_ += e.position;
        return;
    }
}

void InputState::Clear()
{
    touches_.clear();
    pendingEnds_.clear();
    std::fill(std::begin(held_), std::end(held_), false);
    std::fill(std::begin(down_), std::end(down_), false);
    std::fill(std::begin(up_), std::end(up_), false);
    scroll_ = Vector2::Zero();
}

Touch InputState::GetTouch(int index) const
{
    if (index < 0 || index >= TouchCount()) {
        Touch none;
        none.fingerId = -1;
        return none;
    }
    return touches_[static_cast<std::size_t>(index)];
}

bool InputState::GetKey(KeyCode key) const
{
    const int slot = Slot(key);
    return slot > 0 && held_[slot];
}

bool InputState::GetKeyDown(KeyCode key) const
{
    const int slot = Slot(key);
    return slot > 0 && down_[slot];
}

bool InputState::GetKeyUp(KeyCode key) const
{
    const int slot = Slot(key);
    return slot > 0 && up_[slot];
}

bool InputState::AnyKey() const
{
    return std::any_of(std::begin(held_), std::end(held_), [](bool h) { return h; });
}

KeyCode InputState::MouseKey(int button)
{
    if (button < 0 || button > 2)
        return KeyCode::None;
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

int InputState::Slot(KeyCode key)
{
    // Slot 0 stands for "no key": None and codes outside the arrays map to it, and callers reject
    // it before indexing.
    const int value = static_cast<int>(key);
    return value > 0 && value < kKeySlots ? value : 0;
}

// The pointer refers into touches_, so adding or erasing touches can invalidate it.
Touch* InputState::Find(int fingerId)
{
    for (Touch& t : touches_)
        if (t.fingerId == fingerId)
            return &t;
    return nullptr;
}

} // namespace engine
