#pragma once

#include "engine/assets/Asset.h"
#include "engine/render/assets/Texture.h"

#include <memory>

namespace engine {

/// A picture file of the content folder (".png", ".jpg" or ".jpeg", decoded with mip levels) as an asset, so that
/// scenes and configuration assets name pictures by their content path. RegisterRenderTypes teaches every asset
/// database these files; a file that does not decode fails its load with the file's name.
class TextureAsset : public Asset {
    ENGINE_TYPE(TextureAsset, engine::Asset)

public:
    /// The decoded picture; nullptr for an asset made empty in code.
    std::shared_ptr<Texture2D> texture;
};

} // namespace engine
