#pragma once

#include "engine/core/TypeRegistry.h"

#include <memory>
#include <string>

namespace engine {

/// A reference from one asset (or component) to another asset: in files, a content-relative path, or
/// an object with "$type" for an asset embedded in the referring file. Shares ownership of the asset.
template <class T> class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::string path, std::shared_ptr<T> asset) : path_(std::move(path)), asset_(std::move(asset)) {}

    /// The content-relative path; empty for embedded assets and empty references.
    const std::string& Path() const { return path_; }
    /// The asset, or nullptr.
    T* Get() const { return asset_.get(); }
    const std::shared_ptr<T>& Shared() const { return asset_; }
    T* operator->() const { return asset_.get(); }
    T& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    void Reset()
    {
        path_.clear();
        asset_.reset();
    }

private:
    std::string path_;
    std::shared_ptr<T> asset_;
};

template <class T> struct ValueTraits<AssetRef<T>> {
    static ValueType Make()
    {
        using R = AssetRef<T>;
        ValueType v = reflection_detail::Basic<R>(ValueKind::AssetRef);
        v.objectType = &TypeOf<T>;
        v.assetPath = [](const void* p) -> const std::string& { return static_cast<const R*>(p)->Path(); };
        v.assetView = [](const void* p) {
            T* asset = static_cast<const R*>(p)->Get();
            return asset ? ObjectView::From(asset) : ObjectView{};
        };
        v.setAsset = [](void* p, const std::string& path, const std::shared_ptr<void>& object, const TypeInfo* type) {
            R& ref = *static_cast<R*>(p);
            if (!object) {
                ref = R(path, nullptr);
                return true;
            }
            T* typed = type ? static_cast<T*>(type->CastTo(object.get(), TypeOf<T>())) : nullptr;
            if (!typed) return false;
            ref = R(path, std::shared_ptr<T>(object, typed));
            return true;
        };
        return v;
    }
};

} // namespace engine
