#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Layers.h"

#include <string>
#include <vector>

namespace engine {

class AssetDatabase;

/// One named layer of the table.
struct LayerTableEntry {
    ENGINE_TYPE(LayerTableEntry, void);
    int layer = 0;
    std::string name;
};

/// The content's layer names ("engine.LayerTable", Layers.asset.json at the content root): each
/// entry names one layer; layers left out have no name.
class LayerTableAsset : public Asset {
    ENGINE_TYPE(LayerTableAsset, Asset);

public:
    std::vector<LayerTableEntry> layers;

    /// The names by number; false with *error set for a number outside 0..31 or named twice.
    bool ToNames(LayerTable::Names& names, std::string* error = nullptr) const;
};

/// Installs the table of a content folder (LayerTable::kContentPath) as the process's layer names;
/// true when installed, false with *error set when the file is missing or wrong.
bool InstallLayerTable(AssetDatabase& assets, std::string* error = nullptr);

} // namespace engine
