#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Asset.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Loads animation assets from the content folder and keeps each by its path. References are
/// "procedural:<Name>" for the built-in humanoid clips, "<model>.glb#<Clip>" for a clip of a model file, or paths
/// of clip files relative to the content root;
/// absolute paths and ".." are refused so that content cannot reach outside its folder. A library
/// with an empty root reads only built-in clips (every file reference is refused).
class AnimationAssetLibrary {
public:
    explicit AnimationAssetLibrary(std::filesystem::path contentRoot);

    /// A clip by reference; throws std::runtime_error naming the file and field when it is missing or malformed.
    std::shared_ptr<const AnimationClip> Clip(std::string_view reference);
    /// A controller asset (JSON); throws like Clip.
    std::shared_ptr<AnimatorController> Controller(std::string_view path);
    /// An override controller asset: {"controller": path, "overrides": {"Placeholder": clip reference}};
    /// each call returns a fresh override (callers change their own). Throws like Clip.
    std::shared_ptr<AnimatorOverrideController> OverrideController(std::string_view path);
    /// Either kind of controller, told apart by the asset's "type" (fresh for overrides).
    std::shared_ptr<RuntimeAnimatorController> AnyController(std::string_view path);
    /// Either kind of controller from JSON text; `name` is used in messages. Throws like Clip.
    std::shared_ptr<RuntimeAnimatorController> ReadAnyController(std::string_view text, std::string_view name);

    const std::filesystem::path& ContentRoot() const { return root_; }

private:
    std::filesystem::path Resolve(std::string_view path) const;
    std::string ReadText(std::string_view path) const;
    std::shared_ptr<AnimatorOverrideController> ReadOverrideController(std::string_view text, std::string_view name);

    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<AnimatorController>, std::less<>> controllers_;
};

/// A controller file as the asset database keeps it, so that scenes and prefabs can name it:
/// "*.controller.json" (a controller, or an override controller by its "type") and
/// "*.overrideController.json". Animators copy override controllers, so bodies override their own.
class AnimatorControllerAsset : public Asset {
    ENGINE_TYPE(AnimatorControllerAsset, engine::Asset)

public:
    /// The loaded controller; nullptr for an asset made empty in code.
    std::shared_ptr<RuntimeAnimatorController> controller;
};

/// Keeps the animation types that only content files name (engine.Animator, the controller asset)
/// and teaches every asset database the controller files. Call once at start-up; repeats are harmless.
void RegisterAnimationTypes();

/// Adds a content folder (of an asset database) whose controller files may name clip files and base
/// controllers by content-relative path. The application's content folder is always known; without a
/// known folder a controller file can use only the built-in clips.
void AddAnimationContentRoot(const std::filesystem::path& contentRoot);

} // namespace engine
