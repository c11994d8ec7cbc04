/*
 * Reads the content's layer names from an asset, checks them and installs them for the process.
 * InstallLayerTable runs loading, ToNames and the install in that order and stops at the first
 * failure, whose message goes to the caller.
 */
#include "engine/assets/LayerTableAsset.h"

#include "engine/assets/AssetDatabase.h"

ENGINE_REFLECT(engine::LayerTableEntry, "engine.LayerTableEntry")
{
    ENGINE_FIELD(layer);
    ENGINE_FIELD(name);
}

ENGINE_REFLECT(engine::LayerTableAsset, "engine.LayerTable")
{
    ENGINE_FIELD(layers);
}

namespace engine {

bool LayerTableAsset::ToNames(LayerTable::Names& names, std::string* error) const
{
    names = {};
    for (const LayerTableEntry& entry : layers) {
        std::string fault;
        // The range must be tested first, because the next test uses the number as an index. Empty
        // names are refused since an empty slot means "not named yet": with 3 as "Water" and then
        // 3 as "Lava", the second entry finds the slot filled and fails.
        if (entry.layer < 0 || entry.layer >= LayerMask::kLayerCount) {
            fault = "layer " + std::to_string(entry.layer) + " ('" + entry.name + "') is outside 0..31";
        } else if (!names[entry.layer].empty()) {
            fault = "layer " + std::to_string(entry.layer) + " is named twice ('" + names[entry.layer] + "' and '" +
                    entry.name + "')";
        } else if (entry.name.empty()) {
            fault = "layer " + std::to_string(entry.layer) + " has an empty name";
        }
        if (!fault.empty()) {
            if (error != nullptr) *error = fault;
            return false;
        }
        names[entry.layer] = entry.name;
    }
    return true;
}

bool InstallLayerTable(AssetDatabase& assets, std::string* error)
{
    std::string fault;
    const std::shared_ptr<LayerTableAsset> table = assets.Load<LayerTableAsset>(LayerTable::kContentPath, &fault);
    LayerTable::Names names;
    if (table && table->ToNames(names, &fault) && LayerTable::Install(names, &fault)) return true;
    // The table's own faults do not mention the file, so its path is put in front.
    if (table) fault = std::string(LayerTable::kContentPath) + ": " + fault;
    if (error != nullptr) *error = fault;
    return false;
}

} // namespace engine
