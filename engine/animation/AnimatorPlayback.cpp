/*
 * Runs a controller's layered state machines and turns them into poses, events and root motion.
 * Install sets up one run per layer; Play and the cross-fades only leave a request on a layer,
 * which the next Update applies before it advances time, gathers events and root motion, and
 * starts, ends or interrupts transitions. Sample then blends the layers into a pose without moving
 * time. It reads blend inputs from the parameter set given to the last Update, so that set must
 * still exist. Both refresh the clip bindings when the controller's revision has changed.
 */
#include "engine/animation/AnimatorPlayback.h"

#include "engine/animation/PoseMath.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// Sizes the stack arrays for a state's motions; blend children past the sixteenth are ignored.
constexpr int kMaxMotions = 16;
// Seconds. Also used for missing and zero-length clips, so that dividing by a length stays
// possible.
constexpr float kEmptyStateLength = 1.0f;

// Rounds down rather than towards zero, so negative times wrap as well: -0.25 gives 0.75.
float Fraction(float t) { return t - std::floor(t); }

} // namespace

// Accepts the short state name or the layer-qualified path, as both hashes are compared.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    const int hash = AnimatorStringToHash(name);
    return valid && (hash == shortNameHash || hash == fullPathHash);
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return valid && AnimatorStringToHash(tag) == tagHash; }

// Thresholds must ascend, since the first pair around the value wins. With thresholds 0, 2 and 6
// and a value of 3, the pair 2 and 6 gives t = (3 - 2) / (6 - 2) = 0.25, so the weights are 0,
// 0.75 and 0.25. Values outside the range give the nearest end full weight, and no children leave
// out all zero.
void AnimatorBlend1DWeights(std::span<const AnimatorBlendChildDesc> children, float value, std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    const std::size_t n = std::min(children.size(), out.size());
    if (n == 0) {
        return;
    }
    if (value <= children[0].threshold) {
        out[0] = 1.0f;
        return;
    }
    if (value >= children[n - 1].threshold) {
        out[n - 1] = 1.0f;
        return;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float a = children[i].threshold;
        const float b = children[i + 1].threshold;
        if (value >= a && value <= b) {
            // Two equal thresholds would divide zero by zero; the later motion takes the weight
            // instead.
            const float t = b > a ? (value - a) / (b - a) : 1.0f;
            out[i] = 1.0f - t;
            out[i + 1] = t;
            return;
        }
    }
}

// Weighs each motion by the inverse fourth power of its distance, then scales the sum to 1. For
// two motions at distances 1 and 2 the raw weights are 1 and 1/16, which become about 0.94 and
// 0.06.
void AnimatorBlend2DWeights(std::span<const AnimatorBlendChildDesc> children, float x, float y, std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    const std::size_t n = std::min(children.size(), out.size());
    float sum = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float dx = x - children[i].positionX;
        const float dy = y - children[i].positionY;
        const float d2 = dx * dx + dy * dy;
        // Standing on a motion's position would divide by zero, so it gets full weight; the refill
        // wipes raw weights already written for earlier children.
        if (d2 < 1e-10f) {
            std::fill(out.begin(), out.end(), 0.0f);
            out[i] = 1.0f;
            return;
        }
        // Fourth power keeps the nearest motions dominant.
        out[i] = 1.0f / (d2 * d2);
        sum += out[i];
    }
    for (std::size_t i = 0; i < n; ++i) {
        out[i] /= sum;
    }
}

// Starts every layer afresh in its default state; pending requests and running transitions are
// dropped with the old runs. A null controller also clears the generic paths and still reports
// changed bindings, so the owner can let go of its old ones.
void AnimatorPlayback::Install(std::shared_ptr<RuntimeAnimatorController> controller) {
    controller_ = std::move(controller);
    layers_.clear();
    layerPoses_.clear();
    events_.clear();
    deltaPosition_ = Vector3::Zero();
    deltaRotation_ = Quaternion::Identity();
    if (controller_ == nullptr) {
        genericPaths_.clear();
        trackSlots_.clear();
        bindingsChanged_ = true;
        return;
    }
    const AnimatorControllerData& data = controller_->Data();
    layers_.resize(data.layers.size());
    layerPoses_.resize(data.layers.size());
    for (std::size_t i = 0; i < data.layers.size(); ++i) {
        const AnimatorLayerDesc& layer = data.layers[i];
        LayerRun& run = layers_[i];
        // The first layer is the base the others build on, so its declared weight is not used.
        run.weight = i == 0 ? 1.0f : layer.defaultWeight;
        run.current.state = layer.defaultState;
        if (const AnimatorStateDesc* state = StateDesc(static_cast<int>(i), layer.defaultState)) {
            run.current.time = run.current.previous = state->cycleOffset;
        }
    }
    events_.reserve(16);
    // Must follow the resizing of layerPoses_, because it sizes each layer's generic buffers.
    RefreshBindings();
}

// Unchecked: callers first make sure there is a controller and that the layer is in range.
const AnimatorLayerDesc& AnimatorPlayback::LayerDesc(int layer) const {
    return controller_->Data().layers[static_cast<std::size_t>(layer)];
}

// The range-checked way to a state; a missing controller, layer or state gives nullptr. The
// pointer leads into the controller's data, so it must not outlive the installed controller.
const AnimatorStateDesc* AnimatorPlayback::StateDesc(int layer, int state) const {
    if (controller_ == nullptr || layer < 0 || layer >= LayerCount()) {
        return nullptr;
    }
    const AnimatorLayerDesc& desc = LayerDesc(layer);
    if (state < 0 || state >= static_cast<int>(desc.states.size())) {
        return nullptr;
    }
    return &desc.states[static_cast<std::size_t>(state)];
}

// Stays above zero for a missing clip too, which StateLength and Advance rely on when they divide.
float AnimatorPlayback::ClipLengthAt(int slot) const {
    const AnimationClip* clip = controller_->ClipAt(slot);
    return clip != nullptr && clip->Length() > 0.0f ? clip->Length() : kEmptyStateLength;
}

bool AnimatorPlayback::ClipLoops(int slot) const {
    const AnimationClip* clip = controller_->ClipAt(slot);
    return clip != nullptr && clip->IsLooping();
}

// Lists the clips a state plays now with their weights and returns how many. out must hold
// kMaxMotions entries. A blend state without children gives 0, while a plain state gives one entry
// even if its clip slot is -1.
int AnimatorPlayback::StateMotions(const AnimatorStateDesc& state, const AnimatorParameterSet* parameters,
                                   Weighted* out) const {
    if (state.blend == AnimatorBlendKind::None) {
        out[0] = {state.clip, 1.0f};
        return 1;
    }
    std::array<float, kMaxMotions> weights{};
    const std::size_t n = std::min<std::size_t>(state.children.size(), kMaxMotions);
    const std::span<const AnimatorBlendChildDesc> children(state.children.data(), n);
    // An unset, unknown or not yet available parameter reads as 0, so a blend state can be sampled
    // before the first Update.
    const auto value = [&](int hash) {
        if (parameters == nullptr || hash == 0) return 0.0f;
        const int index = parameters->Find(hash);
        return index >= 0 ? parameters->NumberAt(index) : 0.0f;
    };
    if (state.blend == AnimatorBlendKind::Simple1D) {
        AnimatorBlend1DWeights(children, value(state.blendParameterHash), weights);
    } else {
        AnimatorBlend2DWeights(children, value(state.blendParameterHash), value(state.blendParameterYHash), weights);
    }
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Dropping tiny weights saves sampling, but the rest may add up to slightly less than 1;
        // StateLength and SampleRun therefore divide by the sum they find.
        if (weights[i] > 1e-4f) {
            out[count++] = {children[i].clip, weights[i]};
        }
    }
    return count;
}

// A blend lasts the weighted mean of its clips: 0.75 of a 1 s clip and 0.25 of a 2 s clip give
// 1.25 s. The clips share one normalised time, so they stay in step while the weights change. The
// result is above zero in every case.
float AnimatorPlayback::StateLength(const AnimatorStateDesc& state, const AnimatorParameterSet* parameters) const {
    if (state.blend == AnimatorBlendKind::None) {
        return state.clip >= 0 ? ClipLengthAt(state.clip) : kEmptyStateLength;
    }
    std::array<Weighted, kMaxMotions> motions;
    const int count = StateMotions(state, parameters, motions.data());
    float length = 0.0f;
    float total = 0.0f;
    for (int i = 0; i < count; ++i) {
        length += motions[static_cast<std::size_t>(i)].weight * ClipLengthAt(motions[static_cast<std::size_t>(i)].clip);
        total += motions[static_cast<std::size_t>(i)].weight;
    }
    return total > 0.0f && length > 0.0f ? length / total : kEmptyStateLength;
}

// A missing speed parameter counts as 1, so the state plays on instead of stopping. A negative
// product plays it backwards.
float AnimatorPlayback::StateSpeed(const AnimatorStateDesc& state, const AnimatorParameterSet& parameters) const {
    float multiplier = 1.0f;
    if (state.speedParameterHash != 0) {
        const int index = parameters.Find(state.speedParameterHash);
        if (index >= 0) {
            multiplier = parameters.NumberAt(index);
        }
    }
    return state.speed * multiplier;
}

// Describes a run using the parameters of the last Update; before that, blend inputs read as 0. An
// unknown state leaves valid false.
AnimatorStateInfo AnimatorPlayback::MakeInfo(int layer, const StateRun& run) const {
    AnimatorStateInfo info;
    const AnimatorStateDesc* state = StateDesc(layer, run.state);
    if (state == nullptr) {
        return info;
    }
    info.valid = true;
    info.fullPathHash = state->fullPathHash;
    info.shortNameHash = state->nameHash;
    info.tagHash = state->tagHash;
    info.normalizedTime = run.time;
    info.length = StateLength(*state, lastParameters_);
    // The state's own speed only; the parameter's factor is reported separately in
    // speedMultiplier.
    info.speed = state->speed;
    if (state->speedParameterHash != 0 && lastParameters_ != nullptr) {
        const int index = lastParameters_->Find(state->speedParameterHash);
        info.speedMultiplier = index >= 0 ? lastParameters_->NumberAt(index) : 1.0f;
    }
    // A blend state is judged by its first child alone.
    info.loop = state->blend == AnimatorBlendKind::None ? ClipLoops(state->clip)
                                                        : (!state->children.empty() && ClipLoops(state->children[0].clip));
    return info;
}

int AnimatorPlayback::GetLayerIndex(std::string_view name) const {
    for (int i = 0; i < LayerCount(); ++i) {
        if (LayerDesc(i).name == name) {
            return i;
        }
    }
    return -1;
}

// The view points into the controller's data and ends with it; an unknown layer gives an empty
// view.
std::string_view AnimatorPlayback::GetLayerName(int layer) const {
    return layer >= 0 && layer < LayerCount() ? std::string_view(LayerDesc(layer).name) : std::string_view();
}

float AnimatorPlayback::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < LayerCount() ? layers_[static_cast<std::size_t>(layer)].weight : 0.0f;
}

void AnimatorPlayback::SetLayerWeight(int layer, float weight) {
    // Layer 0 has a fixed weight, so setting it is ignored without a warning; other bad indices
    // are logged.
    if (layer <= 0 || layer >= LayerCount()) {
        if (layer != 0) {
            Log::Warning("Animator: SetLayerWeight: no layer " + std::to_string(layer));
        }
        return;
    }
    layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

AnimatorStateInfo AnimatorPlayback::GetCurrentStateInfo(int layer) const {
    if (layer < 0 || layer >= LayerCount()) {
        return {};
    }
    return MakeInfo(layer, layers_[static_cast<std::size_t>(layer)].current);
}

AnimatorStateInfo AnimatorPlayback::GetNextStateInfo(int layer) const {
    if (!IsInTransition(layer)) {
        return {};
    }
    return MakeInfo(layer, layers_[static_cast<std::size_t>(layer)].next);
}

bool AnimatorPlayback::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && layers_[static_cast<std::size_t>(layer)].inTransition;
}

// Progress is elapsed over total seconds: 0.1 s into a 0.4 s transition reads 0.25.
AnimatorTransitionInfo AnimatorPlayback::GetAnimatorTransitionInfo(int layer) const {
    AnimatorTransitionInfo info;
    if (!IsInTransition(layer)) {
        return info;
    }
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    info.valid = true;
    info.duration = run.transitionDuration;
    info.normalizedTime = run.transitionDuration > 0.0f ? run.transitionElapsed / run.transitionDuration : 1.0f;
    info.anyState = run.next.anyState;
    return info;
}

bool AnimatorPlayback::HasState(int layer, int stateHash) const {
    return layer >= 0 && layer < LayerCount() && LayerDesc(layer).FindState(stateHash) >= 0;
}

int AnimatorPlayback::CurrentStateIndex(int layer) const {
    return layer >= 0 && layer < LayerCount() ? layers_[static_cast<std::size_t>(layer)].current.state : -1;
}

// Stores the request on its layer for the next Update. There is one place per layer, so a later
// call before that Update replaces the earlier one. On failure nothing is stored and an earlier
// request stays.
bool AnimatorPlayback::Enqueue(int stateHash, int layer, Request request, const char* operation) {
    if (controller_ == nullptr) {
        Log::Warning(std::string("Animator: ") + operation + ": no controller");
        return false;
    }
    int target = layer;
    int state = -1;
    if (layer < 0) {
        // A negative layer means the first layer that has the state; the loop stops there with
        // target still naming it.
        for (int i = 0; i < LayerCount() && state < 0; ++i) {
            state = LayerDesc(i).FindState(stateHash);
            target = i;
        }
    } else if (layer < LayerCount()) {
        state = LayerDesc(layer).FindState(stateHash);
    }
    if (state < 0) {
        Log::Warning(std::string("Animator: ") + operation + ": no state with id " + std::to_string(stateHash) +
                     (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
        return false;
    }
    request.state = state;
    layers_[static_cast<std::size_t>(target)].request = request;
    return true;
}

// A time of negative infinity asks to keep the current time if the state is already playing;
// ApplyRequest resolves it.
bool AnimatorPlayback::Play(int stateHash, int layer, float normalizedTime) {
    Request request;
    request.kind = Request::Kind::Play;
    request.time = normalizedTime;
    return Enqueue(stateHash, layer, request, "Play");
}

bool AnimatorPlayback::CrossFade(int stateHash, float normalizedDuration, int layer, float normalizedOffset) {
    Request request;
    // Without a duration there is nothing to fade, so the call becomes a plain switch.
    request.kind = normalizedDuration > 0.0f ? Request::Kind::Fade : Request::Kind::Play;
    request.time = normalizedOffset;
    request.duration = normalizedDuration;
    // The duration is a share of the source state's length, turned into seconds only when the
    // request is applied.
    request.fixed = false;
    return Enqueue(stateHash, layer, request, "CrossFade");
}

bool AnimatorPlayback::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float normalizedOffset) {
    Request request;
    request.kind = seconds > 0.0f ? Request::Kind::Fade : Request::Kind::Play;
    request.time = normalizedOffset;
    request.duration = seconds;
    request.fixed = true;
    return Enqueue(stateHash, layer, request, "CrossFadeInFixedTime");
}

// Carries out the stored request and clears it, so that it runs once. Play cuts a running
// transition and switches at once; a fade starts a transition with no description behind it.
void AnimatorPlayback::ApplyRequest(int layer, LayerRun& run) {
    const Request request = run.request;
    run.request = {};
    if (request.kind == Request::Kind::Play) {
        const bool same = run.current.state == request.state;
        float time = request.time;
        if (std::isinf(time) && time < 0.0f) {
            // Keeps the time if the state is already current, else starts it at 0.
            time = same ? run.current.time : 0.0f;
        }
        run.current = {};
        run.current.state = request.state;
        run.current.time = run.current.previous = time;
        run.inTransition = false;
        run.transition = nullptr;
        run.frozen = false;
        return;
    }
    // A cross-fade from the state the layer shows most.
    if (run.inTransition && run.transitionElapsed * 2.0f >= run.transitionDuration) {
        // The fade can have just one source. At 0.3 s of a 0.5 s transition the destination has
        // the larger share, so it becomes the source; at 0.2 s the old source stays.
        run.current = run.next;
    }
    const AnimatorStateDesc* source = StateDesc(layer, run.current.state);
    run.next = {};
    run.next.state = request.state;
    run.next.time = run.next.previous = request.time;
    run.inTransition = true;
    // With no description, TryInterrupt leaves the fade alone and Sample keeps no snapshot for it.
    run.transition = nullptr;
    run.frozen = false;
    run.transitionElapsed = 0.0f;
    // A share of 0.25 on a 2 s source state gives 0.5 s.
    run.transitionDuration =
        request.fixed ? request.duration
                      : request.duration * (source != nullptr ? StateLength(*source, lastParameters_) : kEmptyStateLength);
}

// True when all conditions hold, so a transition without conditions passes. A missing parameter
// fails the test. Triggers are only read here; StartTransition lowers them once a transition is
// really taken.
bool AnimatorPlayback::ConditionsHold(const AnimatorTransitionDesc& transition,
                                      const AnimatorParameterSet& parameters) const {
    for (const AnimatorConditionDesc& condition : transition.conditions) {
        const int index = parameters.Find(condition.parameterHash);
        if (index < 0) {
            return false;
        }
        const float value = parameters.NumberAt(index);
        bool holds = false;
        switch (condition.mode) {
        // If and IfNot read the flag, which floats and ints leave false.
        case AnimatorConditionMode::If: holds = parameters.FlagAt(index); break;
        case AnimatorConditionMode::IfNot: holds = !parameters.FlagAt(index); break;
        case AnimatorConditionMode::Greater: holds = value > condition.threshold; break;
        case AnimatorConditionMode::Less: holds = value < condition.threshold; break;
        // An exact comparison, meant for ints; as floats they are exact up to 16777216.
        case AnimatorConditionMode::Equals: holds = value == condition.threshold; break;
        case AnimatorConditionMode::NotEqual: holds = value != condition.threshold; break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

bool AnimatorPlayback::ExitTimeReached(const AnimatorTransitionDesc& transition, const StateRun& run) const {
    if (!transition.hasExitTime) {
        return true;
    }
    const float exit = transition.exitTime;
    if (run.time < exit) {
        return false;
    }
    // Once reached, such an exit time stays reached, so the transition can still fire later when
    // its conditions come true.
    if (exit >= 1.0f) {
        return true;
    }
    // Below 1 the exit point recurs every cycle: from it to the cycle's end, or crossed while wrapping.
    return Fraction(run.time) >= exit || std::floor(run.time) > std::floor(run.previous);
}

// Takes a transition: lowers its triggers, then either switches at once or starts the blend. The
// description's address is kept and later compared, so it must be the element inside the
// controller's data and not a copy.
void AnimatorPlayback::StartTransition(int layer, LayerRun& run, const AnimatorTransitionDesc& transition, bool anyState,
                                       AnimatorParameterSet& parameters) {
    // Layers share the parameters and are updated in order, so a trigger used up here is no longer
    // seen by later layers in the same Update.
    for (const AnimatorConditionDesc& condition : transition.conditions) {
        const int index = parameters.Find(condition.parameterHash);
        if (index >= 0) {
            parameters.ConsumeTriggerAt(index);
        }
    }
    // Read before run.current can be replaced, because a relative duration is measured against the
    // state being left.
    const AnimatorStateDesc* source = StateDesc(layer, run.current.state);
    const float duration = transition.hasFixedDuration
                               ? transition.duration
                               : transition.duration * (source != nullptr ? StateLength(*source, &parameters) : kEmptyStateLength);
    StateRun next;
    next.state = transition.destinationState;
    next.time = next.previous = transition.offset;
    next.anyState = anyState;
    // Interrupt sets this again afterwards when the new transition starts from a frozen pose.
    run.frozen = false;
    if (duration <= 0.0f) {
        run.current = next;
        run.inTransition = false;
        run.transition = nullptr;
        return;
    }
    run.next = next;
    run.inTransition = true;
    run.transitionElapsed = 0.0f;
    run.transitionDuration = duration;
    run.transition = &transition;
}

// Looks for a transition to replace the running one; any-state transitions come first, then the
// states in the order the running transition names. Returns true if one took over.
bool AnimatorPlayback::TryInterrupt(int layer, LayerRun& run, AnimatorParameterSet& parameters) {
    const AnimatorTransitionDesc* running = run.transition;
    if (running == nullptr || running->interruptionSource == AnimatorInterruptionSource::None) {
        return false;
    }
    for (const AnimatorTransitionDesc& transition : LayerDesc(layer).anyStateTransitions) {
        // Passes over the running transition and others to the same destination, which would only
        // restart the blend. Going back to the source state needs canTransitionToSelf.
        if (&transition == running || transition.destinationState == run.next.state ||
            (!transition.canTransitionToSelf && transition.destinationState == run.current.state)) {
            continue;
        }
        if (ConditionsHold(transition, parameters)) {
            Interrupt(layer, run, transition, true, false, parameters);
            return true;
        }
    }
    switch (running->interruptionSource) {
    case AnimatorInterruptionSource::Source: return TryInterruptFrom(layer, run, false, parameters);
    case AnimatorInterruptionSource::Destination: return TryInterruptFrom(layer, run, true, parameters);
    case AnimatorInterruptionSource::SourceThenDestination:
        return TryInterruptFrom(layer, run, false, parameters) || TryInterruptFrom(layer, run, true, parameters);
    case AnimatorInterruptionSource::DestinationThenSource:
        return TryInterruptFrom(layer, run, true, parameters) || TryInterruptFrom(layer, run, false, parameters);
    case AnimatorInterruptionSource::None: break;
    }
    return false;
}

// Tests the transitions of one side, the destination or the source, against that side's own time.
bool AnimatorPlayback::TryInterruptFrom(int layer, LayerRun& run, bool destination, AnimatorParameterSet& parameters) {
    const StateRun& side = destination ? run.next : run.current;
    const AnimatorStateDesc* state = StateDesc(layer, side.state);
    if (state == nullptr) {
        return false;
    }
    const AnimatorTransitionDesc* running = run.transition;
    std::size_t end = state->transitions.size();
    // With transitions A, B and C and B running, only A may cut in. An any-state transition is not
    // found in the list, so end keeps its full length.
    if (!destination && running->orderedInterruption) {
        // Only the source's transitions listed before the running one (all, for an any-state one).
        for (std::size_t i = 0; i < state->transitions.size(); ++i) {
            if (&state->transitions[i] == running) {
                end = i;
                break;
            }
        }
    }
    for (std::size_t i = 0; i < end; ++i) {
        const AnimatorTransitionDesc& transition = state->transitions[i];
        if (&transition == running || transition.destinationState == run.next.state) {
            continue;
        }
        if (ExitTimeReached(transition, side) && ConditionsHold(transition, parameters)) {
            Interrupt(layer, run, transition, false, destination, parameters);
            return true;
        }
    }
    return false;
}

// Replaces the running transition. The blended pose last sampled is frozen and becomes the start
// of the new blend; otherwise the body would jump from the mix to a single state's pose.
void AnimatorPlayback::Interrupt(int layer, LayerRun& run, const AnimatorTransitionDesc& transition, bool anyState,
                                 bool fromDestination, AnimatorParameterSet& parameters) {
    // Without a sample there is no pose to freeze, so the new blend starts from the current state
    // instead.
    const bool freeze = run.sampled;
    if (freeze) {
        LayerPoses& poses = layerPoses_[static_cast<std::size_t>(layer)];
        poses.frozen = poses.last;
        std::copy(poses.lastGeneric.begin(), poses.lastGeneric.end(), poses.frozenGeneric.begin());
    }
    // When the destination's own transition cuts in, that state becomes the source, and relative
    // durations are measured by it.
    if (fromDestination) {
        run.current = run.next;
    }
    StartTransition(layer, run, transition, anyState, parameters);
    // Set last because StartTransition clears it; an instant switch leaves no transition to hold a
    // frozen pose.
    run.frozen = freeze && run.inTransition;
}

// Records the events passed between two normalised times. The start counts and the end does not,
// so an event exactly on the border of two updates fires once, in the later one. The records point
// into the clip and last until the next Update clears them.
void AnimatorPlayback::CollectEvents(int layer, int slot, float fromNormalized, float toNormalized) {
    const AnimationClip* clip = controller_->ClipAt(slot);
    if (clip == nullptr || clip->Events().empty() || toNormalized <= fromNormalized) {
        return;
    }
    const float length = clip->Length() > 0.0f ? clip->Length() : kEmptyStateLength;
    for (const AnimationEvent& event : clip->Events()) {
        const float at = event.time / length;
        if (clip->IsLooping()) {
            // Each cycle k passes the event at k + at; fire it once per cycle crossed.
            float k = std::ceil(fromNormalized - at);
            // For an event at 0.1 and a step from 1.9 to 2.3, k starts at ceil(1.8) = 2; 2.1 is
            // below 2.3 and fires, 3.1 is not. The guard limits a huge step to 64 firings per
            // event.
            for (int guard = 0; k + at < toNormalized && guard < 64; ++guard, k += 1.0f) {
                events_.push_back({&event, clip, layer});
            }
        } else if (at >= fromNormalized && at < toNormalized) {
            events_.push_back({&event, clip, layer});
        }
    }
}

// Moves one state forward by a step, records its events and adds its root motion to the layer's
// sums. rootWeight is the state's share of the transition; 0 leaves root motion out but still
// advances time and fires events.
void AnimatorPlayback::Advance(int layer, StateRun& run, float deltaTime, const AnimatorParameterSet& parameters,
                               float rootWeight) {
    run.previous = run.time;
    const AnimatorStateDesc* state = StateDesc(layer, run.state);
    if (state == nullptr) {
        return;
    }
    run.mirror = state->mirror;
    if (state->mirrorParameterHash != 0) {
        const int index = parameters.Find(state->mirrorParameterHash);
        if (index >= 0 && parameters.FlagAt(index)) {
            // The parameter flips the state's own setting, so a mirrored state with a raised flag
            // plays unmirrored.
            run.mirror = !run.mirror;
        }
    }
    const float length = StateLength(*state, &parameters);
    // Time counts in state lengths: 0.1 s at speed 2 in a 0.5 s state adds 0.4. It is not wrapped,
    // since the whole part counts cycles for ExitTimeReached and CollectEvents.
    run.time += deltaTime * StateSpeed(*state, parameters) / length;

    std::array<Weighted, kMaxMotions> motions;
    const int count = StateMotions(*state, &parameters, motions.data());
    // An upper layer with no weight stays silent, though its time moves on.
    const bool fireEvents = layer == 0 || layers_[static_cast<std::size_t>(layer)].weight > 0.0f;
    // Only the strongest motion fires events; otherwise two blended walks would both sound the
    // same footstep. On a tie the earlier motion wins.
    int strongest = 0;
    for (int i = 1; i < count; ++i) {
        if (motions[static_cast<std::size_t>(i)].weight > motions[static_cast<std::size_t>(strongest)].weight) strongest = i;
    }
    if (fireEvents && count > 0) {
        // Ordering the two times lets events fire in backward playback too.
        CollectEvents(layer, motions[static_cast<std::size_t>(strongest)].clip, std::min(run.previous, run.time),
                      std::max(run.previous, run.time));
    }
    // Root motion is taken from forward steps only.
    if (rootWeight <= 0.0f || run.time <= run.previous) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        const Weighted& motion = motions[static_cast<std::size_t>(i)];
        const AnimationClip* clip = controller_->ClipAt(motion.clip);
        if (clip == nullptr || !clip->HasRootMotion()) {
            continue;
        }
        Vector3 position;
        Quaternion rotation;
        // The shared normalised time is scaled by each clip's own length, so clips of different
        // lengths cover the same share of their path.
        clip->RootMotionDelta(run.previous * clip->Length(), run.time * clip->Length(), position, rotation);
        if (run.mirror) {
            position = MirrorPosition(position);
            rotation = MirrorRotation(rotation);
        }
        const float w = rootWeight * motion.weight;
        layerDeltaPosition_ = layerDeltaPosition_ + position * w;
        rootWeightSum_ += w;
        // A running mean: with weights 0.75 and 0.25 the factors are 0.75 / 0.75 = 1 and 0.25 / 1
        // = 0.25, so the first rotation replaces the identity and the second gets its quarter.
        layerDeltaRotation_ = pose_math::NLerp(layerDeltaRotation_, rotation, w / rootWeightSum_);
    }
}

// Merges one layer's root motion into the total, after both of its states have advanced. For an
// override layer at weight 0.5 whose motions all carry root motion, a step of 2 below and 4 on the
// layer gives 2 * 0.5 + 4 * 0.5 = 3.
void AnimatorPlayback::AccumulateRootMotion(int layer, float layerWeight) {
    if (rootWeightSum_ <= 0.0f) {
        return; // nothing of this layer carries root motion
    }
    if (layer == 0) {
        deltaPosition_ = layerDeltaPosition_;
        deltaRotation_ = layerDeltaRotation_;
        return;
    }
    if (LayerDesc(layer).blending == AnimatorLayerBlending::Additive) {
        deltaPosition_ = deltaPosition_ + layerDeltaPosition_ * layerWeight;
        deltaRotation_ = pose_math::Normalize(deltaRotation_ * pose_math::NLerp(Quaternion::Identity(), layerDeltaRotation_, layerWeight));
        return;
    }
    // The layer's motions with root motion replace the motion below by their share of the layer's weight;
    // the layer's position sum already carries those shares.
    const float share = std::min(layerWeight * rootWeightSum_, 1.0f);
    deltaPosition_ = deltaPosition_ * (1.0f - share) + layerDeltaPosition_ * layerWeight;
    deltaRotation_ = pose_math::NLerp(deltaRotation_, layerDeltaRotation_, share);
}

// Advances all layers by one step. Events and root motion describe this step alone, so they must
// be picked up before the next call.
void AnimatorPlayback::Update(float deltaTime, AnimatorParameterSet& parameters) {
    events_.clear();
    deltaPosition_ = Vector3::Zero();
    deltaRotation_ = Quaternion::Identity();
    rootWeightSum_ = 0.0f;
    lastParameters_ = &parameters;
    if (controller_ == nullptr) {
        return;
    }
    if (controller_->Revision() != revision_) {
        RefreshBindings();
    }
    for (int layer = 0; layer < LayerCount(); ++layer) {
        LayerRun& run = layers_[static_cast<std::size_t>(layer)];
        // Applied before time moves, so a requested state already advances in this update.
        if (run.request.kind != Request::Kind::None) {
            ApplyRequest(layer, run);
        }
        if (run.current.state < 0) {
            continue;
        }
        // Progress before this step is added; it splits the step's root motion between the two
        // states.
        const float blend = run.inTransition && run.transitionDuration > 0.0f
                                ? std::clamp(run.transitionElapsed / run.transitionDuration, 0.0f, 1.0f)
                                : 0.0f;
        const float layerWeight = layer == 0 ? 1.0f : run.weight;
        // A masked layer moves the body only if its mask includes the hips.
        const bool moves = layerWeight > 0.0f && (!LayerDesc(layer).masked || LayerDesc(layer).mask.test(static_cast<std::size_t>(HumanoidBone::Hips)));
        layerDeltaPosition_ = Vector3::Zero();
        layerDeltaRotation_ = Quaternion::Identity();
        rootWeightSum_ = 0.0f;
        Advance(layer, run.current, deltaTime, parameters, moves ? (run.inTransition ? 1.0f - blend : 1.0f) : 0.0f);
        if (run.inTransition) {
            Advance(layer, run.next, deltaTime, parameters, moves ? blend : 0.0f);
        }
        AccumulateRootMotion(layer, layerWeight);
        if (run.inTransition) {
            run.transitionElapsed += deltaTime;
            // The destination takes over with the time it has already played, so its motion runs
            // on without a break.
            if (run.transitionElapsed >= run.transitionDuration) {
                run.current = run.next;
                run.inTransition = false;
                run.transition = nullptr;
                run.frozen = false;
                continue; // the new state's transitions are looked at from the next update on
            }
            TryInterrupt(layer, run, parameters);
            continue;
        }
        const AnimatorLayerDesc& desc = LayerDesc(layer);
        bool taken = false;
        // Any-state transitions go before the state's own, and the first match in list order wins.
        for (const AnimatorTransitionDesc& transition : desc.anyStateTransitions) {
            if (!transition.canTransitionToSelf && transition.destinationState == run.current.state) {
                continue;
            }
            if (ConditionsHold(transition, parameters)) {
                StartTransition(layer, run, transition, true, parameters);
                taken = true;
                break;
            }
        }
        if (taken) {
            continue;
        }
        const AnimatorStateDesc* state = StateDesc(layer, run.current.state);
        for (const AnimatorTransitionDesc& transition : state->transitions) {
            if (ExitTimeReached(transition, run.current) && ConditionsHold(transition, parameters)) {
                StartTransition(layer, run, transition, false, parameters);
                // One transition per layer and update; after it starts, run.current may be another
                // state than the one whose list is being walked.
                break;
            }
        }
    }
}

// Reading clears the flag, so each change is reported once.
bool AnimatorPlayback::ConsumeBindingsChanged() {
    const bool changed = bindingsChanged_;
    bindingsChanged_ = false;
    return changed;
}

// Builds, for each clip slot, a list parallel to the clip's tracks: -1 for a humanoid bone, else
// the index of the track's path in genericPaths_. Clips that animate the same path share an index.
// Sampling then needs no string searches.
void AnimatorPlayback::RefreshBindings() {
    revision_ = controller_->Revision();
    const std::size_t slots = controller_->Data().clips.size();
    trackSlots_.assign(slots, {});
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const AnimationClip* clip = controller_->ClipAt(static_cast<int>(slot));
        if (clip == nullptr) {
            continue;
        }
        std::vector<int>& map = trackSlots_[slot];
        for (const AnimationTrack& track : clip->Tracks()) {
            int generic = -1;
            if (track.bone == HumanoidBone::None) {
                const auto it = std::find(genericPaths_.begin(), genericPaths_.end(), track.path);
                if (it == genericPaths_.end()) {
                    // Paths are only added here, so indices handed out earlier keep their meaning
                    // and the resized buffers below keep their entries.
                    genericPaths_.push_back(track.path);
                    generic = static_cast<int>(genericPaths_.size()) - 1;
                } else {
                    generic = static_cast<int>(it - genericPaths_.begin());
                }
            }
            map.push_back(generic);
        }
    }
    for (LayerPoses& poses : layerPoses_) {
        poses.lastGeneric.resize(genericPaths_.size());
        poses.frozenGeneric.resize(genericPaths_.size());
    }
    bindingsChanged_ = true;
}

// Blends one clip into the given poses. Bones without a track keep what is there, so the caller
// decides what shows through by filling the poses first.
void AnimatorPlayback::SampleClip(int slot, float normalizedTime, bool mirror, float weight, HumanoidPose& pose,
                                  std::span<BoneLocalPose> generic) {
    const AnimationClip* clip = controller_->ClipAt(slot);
    if (clip == nullptr || slot < 0 || static_cast<std::size_t>(slot) >= trackSlots_.size()) {
        return;
    }
    const float length = clip->Length();
    // For a 2 s clip at 2.25, a looping one is read at 0.5 s, while one that does not loop holds
    // its end at 2 s.
    const float time = clip->IsLooping() ? Fraction(normalizedTime) * length : std::clamp(normalizedTime, 0.0f, 1.0f) * length;
    const std::vector<int>& map = trackSlots_[static_cast<std::size_t>(slot)];
    const std::span<const AnimationTrack> tracks = clip->Tracks();
    for (std::size_t i = 0; i < tracks.size() && i < map.size(); ++i) {
        const AnimationTrack& track = tracks[i];
        BoneLocalPose* target = nullptr;
        bool mirrored = false;
        if (track.bone != HumanoidBone::None) {
            // Mirroring takes two steps that belong together: the value goes to the opposite bone
            // and is itself reflected below. Generic bones are not mirrored.
            target = &pose[mirror ? HumanoidBoneMirror(track.bone) : track.bone];
            mirrored = mirror;
        } else if (map[i] >= 0 && static_cast<std::size_t>(map[i]) < generic.size()) {
            target = &generic[static_cast<std::size_t>(map[i])];
        }
        if (target == nullptr) {
            continue;
        }
        if (!track.rotations.empty()) {
            Quaternion q = AnimationClip::SampleRotation(track.rotations, time);
            if (mirrored) q = MirrorRotation(q);
            target->rotation = weight >= 1.0f ? q : pose_math::NLerp(target->rotation, q, weight);
        }
        if (!track.positions.empty()) {
            Vector3 p = AnimationClip::SamplePosition(track.positions, time);
            if (mirrored) p = MirrorPosition(p);
            target->position = weight >= 1.0f ? p : Vector3::LerpUnclamped(target->position, p, weight);
        }
    }
}

// Mixes a state's motions one after the other. Dividing by the weight so far gives each its true
// share: weights 0.5, 0.3 and 0.2 use factors 1, 0.375 and 0.2. The first factor is 1, so the
// first clip overwrites the bones it animates.
void AnimatorPlayback::SampleRun(int layer, const StateRun& run, HumanoidPose& pose, std::span<BoneLocalPose> generic) {
    const AnimatorStateDesc* state = StateDesc(layer, run.state);
    if (state == nullptr) {
        return;
    }
    std::array<Weighted, kMaxMotions> motions;
    const int count = StateMotions(*state, lastParameters_, motions.data());
    float cumulative = 0.0f;
    for (int i = 0; i < count; ++i) {
        const Weighted& motion = motions[static_cast<std::size_t>(i)];
        cumulative += motion.weight;
        SampleClip(motion.clip, run.time, run.mirror, motion.weight / cumulative, pose, generic);
    }
}

namespace {

// Moves a pose towards another by weight; a null mask means the whole body. Bones outside the mask
// keep their value.
void BlendInto(HumanoidPose& into, const HumanoidPose& from, float weight, const AnimatorLayerDesc* mask) {
    if (weight <= 0.0f) {
        return;
    }
    if (weight >= 1.0f && (mask == nullptr || !mask->masked)) {
        into = from;
        return;
    }
    for (int i = 0; i < kHumanoidBoneCount; ++i) {
        if (mask != nullptr && mask->masked && !mask->mask.test(static_cast<std::size_t>(i))) {
            continue;
        }
        BoneLocalPose& a = into.bones[static_cast<std::size_t>(i)];
        const BoneLocalPose& b = from.bones[static_cast<std::size_t>(i)];
        if (weight >= 1.0f) {
            a = b;
            continue;
        }
        a.position = Vector3::LerpUnclamped(a.position, b.position, weight);
        a.rotation = pose_math::NLerp(a.rotation, b.rotation, weight);
    }
}

// The generic counterpart has no mask, because layer masks cover humanoid bones only. Extra
// entries in the longer span are left out.
void BlendInto(std::span<BoneLocalPose> into, std::span<const BoneLocalPose> from, float weight) {
    if (weight <= 0.0f) {
        return;
    }
    for (std::size_t i = 0; i < into.size() && i < from.size(); ++i) {
        into[i].position = Vector3::LerpUnclamped(into[i].position, from[i].position, weight);
        into[i].rotation = pose_math::NLerp(into[i].rotation, from[i].rotation, weight);
    }
}

// Adds how far a pose departs from rest on top of another pose. With rest at 10 degrees, from at
// 30 about the same axis and weight 0.5, a bone at 40 degrees ends at 50. A bone equal to rest
// changes nothing.
void AddInto(HumanoidPose& into, const HumanoidPose& from, const HumanoidPose& rest, float weight,
             const AnimatorLayerDesc& mask) {
    for (int i = 0; i < kHumanoidBoneCount; ++i) {
        if (mask.masked && !mask.mask.test(static_cast<std::size_t>(i))) {
            continue;
        }
        BoneLocalPose& a = into.bones[static_cast<std::size_t>(i)];
        const BoneLocalPose& b = from.bones[static_cast<std::size_t>(i)];
        const BoneLocalPose& r = rest.bones[static_cast<std::size_t>(i)];
        a.position = a.position + (b.position - r.position) * weight;
        // Rest rotations are unit length, so the conjugate is the inverse.
        const Quaternion restInverse(-r.rotation.x, -r.rotation.y, -r.rotation.z, r.rotation.w);
        const Quaternion delta = restInverse * b.rotation;
        a.rotation = pose_math::Normalize(a.rotation * pose_math::NLerp(Quaternion::Identity(), delta, weight));
    }
}

} // namespace

namespace {

// Where a layer is sampled before it is blended in: one per thread, shared by every playback. Sampling calls nothing
// outside the playback, so it never runs inside another sampling on the same thread.
struct SampleScratch {
    HumanoidPose runPose;
    HumanoidPose nextPose;
    std::vector<BoneLocalPose> runGeneric;
    std::vector<BoneLocalPose> nextGeneric;
};

// The buffers only grow, so sampling stops allocating once the largest rig has been seen. They may
// be longer than asked for and hold old values; Sample cuts spans to size and overwrites them
// first.
SampleScratch& Scratch(std::size_t genericCount) {
    thread_local SampleScratch scratch;
    if (scratch.runGeneric.size() < genericCount) {
        scratch.runGeneric.resize(genericCount);
        scratch.nextGeneric.resize(genericCount);
    }
    return scratch;
}

} // namespace

// Builds the pose layer by layer from the rest pose up. restPose and pose must be different
// objects, since additive layers measure against rest after pose has changed.
void AnimatorPlayback::Sample(const HumanoidPose& restPose, HumanoidPose& pose,
                              std::span<const BoneLocalPose> genericDefaults, std::span<BoneLocalPose> generic) {
    pose = restPose;
    for (std::size_t i = 0; i < generic.size(); ++i) {
        generic[i] = i < genericDefaults.size() ? genericDefaults[i] : BoneLocalPose{};
    }
    if (controller_ == nullptr) {
        return;
    }
    if (controller_->Revision() != revision_) {
        RefreshBindings();
    }
    // The caller's span may still have the size from before a refresh, so only the part both sides
    // know is used.
    const std::size_t genericCount = std::min(generic.size(), genericPaths_.size());
    SampleScratch& scratch = Scratch(genericCount);
    HumanoidPose& runPose = scratch.runPose;
    HumanoidPose& nextPose = scratch.nextPose;
    const std::span<BoneLocalPose> runGeneric(scratch.runGeneric.data(), genericCount);
    const std::span<BoneLocalPose> nextGeneric(scratch.nextGeneric.data(), genericCount);
    const std::span<BoneLocalPose> outGeneric(generic.data(), genericCount);
    for (int layer = 0; layer < LayerCount(); ++layer) {
        LayerRun& run = layers_[static_cast<std::size_t>(layer)];
        if (run.current.state < 0 || (layer > 0 && run.weight <= 0.0f)) {
            // Without this, an interruption could freeze a pose from before the layer was faded
            // out.
            run.sampled = false;
            continue;
        }
        const AnimatorLayerDesc& desc = LayerDesc(layer);
        const bool additive = layer > 0 && desc.blending == AnimatorLayerBlending::Additive;
        // An override layer is sampled over the result below, so bones it does not animate show
        // that result; an additive one starts from rest, so such bones add nothing.
        const HumanoidPose& base = additive ? restPose : pose;
        runPose = base;
        std::copy(outGeneric.begin(), outGeneric.end(), runGeneric.begin());
        LayerPoses& poses = layerPoses_[static_cast<std::size_t>(layer)];
        if (run.inTransition && run.frozen) {
            // The frozen mix stands in for the source state for the rest of this transition.
            runPose = poses.frozen;
            std::copy_n(poses.frozenGeneric.begin(), std::min(genericCount, poses.frozenGeneric.size()), runGeneric.begin());
        } else {
            SampleRun(layer, run.current, runPose, runGeneric);
        }
        if (run.inTransition) {
            // Both sides start from the same base, so a bone neither state animates stays
            // unchanged by the blend.
            nextPose = base;
            std::copy(outGeneric.begin(), outGeneric.end(), nextGeneric.begin());
            SampleRun(layer, run.next, nextPose, nextGeneric);
            const float blend = run.transitionDuration > 0.0f
                                    ? std::clamp(run.transitionElapsed / run.transitionDuration, 0.0f, 1.0f)
                                    : 1.0f;
            // No mask yet; it is applied once, when the whole layer is merged into the pose.
            BlendInto(runPose, nextPose, blend, nullptr);
            BlendInto(runGeneric, nextGeneric, blend);
        }
        // Kept only while an interruptible transition runs: that is when an interruption freezes it.
        run.sampled = run.inTransition && run.transition != nullptr &&
                      run.transition->interruptionSource != AnimatorInterruptionSource::None;
        if (run.sampled) {
            // Saved before the layer's weight and mask are applied, because a frozen pose goes
            // through both again.
            poses.last = runPose;
            std::copy_n(runGeneric.begin(), std::min(genericCount, poses.lastGeneric.size()), poses.lastGeneric.begin());
        }
        const float weight = layer == 0 ? 1.0f : run.weight;
        if (additive) {
            AddInto(pose, runPose, restPose, weight, desc);
        } else {
            BlendInto(pose, runPose, weight, &desc);
        }
        // Generic bones are blended even on an additive layer; their samples started from the
        // result below and not from rest.
        BlendInto(outGeneric, runGeneric, weight);
    }
}

} // namespace engine
