/*
 * Turns references and paths into animation clips and controllers, and makes controller files
 * loadable through the asset database. Clips come from built-in generators, from model files or
 * from JSON; controllers are plain, or overrides laid over a plain base. A library caches clips
 * and plain controllers, reads files below its content root and reports failure by throwing. The
 * database side goes the other way round: it gets a file, finds the content root that holds it,
 * reads it with a temporary library and turns exceptions into an error text.
 * RegisterAnimationTypes has to run before the database can use that loader.
 */
#include "engine/animation/AnimationAssets.h"

#include "engine/animation/Animator.h"
#include "engine/animation/ModelClips.h"
#include "engine/animation/ProceduralClips.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonParse.h"
#include "engine/core/Application.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {
constexpr std::string_view kProcedural = "procedural:";

// Also answers false for the discarded value that a failed non-throwing parse leaves. Broken JSON
// therefore goes on to the plain controller loader, whose own parse has to report the error.
bool IsOverrideJson(const nlohmann::json& root) {
    if (!root.is_object()) {
        return false;
    }
    const auto type = root.find("type");
    return type != root.end() && type->is_string() && type->get_ref<const std::string&>() == "AnimatorOverrideController";
}
} // namespace

// An empty root is allowed: built-in clips still work, and anything that needs a file throws in
// Resolve.
AnimationAssetLibrary::AnimationAssetLibrary(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}

// Accepts only paths that stay relative when joined to the root. An empty path would name the
// folder itself, and on Windows "C:x" is not absolute yet has a root name that would replace the
// root. Any ".." part is refused, even in "a/../b", which would end up inside the folder.
std::filesystem::path AnimationAssetLibrary::Resolve(std::string_view path) const {
    if (root_.empty()) {
        throw std::runtime_error("animation asset '" + std::string(path) +
                                 "': no content folder is known here, so only built-in clips can be used");
    }
    const std::filesystem::path relative(path);
    if (path.empty() || relative.is_absolute() || relative.has_root_name()) {
        throw std::runtime_error("animation asset '" + std::string(path) + "': must be a path relative to the content folder");
    }
    for (const auto& part : relative) {
        if (part == "..") {
            throw std::runtime_error("animation asset '" + std::string(path) + "': '..' is not allowed");
        }
    }
    return root_ / relative;
}

std::string AnimationAssetLibrary::ReadText(std::string_view path) const {
    std::ifstream in(Resolve(path), std::ios::binary);
    if (!in) {
        throw std::runtime_error("animation asset '" + std::string(path) + "': cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The order matters: built-in clips are answered first and bypass the cache, then the cache is
// asked, and only then is a file read. The cache key is the whole reference, so two clips of one
// model read that model twice. A failed load throws before anything is stored, so the next request
// tries again.
std::shared_ptr<const AnimationClip> AnimationAssetLibrary::Clip(std::string_view reference) {
    if (reference.substr(0, kProcedural.size()) == kProcedural) {
        std::shared_ptr<const AnimationClip> clip = ProceduralHumanoidClip(reference.substr(kProcedural.size()));
        if (clip == nullptr) {
            throw std::runtime_error("animation clip '" + std::string(reference) + "': no such built-in clip");
        }
        return clip;
    }
    const auto it = clips_.find(reference);
    if (it != clips_.end()) {
        return it->second;
    }
    // "Models/Walker.glb#Walk": a clip carried by a model file.
    const std::size_t hash = reference.find(".glb#");
    // In "Models/Walker.glb#Walk" the match is at 13: the first 17 characters are the file, and
    // the name starts at 18, behind the '#'.
    if (hash != std::string_view::npos) {
        const std::string_view file = reference.substr(0, hash + 4);
        const std::string_view name = reference.substr(hash + 5);
        ModelFile model;
        std::string error;
        if (!ReadModelFile(Resolve(file), model, error)) {
            throw std::runtime_error("animation clip '" + std::string(reference) + "': " + error);
        }
        const int index = model.FindAnimation(name);
        if (index < 0) {
            throw std::runtime_error("animation clip '" + std::string(reference) + "': the model has no clip '" +
                                     std::string(name) + "'");
        }
        std::shared_ptr<const AnimationClip> clip = ClipFromModelFile(model, model.animations[static_cast<std::size_t>(index)]);
        clips_.emplace(std::string(reference), clip);
        return clip;
    }
    std::shared_ptr<const AnimationClip> clip = LoadAnimationClipJson(ReadText(reference), reference);
    clips_.emplace(std::string(reference), clip);
    return clip;
}

// Callers asking for the same path share one controller object. Clip references inside the file go
// through Clip, so they share its cache and its errors.
std::shared_ptr<AnimatorController> AnimationAssetLibrary::Controller(std::string_view path) {
    const auto it = controllers_.find(path);
    if (it != controllers_.end()) {
        return it->second;
    }
    const AnimationClipResolver resolver = [this](std::string_view reference) { return Clip(reference); };
    std::shared_ptr<AnimatorController> controller = LoadAnimatorControllerJson(ReadText(path), path, resolver);
    controllers_.emplace(std::string(path), controller);
    return controller;
}

// Not cached, unlike Controller: each call builds a new override object, though its base comes
// from the controller cache.
std::shared_ptr<AnimatorOverrideController> AnimationAssetLibrary::OverrideController(std::string_view path) {
    return ReadOverrideController(ReadText(path), path);
}

std::shared_ptr<AnimatorOverrideController> AnimationAssetLibrary::ReadOverrideController(std::string_view text,
                                                                                          std::string_view name) {
    nlohmann::json root;
    std::string why;
    if (!ParseJson(text, root, &why)) {
        throw std::runtime_error(std::string(name) + ": not valid JSON: " + why);
    }
    // Builds the exception but leaves the throw to the caller, so the exit stays visible at each
    // place of use.
    const auto fail = [&](const std::string& field, const std::string& what) {
        return std::runtime_error(std::string(name) + ": field '" + field + "': " + what);
    };
    if (!root.is_object() || !root.contains("controller") || !root["controller"].is_string()) {
        throw fail("controller", "expected the base controller's path");
    }
    std::shared_ptr<AnimatorController> base;
    // An error from the base is thrown again under this file's name and field, so the message
    // shows the chain: "<name>: field 'controller': animation asset '<path>': cannot be read".
    try {
        base = Controller(root["controller"].get<std::string>());
    } catch (const std::runtime_error& error) {
        throw fail("controller", error.what());
    }
    auto result = std::make_shared<AnimatorOverrideController>(*base);
    // The field is optional; without it the result is the base controller with nothing replaced.
    if (root.contains("overrides")) {
        if (!root["overrides"].is_object()) {
            throw fail("overrides", "expected an object of placeholder name to clip reference");
        }
        for (const auto& [placeholder, reference] : root["overrides"].items()) {
            if (!reference.is_string()) {
                throw fail("overrides." + placeholder, "expected a clip reference");
            }
            std::shared_ptr<const AnimationClip> clip;
            try {
                clip = Clip(reference.get<std::string>());
            } catch (const std::runtime_error& error) {
                throw fail("overrides." + placeholder, error.what());
            }
            // A placeholder unknown to the base is an error, so a misspelt name does not silently
            // leave the base clip playing.
            if (!result->SetOverride(placeholder, clip)) {
                throw fail("overrides." + placeholder, "the base controller has no clip so named");
            }
        }
    }
    return result;
}

// The cache holds plain controllers only, so a hit needs no look at the file's type. On a miss a
// plain file is read a second time inside Controller, which is also what puts it in the cache.
std::shared_ptr<RuntimeAnimatorController> AnimationAssetLibrary::AnyController(std::string_view path) {
    const auto it = controllers_.find(path);
    if (it != controllers_.end()) {
        return it->second;
    }
    const std::string text = ReadText(path);
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (IsOverrideJson(root)) {
        return ReadOverrideController(text, path);
    }
    return Controller(path);
}

// For text that is already in memory; the name serves messages only. The resulting controller is
// not cached, even when it is plain, but its clips and an override's base are.
std::shared_ptr<RuntimeAnimatorController> AnimationAssetLibrary::ReadAnyController(std::string_view text,
                                                                                    std::string_view name) {
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (IsOverrideJson(root)) {
        return ReadOverrideController(text, name);
    }
    const AnimationClipResolver resolver = [this](std::string_view reference) { return Clip(reference); };
    return LoadAnimatorControllerJson(text, name, resolver);
}

// ---- controller files in the asset database

ENGINE_REFLECT(AnimatorControllerAsset, "engine.AnimatorControllerAsset") {}

namespace {

std::vector<std::filesystem::path>& ContentRoots() {
    static std::vector<std::filesystem::path> roots;
    return roots;
}

// Copes with paths whose last parts do not exist. Failure gives an empty path, which the callers
// below take as unknown.
std::filesystem::path Canonical(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? std::filesystem::path() : canonical;
}

// Compares whole path parts, so "/data/content" does not hold "/data/content2/a". An empty folder
// would match everything, hence the early exit. Both paths should be canonical, since the
// comparison is purely textual.
bool Contains(const std::filesystem::path& folder, const std::filesystem::path& file) {
    if (folder.empty()) {
        return false;
    }
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return end == folder.end();
}

/// The known content folder holding file (the deepest one when folders nest); empty when none does.
std::filesystem::path ContentRootOf(const std::filesystem::path& file) {
    std::filesystem::path best;
    std::size_t bestDepth = 0;
    // Depth is the number of path parts: "/a/b" counts 3 and "/a/b/c" counts 4, so the nested
    // folder wins. On equal depth the earlier candidate stays. A folder does not count as holding
    // itself.
    const auto consider = [&](const std::filesystem::path& candidate) {
        const std::filesystem::path root = Canonical(candidate);
        const std::size_t depth = static_cast<std::size_t>(std::distance(root.begin(), root.end()));
        if (Contains(root, file) && root != file && depth > bestDepth) {
            best = root;
            bestDepth = depth;
        }
    };
    for (const std::filesystem::path& root : ContentRoots()) {
        consider(root);
    }
    // The application's folder is asked for on each call and competes by depth like the registered
    // ones, with no precedence.
    consider(Application::ContentFolder());
    return best;
}

// Reports failure through the error text and an empty result instead of an exception. If no
// content root holds the file, it is still read, but it can then use built-in clips only, and
// messages carry just its file name.
ObjectPtr LoadControllerFile(const std::filesystem::path& file, std::string& error) {
    const std::filesystem::path full = Canonical(file);
    const std::filesystem::path root = full.empty() ? std::filesystem::path() : ContentRootOf(full);
    // Messages name the file by its content path; the database puts that path in front of them.
    const std::string name = root.empty() ? file.filename().generic_string() : full.lexically_relative(root).generic_string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Lives for this one call, so clips and base controllers are not shared between files loaded
    // this way.
    AnimationAssetLibrary library(root);
    std::shared_ptr<RuntimeAnimatorController> controller;
    try {
        controller = library.ReadAnyController(text.str(), name);
    } catch (const std::exception& fault) {
        error = fault.what();
        // Drops the leading "<name>: " (the name plus two characters) to avoid naming the file
        // twice. Messages that begin otherwise, such as those about a clip the file refers to,
        // stay whole.
        if (error.rfind(name + ": ", 0) == 0) {
            error.erase(0, name.size() + 2);
        }
        return {};
    }
    ObjectPtr made = TypeOf<AnimatorControllerAsset>().Create();
    made.View().As<AnimatorControllerAsset>()->controller = std::move(controller);
    return made;
}

} // namespace

// Both suffixes lead to the same loader, because the "type" field inside the file, not its name,
// decides which kind of controller is built.
void RegisterAnimationTypes() {
    TypeOf<AnimatorControllerAsset>();
    TypeOf<Animator>();
    AssetDatabase::RegisterFileLoader(".controller.json", LoadControllerFile);
    AssetDatabase::RegisterFileLoader(".overrideController.json", LoadControllerFile);
}

// Duplicates are found by comparing paths as written, so "content" and "./content" are both kept.
// That does not change the lookup, which makes them canonical and keeps the first of equal depth.
void AddAnimationContentRoot(const std::filesystem::path& contentRoot) {
    std::vector<std::filesystem::path>& roots = ContentRoots();
    if (std::find(roots.begin(), roots.end(), contentRoot) == roots.end()) {
        roots.push_back(contentRoot);
    }
}

} // namespace engine
