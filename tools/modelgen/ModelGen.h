#pragma once

#include "engine/assets/ModelFile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace modelgen {

/// One generated model: its path below the models folder ("Vehicle/Car/Sedan.glb") and its contents.
struct GeneratedModel {
    std::string path;
    engine::ModelFile file;
};

/// The humanoid bodies: Humanoid/<Shape>.glb for each body shape (Male, Female, Slim, Heavy).
std::vector<GeneratedModel> Humanoids();
/// The twelve default clothes, Clothes/Default/<Name>.glb, each a clothing template fitted to the Male body.
std::vector<GeneratedModel> DefaultClothes();
/// Weapon/<Kind>/<Name>.glb for every weapon id.
std::vector<GeneratedModel> Weapons();
/// One generated prefab: its path below the models folder and its JSON text.
struct GeneratedPrefab {
    std::string path;
    std::string text;
};
/// Weapon/<Kind>/<Name>.prefab.json for every weapon model: its mesh, and its muzzle and casing points tagged for
/// the shooting, where the model's own Muzzle and SubShoot nodes stand.
std::vector<GeneratedPrefab> WeaponPrefabs();
/// Vehicle/<Kind>/<Name>.glb for every vehicle id.
std::vector<GeneratedModel> Vehicles();
/// Prop/<Name>.glb: street props and pickups.
std::vector<GeneratedModel> Props();

/// Every model above.
std::vector<GeneratedModel> AllModels();

/// The names of the body shapes and of the default clothes, in order.
const std::vector<std::string>& BodyShapeNames();
const std::vector<std::string>& DefaultClothNames();

/// Writes every model and prefab below `folder` (the content's Generated/Models); false with `error` on the first
/// failure.
bool WriteModels(const std::filesystem::path& folder, std::string& error);

} // namespace modelgen
