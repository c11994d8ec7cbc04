#pragma once

// The map manager as the framework's developer panel and the player's parts use it; the world subsystem
// implements and extends it.

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/framework/container/Corvane.h"
#include "game/world/MapTypes.h"

#include <span>

namespace engine {
class RawImage;
}
namespace Zumbra::Velk::Common::Map {
class MapCanvas;
}
namespace Zumbra::Velk::Mission::GPS {
class IGpsManager;
}

namespace Zumbra::Velk::Mission::Map {

class IMapManager : public virtual Corvane::Core::IBean {
public:
    ENGINE_INTERFACE(IMapManager, "Zumbra.Velk.Mission.Map.IMapManager", Corvane::Core::IBean)

    /// The world point the map camera shows at a viewport point (0..1, the depth passed through).
    virtual engine::Vector3 MapViewportToWorldXZ(const engine::Vector3& viewPortPosition) const
    {
        return viewPortPosition;
    }
    /// Places or refreshes the mark of an id (a mark not refreshed for 0.5 s vanishes).
    virtual void SetMapIcon(int id, Velk::Common::Map::MapIconType iconType, const engine::Vector3& position,
                            const engine::Quaternion& rotation)
    {
        (void)id;
        (void)iconType;
        (void)position;
        (void)rotation;
    }
    /// The id the map centres on.
    virtual void SetCenterTarget(int id) { (void)id; }
    /// Stores the yaw in degrees by which the map and the minimap turn (the camera sets it every physics step).
    virtual void SetMapRotation(float yRotation) { (void)yRotation; }

    /// Makes the canvas the one whose settings the map follows (the view that has focus).
    virtual void MapCanvasInFocus(Velk::Common::Map::MapCanvas& canvas) { (void)canvas; }
    /// Releases the canvas when it is the active one (zoom and scroll go back to 0).
    virtual void MapCanvasLostFocus(Velk::Common::Map::MapCanvas& canvas) { (void)canvas; }
    /// Shows the map's render texture in the image.
    virtual void InitMapCanvas(engine::RawImage& mapImage) { (void)mapImage; }
    /// Places or refreshes a coloured circle of an id (a circle not refreshed for 0.2 s vanishes).
    virtual void SetMapIconCircle(int id, const engine::Vector3& position, float radius, const engine::Color& col)
    {
        (void)id;
        (void)position;
        (void)radius;
        (void)col;
    }
    /// Places the user's mark at a map viewport point, with a GPS route to it.
    virtual void SetUserMark(const engine::Vector2& viewPortPosition) { (void)viewPortPosition; }
    /// Removes the user's mark and its route.
    virtual void RemoveUserMark() {}
    /// The clickable mark under a map viewport point: true with its type and id; false with None and -1.
    virtual bool GetPressedMark(const engine::Vector3& viewPortPosition, Velk::Common::Map::MapIconType& type, int& id)
    {
        (void)viewPortPosition;
        type = Velk::Common::Map::MapIconType::None;
        id = -1;
        return false;
    }
    /// Appends the types to the hidden ones (a type hidden twice needs showing twice).
    virtual void HideIcons(std::span<const Velk::Common::Map::MapIconType> types) { (void)types; }
    /// Removes one occurrence of each type from the hidden ones.
    virtual void ShowIcons(std::span<const Velk::Common::Map::MapIconType> types) { (void)types; }
    virtual void ResetHidedIcons() {}
    /// True once a location's map picture is built.
    virtual bool IsHaveMap() const { return false; }
    /// The mark drawn highlighted; -1 for none.
    virtual void SetHighlitedMarkID(int id) { (void)id; }
    /// The GPS service that draws the route to the user's mark.
    virtual void SetGPSManager(GPS::IGpsManager* gpsManager) { (void)gpsManager; }
};

} // namespace Zumbra::Velk::Mission::Map
