#pragma once

#include "engine/core/TypeRegistry.h"

#include <string>

namespace engine {

/// Base of configuration assets (databases, records, settings): a registered type whose fields come
/// from a JSON file under content/. Subclasses declare ENGINE_TYPE(T, engine::Asset).
class Asset {
    ENGINE_TYPE(Asset, void);

public:
    Asset() = default;
    Asset(const Asset&) = default;
    Asset& operator=(const Asset&) = default;
    virtual ~Asset() = default;

    /// The content-relative path the asset was loaded from; empty for assets embedded in another file or made in code.
    const std::string& AssetPath() const { return assetPath_; }

private:
    friend class AssetDatabase;
    std::string assetPath_;
};

} // namespace engine
