#pragma once

#include "engine/assets/ModelFile.h"
#include "engine/math/Vector.h"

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

/// Clothes/Parachutes/<Name>.glb: the parachute packs, each with a canopy skinned to its four corners and the
/// clips "Closed" (corners folded into the pack) and "Opening".
std::vector<GeneratedModel> Accessories();

/// The measures of the generated parachute, in the back-pack placeholder's space (metres): the canopy's corners
/// rest at (±halfSpan, cornerHeight, backEdge or frontEdge), its crown at crownHeight, falling off by droop × x².
struct ParachuteRig {
    float halfSpan = 2.5f;
    float backEdge = -0.6f;
    float frontEdge = 1.2f;
    float cornerHeight = 3.3f;
    float crownHeight = 3.6f;
    float droop = 0.12f;
    float thickness = 0.24f;
    engine::Vector3 harness{0.0f, 0.15f, -0.1f};
    engine::Vector3 packCenter{0.0f, 0.0f, -0.07f};
    engine::Vector3 packSize{0.34f, 0.44f, 0.16f};
    /// Where the closed canopy's corners meet, inside the pack.
    engine::Vector3 foldPoint{0.0f, 0.05f, -0.07f};
    float openTime = 0.6f;
};
const ParachuteRig& InfantryParachuteRig();

/// Every model above.
std::vector<GeneratedModel> AllModels();

/// The names of the body shapes and of the default clothes, in order.
const std::vector<std::string>& BodyShapeNames();
const std::vector<std::string>& DefaultClothNames();

/// Writes every model and prefab below `folder` (the content's Generated/Models); false with `error` on the first
/// failure.
bool WriteModels(const std::filesystem::path& folder, std::string& error);

} // namespace modelgen
