/*
 * Turns a JSON description of an animation state machine into checked, index-based data, and lets
 * a second kind of controller swap that data's clips slot by slot. The loader reads parameters,
 * then clips, then layers, because states and transitions are checked against the parameters and
 * clips already read. Finalize then computes name hashes and turns transition destinations into
 * state indices. The finished data is shared: clones and override controllers point at the same
 * block, and an override controller adds a parallel table of replacement clips. Clip queries go
 * through ClipAt by slot, so the same query code serves both kinds.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/assets/JsonParse.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace engine {

// Accepts the hash of either the short state name or the "Layer.State" path and returns the first
// match, or -1. The hashes must already be filled in, which Finalize does before it resolves
// transitions.
int AnimatorLayerDesc::FindState(int hash) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Compares against the clips stored in the data, not against replacements, so a slot keeps its
// original name however it is overridden. Empty slots are skipped, and -1 means no match.
int AnimatorControllerData::FindClipSlot(std::string_view clipName) const {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i] != nullptr && clips[i]->Name() == clipName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Derives the hashes, destination indices and default states from the names. It throws
// std::runtime_error on a transition to an unknown state, with part of the data already updated,
// so a caller should drop the data after a failure.
void AnimatorControllerData::Finalize() {
    for (AnimatorParameterDesc& parameter : parameters) {
        parameter.nameHash = AnimatorStringToHash(parameter.name);
    }
    for (AnimatorLayerDesc& layer : layers) {
        layer.nameHash = AnimatorStringToHash(layer.name);
        // This loop has to finish before any transition is resolved, because a transition may
        // point to a state later in the list. In a layer "Base", state "Run" becomes reachable as
        // both "Run" and "Base.Run".
        for (AnimatorStateDesc& state : layer.states) {
            state.nameHash = AnimatorStringToHash(state.name);
            state.fullPathHash = AnimatorStringToHash(layer.name + "." + state.name);
            state.tagHash = AnimatorStringToHash(state.tag);
        }
        // The lookup searches the current layer alone, so a transition cannot lead into another
        // layer.
        const auto resolve = [&](AnimatorTransitionDesc& transition, const std::string& from) {
            transition.destinationState = layer.FindState(AnimatorStringToHash(transition.destination));
            if (transition.destinationState < 0) {
                throw std::runtime_error("controller '" + name + "': layer '" + layer.name + "': transition from '" +
                                         from + "' to unknown state '" + transition.destination + "'");
            }
            for (AnimatorConditionDesc& condition : transition.conditions) {
                condition.parameterHash = AnimatorStringToHash(condition.parameter);
            }
        };
        for (AnimatorStateDesc& state : layer.states) {
            for (AnimatorTransitionDesc& transition : state.transitions) {
                resolve(transition, state.name);
            }
        }
        for (AnimatorTransitionDesc& transition : layer.anyStateTransitions) {
            resolve(transition, "Any State");
        }
        // An empty layer gets -1. In a layer with states, an index outside the list falls back to
        // the first state: with 3 states, 5 becomes 0 and 2 is kept.
        if (layer.states.empty()) {
            layer.defaultState = -1;
        } else if (layer.defaultState < 0 || layer.defaultState >= static_cast<int>(layer.states.size())) {
            layer.defaultState = 0;
        }
    }
    // The first layer ends up at full weight whatever was set before, including a "weight" read
    // from JSON.
    if (!layers.empty()) {
        layers.front().defaultWeight = 1.0f;
    }
}

// Looks for the original clip name first and then for the name of the clip now in a slot. If
// "walk" is replaced by a 0.8 second "sprint", both names give 0.8, provided no original clip is
// called "sprint". An unknown name logs a warning and gives -1, while a known slot without a clip
// gives 0.
float RuntimeAnimatorController::ClipLength(std::string_view name) const {
    const AnimatorControllerData& data = Data();
    const int slot = data.FindClipSlot(name);
    if (slot >= 0) {
        const AnimationClip* clip = ClipAt(slot);
        return clip != nullptr ? clip->Length() : 0.0f;
    }
    for (std::size_t i = 0; i < data.clips.size(); ++i) {
        const AnimationClip* clip = ClipAt(static_cast<int>(i));
        if (clip != nullptr && clip->Name() == name) {
            return clip->Length();
        }
    }
    Log::Warning("Animator controller '" + data.name + "' has no clip '" + std::string(name) + "'");
    return -1.0f;
}

// Keeps one entry per slot, null ones included, so a position in the output equals the slot
// number. Replacements appear in place of the originals.
void RuntimeAnimatorController::GetAnimationClips(std::vector<const AnimationClip*>& out) const {
    out.clear();
    const std::size_t count = Data().clips.size();
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(ClipAt(static_cast<int>(i)));
    }
}

// The pointer is borrowed from the shared data; the caller does not own it. Out-of-range slots,
// such as the -1 from a failed lookup, give null.
const AnimationClip* AnimatorController::ClipAt(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(data_->clips.size())) {
        return nullptr;
    }
    return data_->clips[static_cast<std::size_t>(slot)].get();
}

// The clone is a new controller object over the same data block, so no states or clips are copied.
std::shared_ptr<RuntimeAnimatorController> AnimatorController::Clone() const {
    return std::make_shared<AnimatorController>(data_);
}

// Stacking is flattened: building on another override controller copies its replacement table as
// it stands, and later changes to that table are not followed. Either way the table has one entry
// per clip slot, which the other methods rely on when they index it.
AnimatorOverrideController::AnimatorOverrideController(const RuntimeAnimatorController& base) {
    if (const auto* plain = dynamic_cast<const AnimatorController*>(&base)) {
        data_ = plain->SharedData();
        overrides_.resize(data_->clips.size());
    } else {
        // The reference form of dynamic_cast throws std::bad_cast if the base is neither of the
        // two known kinds.
        const auto& other = dynamic_cast<const AnimatorOverrideController&>(base);
        data_ = other.data_;
        overrides_ = other.overrides_;
    }
}

const AnimationClip* AnimatorOverrideController::ClipAt(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(overrides_.size())) {
        return nullptr;
    }
    // A null entry means "not overridden" and falls through to the original clip, which may itself
    // be null.
    const auto& replacement = overrides_[static_cast<std::size_t>(slot)];
    return replacement != nullptr ? replacement.get() : data_->clips[static_cast<std::size_t>(slot)].get();
}

// Copies the replacement table too, so overrides set later on the clone do not show up in this
// object.
std::shared_ptr<RuntimeAnimatorController> AnimatorOverrideController::Clone() const {
    return std::make_shared<AnimatorOverrideController>(*this);
}

// The name is that of the original clip, even if the slot already holds a replacement. Passing a
// null clip removes the override. Returns false and changes nothing when the name is unknown.
bool AnimatorOverrideController::SetOverride(std::string_view originalName, std::shared_ptr<const AnimationClip> clip) {
    const int slot = data_->FindClipSlot(originalName);
    if (slot < 0) {
        return false;
    }
    overrides_[static_cast<std::size_t>(slot)] = std::move(clip);
    Touch();
    return true;
}

// Returns the clip in effect, so a slot without a replacement yields the original rather than
// null. Null comes back for an unknown name.
const AnimationClip* AnimatorOverrideController::GetOverride(std::string_view originalName) const {
    const int slot = data_->FindClipSlot(originalName);
    return slot >= 0 ? ClipAt(slot) : nullptr;
}

// Pairs originals with their replacements, where a null second member marks a slot that is not
// overridden. Slots without an original are left out, so positions here need not match slot
// numbers. The list can be passed to ApplyOverrides to put the same state back.
void AnimatorOverrideController::GetOverrides(std::vector<AnimationClipOverride>& out) const {
    out.clear();
    for (std::size_t i = 0; i < overrides_.size(); ++i) {
        if (data_->clips[i] != nullptr) {
            out.emplace_back(data_->clips[i], overrides_[i]);
        }
    }
}

// Matches pairs by the name of the original clip, not by pointer. Pairs with a null original or an
// unknown name are skipped, and a null replacement clears its slot. If two pairs name the same
// clip, the later one wins but both are counted.
int AnimatorOverrideController::ApplyOverrides(std::span<const AnimationClipOverride> overrides) {
    int applied = 0;
    for (const AnimationClipOverride& pair : overrides) {
        if (pair.first == nullptr) {
            continue;
        }
        const int slot = data_->FindClipSlot(pair.first->Name());
        if (slot >= 0) {
            overrides_[static_cast<std::size_t>(slot)] = pair.second;
            ++applied;
        }
    }
    // One Touch covers the whole batch, and a batch that matched nothing causes none.
    if (applied > 0) {
        Touch();
    }
    return applied;
}

namespace {

using nlohmann::json;

// Typed access to JSON members, with errors that carry the source name and the path of the faulty
// field. It holds just a view of the source name, so that text must outlive the reader.
struct Reader {
    std::string_view source;

    // Throws in every case. Being marked noreturn, it lets the text-to-enum parsers below end in a
    // Fail call without a return value.
    [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
        throw std::runtime_error(std::string(source) + ": field '" + field + "': " + what);
    }
    // The fallback stands in for a missing key only; a present value of another type, null
    // included, is an error. The key is tested first because operator[] on a const nlohmann object
    // requires that it exists.
    std::string String(const json& object, const char* key, const std::string& field, bool required,
                       const std::string& fallback = std::string()) const {
        if (!object.contains(key)) {
            if (required) Fail(field + "." + key, "missing");
            return fallback;
        }
        if (!object[key].is_string()) Fail(field + "." + key, "expected a string");
        return object[key].get<std::string>();
    }
    float Number(const json& object, const char* key, const std::string& field, float fallback) const {
        if (!object.contains(key)) return fallback;
        if (!object[key].is_number()) Fail(field + "." + key, "expected a number");
        // The range is tested on the double, before the value is narrowed to float.
        if (!FitsFloat(object[key].get<double>())) Fail(field + "." + key, "value " + object[key].dump() + " is out of range");
        return object[key].get<float>();
    }
    bool Flag(const json& object, const char* key, const std::string& field, bool fallback) const {
        if (!object.contains(key)) return fallback;
        if (!object[key].is_boolean()) Fail(field + "." + key, "expected true or false");
        return object[key].get<bool>();
    }
    const json& Array(const json& object, const char* key, const std::string& field) const {
        // The result is a reference, so a missing key needs an empty array that outlives the call;
        // the static one lets callers loop without a special case.
        static const json empty = json::array();
        if (!object.contains(key)) return empty;
        if (!object[key].is_array()) Fail(field + "." + key, "expected an array");
        return object[key];
    }
    // Gives 0 for a missing or empty name, and ParseState reads that 0 as "no parameter" when it
    // picks the blend kind.
    int OptionalHash(const json& object, const char* key, const std::string& field) const {
        const std::string name = String(object, key, field, false);
        return name.empty() ? 0 : AnimatorStringToHash(name);
    }
};

AnimatorParameterType ParseParameterType(const Reader& r, const std::string& text, const std::string& field) {
    if (text == "float") return AnimatorParameterType::Float;
    if (text == "int") return AnimatorParameterType::Int;
    if (text == "bool") return AnimatorParameterType::Bool;
    if (text == "trigger") return AnimatorParameterType::Trigger;
    r.Fail(field, "unknown parameter type '" + text + "' (float, int, bool, trigger)");
}

AnimatorConditionMode ParseMode(const Reader& r, const std::string& text, const std::string& field) {
    if (text == "if") return AnimatorConditionMode::If;
    if (text == "ifNot") return AnimatorConditionMode::IfNot;
    if (text == "greater") return AnimatorConditionMode::Greater;
    if (text == "less") return AnimatorConditionMode::Less;
    if (text == "equals") return AnimatorConditionMode::Equals;
    if (text == "notEqual") return AnimatorConditionMode::NotEqual;
    r.Fail(field, "unknown condition mode '" + text + "' (if, ifNot, greater, less, equals, notEqual)");
}

// Empty text counts as "none" because that is what String returns for a missing key. The field
// passed in is the path of the transition, and the key is appended here, whereas the two parsers
// above receive the full path.
AnimatorInterruptionSource ParseInterruptionSource(const Reader& r, const std::string& text, const std::string& field) {
    if (text.empty() || text == "none") return AnimatorInterruptionSource::None;
    if (text == "source") return AnimatorInterruptionSource::Source;
    if (text == "destination") return AnimatorInterruptionSource::Destination;
    if (text == "sourceThenDestination") return AnimatorInterruptionSource::SourceThenDestination;
    if (text == "destinationThenSource") return AnimatorInterruptionSource::DestinationThenSource;
    r.Fail(field + ".interruptionSource",
           "unknown interruption source '" + text + "' (none, source, destination, sourceThenDestination, destinationThenSource)");
}

// Needs the complete parameter list in data, since conditions are checked against it. The
// destination stays a name here, as the target state may not have been read yet; Finalize resolves
// it.
AnimatorTransitionDesc ParseTransition(const Reader& r, const json& t, const std::string& field,
                                       const AnimatorControllerData& data) {
    if (!t.is_object()) r.Fail(field, "expected an object");
    AnimatorTransitionDesc transition;
    transition.destination = r.String(t, "to", field, true);
    // Presence of the key decides, not its value, so "exitTime": 0 still counts as having an exit
    // time.
    transition.hasExitTime = t.contains("exitTime");
    transition.exitTime = r.Number(t, "exitTime", field, 0.0f);
    transition.duration = r.Number(t, "duration", field, 0.0f);
    if (transition.duration < 0.0f) r.Fail(field + ".duration", "must not be negative");
    transition.hasFixedDuration = r.Flag(t, "fixedDuration", field, true);
    transition.offset = r.Number(t, "offset", field, 0.0f);
    transition.canTransitionToSelf = r.Flag(t, "canTransitionToSelf", field, false);
    transition.interruptionSource = ParseInterruptionSource(r, r.String(t, "interruptionSource", field, false), field);
    transition.orderedInterruption = r.Flag(t, "orderedInterruption", field, true);
    const json& conditions = r.Array(t, "conditions", field);
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        const std::string cf = field + ".conditions[" + std::to_string(i) + "]";
        const json& c = conditions[i];
        if (!c.is_object()) r.Fail(cf, "expected an object");
        AnimatorConditionDesc condition;
        condition.parameter = r.String(c, "parameter", cf, true);
        const auto declared = std::find_if(data.parameters.begin(), data.parameters.end(),
                                           [&](const AnimatorParameterDesc& p) { return p.name == condition.parameter; });
        if (declared == data.parameters.end()) r.Fail(cf + ".parameter", "no parameter '" + condition.parameter + "'");
        const bool flagKind =
            declared->type == AnimatorParameterType::Bool || declared->type == AnimatorParameterType::Trigger;
        // Without a mode, bool and trigger parameters test "if", and int and float parameters test
        // "greater". With the default threshold of 0, a bare condition on an int therefore asks
        // for a value above 0.
        condition.mode = ParseMode(r, r.String(c, "mode", cf, false, flagKind ? "if" : "greater"), cf + ".mode");
        const bool flagMode = condition.mode == AnimatorConditionMode::If || condition.mode == AnimatorConditionMode::IfNot;
        // Flag parameters take just if and ifNot, numeric ones just the comparisons: "greater" on
        // a bool fails here, and so does "if" on an int.
        if (flagKind != flagMode) r.Fail(cf + ".mode", "does not fit the kind of '" + condition.parameter + "'");
        if (declared->type == AnimatorParameterType::Float &&
            (condition.mode == AnimatorConditionMode::Equals || condition.mode == AnimatorConditionMode::NotEqual)) {
            r.Fail(cf + ".mode", "floats compare with greater or less");
        }
        condition.threshold = r.Number(c, "threshold", cf, 0.0f);
        transition.conditions.push_back(std::move(condition));
    }
    if (transition.conditions.empty() && !transition.hasExitTime) {
        r.Fail(field, "a transition needs conditions or an exit time (it would be taken at once, every time)");
    }
    return transition;
}

// Turns a clip name into its slot and reports an unknown name under the field that used it. Clips
// must be loaded before states for this to work.
int ClipSlot(const Reader& r, const AnimatorControllerData& data, const std::string& name, const std::string& field) {
    const int slot = data.FindClipSlot(name);
    if (slot < 0) r.Fail(field, "no clip '" + name + "' in 'clips'");
    return slot;
}

// Builds one state, including its blend and outgoing transitions. Expects the parameters and clips
// in data to be complete. The state's hashes are left to Finalize, which knows the layer name they
// depend on.
AnimatorStateDesc ParseState(const Reader& r, const json& s, const std::string& field, const AnimatorControllerData& data) {
    if (!s.is_object()) r.Fail(field, "expected an object");
    AnimatorStateDesc state;
    state.name = r.String(s, "name", field, true);
    state.tag = r.String(s, "tag", field, false);
    const std::string clip = r.String(s, "clip", field, false);
    if (!clip.empty()) state.clip = ClipSlot(r, data, clip, field + ".clip");
    state.speed = r.Number(s, "speed", field, 1.0f);
    state.speedParameterHash = r.OptionalHash(s, "speedParameter", field);
    state.mirror = r.Flag(s, "mirror", field, false);
    state.mirrorParameterHash = r.OptionalHash(s, "mirrorParameter", field);
    state.cycleOffset = r.Number(s, "cycleOffset", field, 0.0f);
    if (s.contains("blend")) {
        const json& b = s["blend"];
        const std::string bf = field + ".blend";
        if (!b.is_object()) r.Fail(bf, "expected an object");
        state.blendParameterHash = AnimatorStringToHash(r.String(b, "parameter", bf, true));
        state.blendParameterYHash = r.OptionalHash(b, "parameterY", bf);
        // Naming a second parameter is what makes a blend two-dimensional; there is no separate
        // key for the kind.
        state.blend = state.blendParameterYHash != 0 ? AnimatorBlendKind::Freeform2D : AnimatorBlendKind::Simple1D;
        const json& children = r.Array(b, "children", bf);
        if (children.empty()) r.Fail(bf + ".children", "a blend needs at least one motion");
        for (std::size_t i = 0; i < children.size(); ++i) {
            const std::string cf = bf + ".children[" + std::to_string(i) + "]";
            AnimatorBlendChildDesc child;
            // A child that is not an object is rejected here too, because contains() is false for
            // it and the required clip is reported as missing.
            child.clip = ClipSlot(r, data, r.String(children[i], "clip", cf, true), cf + ".clip");
            child.threshold = r.Number(children[i], "threshold", cf, 0.0f);
            // In a child without "x", the threshold doubles as the X position.
            child.positionX = r.Number(children[i], "x", cf, child.threshold);
            child.positionY = r.Number(children[i], "y", cf, 0.0f);
            // Equal neighbours pass, falling ones do not: 0, 0.5, 0.5 is accepted, while 0, 0.5,
            // 0.3 fails at the third child. Two-dimensional blends have no order to keep.
            if (state.blend == AnimatorBlendKind::Simple1D && !state.children.empty() &&
                child.threshold < state.children.back().threshold) {
                r.Fail(cf + ".threshold", "thresholds must rise");
            }
            state.children.push_back(child);
        }
    }
    const json& transitions = r.Array(s, "transitions", field);
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        state.transitions.push_back(ParseTransition(r, transitions[i], field + ".transitions[" + std::to_string(i) + "]", data));
    }
    return state;
}

} // namespace

// Returns a ready controller or throws std::runtime_error naming the source and field; nothing
// half-built reaches the caller, since the data stays local until the end.
std::shared_ptr<AnimatorController> LoadAnimatorControllerJson(std::string_view jsonText, std::string_view sourceName,
                                                               const AnimationClipResolver& resolveClip) {
    const Reader r{sourceName};
    json root;
    std::string why;
    if (!ParseJson(jsonText, root, &why)) r.Fail("", "not valid JSON: " + why);
    if (!root.is_object()) r.Fail("", "expected an object");
    auto data = std::make_shared<AnimatorControllerData>();
    data->name = r.String(root, "name", "", false, std::string(sourceName));

    const json& parameters = r.Array(root, "parameters", "");
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string field = "parameters[" + std::to_string(i) + "]";
        const json& p = parameters[i];
        if (!p.is_object()) r.Fail(field, "expected an object");
        AnimatorParameterDesc desc;
        desc.name = r.String(p, "name", field, true);
        desc.type = ParseParameterType(r, r.String(p, "type", field, true), field + ".type");
        if (p.contains("default")) {
            const json& d = p["default"];
            if (d.is_boolean()) desc.defaultBool = d.get<bool>();
            else if (d.is_number()) {
                const double value = d.get<double>();
                // Both limits apply whatever the declared type, because a number fills the float
                // and the int default together. For example, 2.5 is stored as 2.5 and as 2.
                if (!FitsFloat(value) || !FitsInt(value)) r.Fail(field + ".default", "value " + d.dump() + " is out of range");
                desc.defaultFloat = static_cast<float>(value);
                desc.defaultInt = static_cast<int>(value);
            } else r.Fail(field + ".default", "expected a number or true/false");
        }
        // Names must be unique because conditions find their parameter by name and stop at the
        // first match.
        for (const AnimatorParameterDesc& other : data->parameters) {
            if (other.name == desc.name) r.Fail(field + ".name", "duplicate parameter '" + desc.name + "'");
        }
        data->parameters.push_back(std::move(desc));
    }

    const json& clips = r.Array(root, "clips", "");
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const std::string field = "clips[" + std::to_string(i) + "]";
        const json& c = clips[i];
        if (!c.is_object()) r.Fail(field, "expected an object");
        const std::string name = r.String(c, "name", field, true);
        if (data->FindClipSlot(name) >= 0) r.Fail(field + ".name", "duplicate clip '" + name + "'");
        const std::string source = r.String(c, "source", field, false);
        std::shared_ptr<AnimationClip> clip;
        if (!source.empty()) {
            std::shared_ptr<const AnimationClip> found;
            try {
                // An empty resolver is treated like one that finds nothing, so a controller whose
                // clips name no source can load without a resolver.
                found = resolveClip ? resolveClip(source) : nullptr;
            } catch (const std::runtime_error& error) {
                r.Fail(field + ".source", error.what()); // the clip file's own fault, under this field
            }
            if (found == nullptr) r.Fail(field + ".source", "no clip '" + source + "'");
            // Works on a copy, because the name, length and loop setting are changed below and the
            // resolved clip may be in use elsewhere.
            clip = std::make_shared<AnimationClip>(*found);
        } else {
            clip = std::make_shared<AnimationClip>(name, 0.0f, false);
        }
        // The controller's own name replaces the source clip's name. It must be set before the
        // clip is stored, as the duplicate check and the states look clips up by it.
        clip->SetName(name);
        if (c.contains("length")) {
            const float length = r.Number(c, "length", field, 0.0f);
            if (length < 0.0f) r.Fail(field + ".length", "must not be negative");
            clip->SetLength(length);
        }
        // Without a "loop" key, the clip keeps the setting it came with.
        clip->SetLooping(r.Flag(c, "loop", field, clip->IsLooping()));
        data->clips.push_back(std::move(clip));
    }

    const json& layers = r.Array(root, "layers", "");
    if (layers.empty()) r.Fail("layers", "a controller needs at least one layer");
    for (std::size_t li = 0; li < layers.size(); ++li) {
        const std::string field = "layers[" + std::to_string(li) + "]";
        const json& l = layers[li];
        if (!l.is_object()) r.Fail(field, "expected an object");
        AnimatorLayerDesc layer;
        layer.name = r.String(l, "name", field, true);
        layer.defaultWeight = r.Number(l, "weight", field, li == 0 ? 1.0f : 0.0f);
        const std::string blending = r.String(l, "blending", field, false, "override");
        if (blending == "override") layer.blending = AnimatorLayerBlending::Override;
        else if (blending == "additive") layer.blending = AnimatorLayerBlending::Additive;
        else r.Fail(field + ".blending", "expected override or additive");
        layer.ikPass = r.Flag(l, "ikPass", field, false);
        const json& mask = r.Array(l, "mask", field);
        for (std::size_t i = 0; i < mask.size(); ++i) {
            // Entries that are not strings are mapped to None, so they fail with the same message
            // as unknown bone names.
            const HumanoidBone bone =
                mask[i].is_string() ? HumanoidBoneFromName(mask[i].get<std::string>()) : HumanoidBone::None;
            if (bone == HumanoidBone::None) r.Fail(field + ".mask[" + std::to_string(i) + "]", "not a humanoid bone name");
            layer.mask.set(static_cast<std::size_t>(bone));
            // Set once a bone has been accepted, so an empty "mask" array has the same effect as
            // no mask at all.
            layer.masked = true;
        }
        const json& states = r.Array(l, "states", field);
        for (std::size_t i = 0; i < states.size(); ++i) {
            AnimatorStateDesc state = ParseState(r, states[i], field + ".states[" + std::to_string(i) + "]", *data);
            // A second state with the same name could not be reached by a transition, because
            // FindState returns the first match.
            for (const AnimatorStateDesc& other : layer.states) {
                if (other.name == state.name) r.Fail(field + ".states[" + std::to_string(i) + "].name", "duplicate state '" + state.name + "'");
            }
            layer.states.push_back(std::move(state));
        }
        const json& any = r.Array(l, "anyState", field);
        for (std::size_t i = 0; i < any.size(); ++i) {
            layer.anyStateTransitions.push_back(ParseTransition(r, any[i], field + ".anyState[" + std::to_string(i) + "]", *data));
        }
        const std::string defaultState = r.String(l, "defaultState", field, false);
        // A named default state has to exist; -1 marks "not found yet" during the search. Without
        // the key, the index is left for Finalize to bring into range.
        if (!defaultState.empty()) {
            layer.defaultState = -1;
            for (std::size_t i = 0; i < layer.states.size(); ++i) {
                if (layer.states[i].name == defaultState) layer.defaultState = static_cast<int>(i);
            }
            if (layer.defaultState < 0) r.Fail(field + ".defaultState", "no state '" + defaultState + "'");
        }
        data->layers.push_back(std::move(layer));
    }
    // Runs after the last layer is stored. Its errors name the controller, layer and state but not
    // the source, so they are raised again through the reader.
    try {
        data->Finalize();
    } catch (const std::runtime_error& error) {
        r.Fail("layers", error.what());
    }
    return std::make_shared<AnimatorController>(std::move(data));
}

} // namespace engine
