#pragma once

// The map and the minimap: a small scene below the playable world on the map layer (the city's picture at
// y -100, the marks as pooled sprites just above it) and one camera that renders it into a render texture, which
// every map view shows. The view that has focus decides the range, rotation, scrolling, zooming and arrows.

#include "engine/assets/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Renderer.h"
#include "engine/render/components/SpriteRenderer.h"
#include "engine/render/assets/TextureAsset.h"
#include "engine/ui/Graphic.h"
#include "game/framework/container/Corvane.h"
#include "game/framework/views/Views.h"
#include "game/world/IMapManager.h"
#include "game/world/MapTypes.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {
class Prefab;
}
namespace Zumbra::Velk::Global::Scenes {
class ILoadSceneManager;
struct SceneEventParametrs;
} // namespace Zumbra::Velk::Global::Scenes
namespace Zumbra::Velk::Common::Pool {
class IPoolManager;
}
namespace Zumbra::Velk::Common::Input {
class IInputManager;
}
namespace Zumbra::Velk::Mission::RuntimeID {
class IRuntimeGeneratorID;
}

namespace Zumbra::Velk::Common::Map {

struct MapTexture;

/// Which sprite of a pack a mark shows.
enum class SpriteState : int { None = 0, Icon = 10, Arrow = 20, HighlightedIcon = 30 };
ENGINE_ENUM(SpriteState, "Zumbra.Velk.Common.Map.SpriteState", {"None", SpriteState::None}, {"Icon", SpriteState::Icon},
            {"Arrow", SpriteState::Arrow}, {"HighlightedIcon", SpriteState::HighlightedIcon})
/// What kind of picture the loaded location's map has.
enum class MapVisualState : int { None = 0, Flat = 10, Mesh = 20 };
ENGINE_ENUM(MapVisualState, "Zumbra.Velk.Common.Map.MapVisualState", {"None", MapVisualState::None},
            {"Flat", MapVisualState::Flat}, {"Mesh", MapVisualState::Mesh})
enum class MapCameraState : int { Ortho = 0, Perspective = 1 };
ENGINE_ENUM(MapCameraState, "Zumbra.Velk.Common.Map.MapCameraState", {"Ortho", MapCameraState::Ortho},
            {"Perspective", MapCameraState::Perspective})
/// The placement set of an icon.
enum class MapIconState : int { Flat = 0, LookOnCamera = 1 };
ENGINE_ENUM(MapIconState, "Zumbra.Velk.Common.Map.MapIconState", {"Flat", MapIconState::Flat},
            {"LookOnCamera", MapIconState::LookOnCamera})

/// One look of a mark. A sprite without a picture draws a plain square of its colour.
struct MapSprite {
    ENGINE_TYPE(MapSprite, void)

    SpriteState State = SpriteState::None;
    engine::AssetRef<engine::TextureAsset> Sprite;
    engine::Color Color = engine::Color::White();
    /// Seconds between colour changes; 0: no cycling.
    float ExtraColorChangeDelay = 0.0f;
    std::vector<engine::Color> ExtraColors;
    /// The mark turns with its owner's yaw.
    bool CanRotate = false;
    /// In the perspective view the icon faces the camera.
    bool PerspectiveLookOnCamera = false;
    float AdditionalSizeFactor = 0.0f;
    float DownPartAlphaSize = 0.0f;

    bool operator==(const MapSprite& o) const;
};

/// The looks of one mark type.
struct MapSpritePack {
    ENGINE_TYPE(MapSpritePack, void)

    MapIconType Type = MapIconType::None;
    std::vector<MapSprite> Sprites;
    bool ArrowWhenOffscreen = false;
    /// Height above -99; a higher value draws above the others in the overhead view.
    float OrderValue = 0.0f;

    /// The first sprite of the state; throws std::runtime_error "Can not found map sprite type '{0}' for state
    /// '{1}'" when the pack has none.
    const MapSprite& GetMapSprite(SpriteState state) const;
};

/// Where an icon's picture sits for one placement set.
struct IconStateParametrs {
    ENGINE_TYPE(IconStateParametrs, void)

    MapIconState State = MapIconState::Flat;
    engine::Vector3 LocalPosition;
    engine::Vector3 LocalEulerAngels;
    bool NeedDownOffsetOnAlpha = false;
};

/// The pooled sprite of one mark or circle; its sprite renderer sits on a child carrying the placement.
class MapIcon final : public engine::Component {
    ENGINE_COMPONENT(MapIcon, engine::Component)

public:
    MapIcon() = default;
    MapIcon(const MapIcon& other)
        : engine::Component(other), spriteRenderer(other.spriteRenderer), parametrs(other.parametrs)
    {
    }

    engine::Handle<engine::SpriteRenderer> spriteRenderer;
    std::vector<IconStateParametrs> parametrs;

    /// Stores a new placement set and applies it; the same set changes nothing.
    void SetIconState(MapIconState newState);
    /// Shows the sprite (its picture and colour); the same sprite changes nothing.
    void SetMapSprite(const MapSprite& mapSprite);
    /// Applies the first placement of the current set (none: nothing changes).
    void RefreshParametrs();

    engine::SpriteRenderer* Renderer() const { return spriteRenderer.Get(); }
    MapIconState CurrentState() const { return currentState; }
    const MapSprite& CurrentMapSprite() const { return currentMapSprite; }

private:
    MapIconState currentState = MapIconState::Flat;
    MapSprite currentMapSprite;
};

/// The part of a map view that gives it the map: its settings become the map's while the view has focus.
class MapCanvas final : public engine::Component,
                        public Corvane::Core::IPostResolved,
                        public PanelManager::UI::IFocusHandler {
    ENGINE_COMPONENT(MapCanvas, engine::Component)

public:
    MapCanvas() = default;
    MapCanvas(const MapCanvas& other)
        : engine::Component(other), preferedCameraState(other.preferedCameraState), mapRange(other.mapRange),
          rangeToMarkSizeDivider(other.rangeToMarkSizeDivider), rotateMap(other.rotateMap),
          drawArrowsWhenOffscreen(other.drawArrowsWhenOffscreen), canScroll(other.canScroll),
          canZoom(other.canZoom), mapImage(other.mapImage)
    {
    }

    MapCameraState preferedCameraState = MapCameraState::Ortho;
    float mapRange = 100.0f;
    float rangeToMarkSizeDivider = 4.0f;
    bool rotateMap = false;
    bool drawArrowsWhenOffscreen = false;
    bool canScroll = false;
    bool canZoom = false;
    engine::Handle<engine::RawImage> mapImage;
    Mission::Map::IMapManager* mapManager = nullptr;

    float GetMapRange() const { return mapRange; }
    float GetMarkSizeDivider() const { return rangeToMarkSizeDivider; }
    bool IsRotateMap() const { return rotateMap; }
    bool IsCanScroll() const { return canScroll; }
    bool IsCanZoom() const { return canZoom; }
    MapCameraState GetCameraState() const { return preferedCameraState; }
    bool IsDrawArrows() const { return drawArrowsWhenOffscreen; }

    /// Shows the map's picture in its image.
    void PostResolved() override;
    void OnFocus() override;
    void OnFocusLost() override;
};

/// Marks a debugging helper of a map scene; no behaviour.
class MapDebugCube final : public engine::Component {
    ENGINE_COMPONENT(MapDebugCube, engine::Component)
};

/// The map service of the global context.
class MapManager final : public engine::Component,
                         public Mission::Map::IMapManager,
                         public Corvane::Core::IPostResolved,
                         public IUpdater {
    ENGINE_COMPONENT(MapManager, engine::Component)

public:
    static constexpr float IconLifeTime = 0.5f;
    static constexpr float CirclesLifeTime = 0.2f;
    static constexpr float YPosition = -100.0f;
    static constexpr float FlatCameraXRotation = 90.0f;
    static constexpr float FlatArrowBorder = 2.0f;
    static constexpr float FlatCameraHeight = 10.0f;
    static constexpr float MeshArrowBorder = 0.05f;
    static constexpr float MeshCameraAdditionalCenterOffset = 5.0f;
    static constexpr float MeshCameraXRotation = 45.0f;
    static constexpr float ArrowHeightOffsetOnMeshMap = 5.0f;
    static constexpr float ViewportRadius = 0.5f;
    static constexpr float ScrollSpeed = 2.2f;
    static constexpr float ZoomSpeed = 7.0f;
    static constexpr float MinRangeWithZoom = 50.0f;
    static constexpr float MaxRangeWithZoom = 350.0f;
    static constexpr float AdditionalSizeFactorForHighlitedIcon = 0.8f;
    static constexpr int PerspectiveCameraRangeToDistanceDivider = 6;
    static constexpr float HideUserMarkDistance = 101.5f;
    /// The user mark goes when the player comes this close in x and z: the reach that HideUserMarkDistance gives on
    /// flat ground, where the mark (stored at the overhead camera's height) lies 90 m below the player.
    static constexpr float HideUserMarkHorizontalDistance = 46.93f;

    static constexpr engine::Vector3 ViewportCenter{0.5f, 0.5f, 0.0f};
    static constexpr MapIconType AllowedToClickIconTypes[] = {MapIconType::NotBoughtProperty, MapIconType::MyProperty,
                                                              MapIconType::StartQuestPoint, MapIconType::QuestLine1,
                                                              MapIconType::UserMark};

    /// One mark (ID -1: a fixed place).
    struct MapMark {
        explicit MapMark(int id) : ID(id) {}
        int ID;
        MapIconType Type = MapIconType::None;
        engine::Vector3 Position;
        engine::Quaternion Rotation;
        MapSpritePack SpritePack;
        engine::Handle<MapIcon> MapIconInstance;
        float LastUpdateTime = 0.0f;
        float LastChangeColorTime = 0.0f;
        int CurrentColorIndex = 0;
        SpriteState CurrentState = SpriteState::None;
        bool IsActive = false;
    };
    /// One coloured circle.
    struct MapCircle {
        int ID = 0;
        engine::Vector3 Position;
        float Radius = 0.0f;
        engine::Color ColorTint;
        engine::Handle<MapIcon> MapIconInstance;
        float LastUpdateTime = 0.0f;
    };

    MapManager() = default;
    MapManager(const MapManager& other)
        : engine::Component(other), renderTextureSize(other.renderTextureSize),
          mapCameraTemplate(other.mapCameraTemplate), mapShader(other.mapShader),
          mapLayerNumber(other.mapLayerNumber), mapIconTemplate(other.mapIconTemplate),
          mapCircleTemplate(other.mapCircleTemplate), mapSpritesPack(other.mapSpritesPack),
          circleSprite(other.circleSprite)
    {
    }

    // ---- editor settings
    /// Side in pixels of the render texture the map camera draws into and every map view shows.
    int renderTextureSize = 256;
    engine::Handle<engine::SceneObject> mapCameraTemplate;
    std::string mapShader = "Unlit/Texture";
    int mapLayerNumber = 16;
    engine::Handle<engine::SceneObject> mapIconTemplate;
    engine::Handle<engine::SceneObject> mapCircleTemplate;
    std::vector<MapSpritePack> mapSpritesPack;
    engine::AssetRef<engine::TextureAsset> circleSprite;

    // ---- injected
    Global::Scenes::ILoadSceneManager* loadSceneManager = nullptr;
    Pool::IPoolManager* poolManager = nullptr;
    /// The mission scene's input (looked up at each location load when not set).
    Input::IInputManager* inputManager = nullptr;
    Mission::RuntimeID::IRuntimeGeneratorID* runtimeGeneratorID = nullptr;

    // ---- IMapManager
    void MapCanvasInFocus(MapCanvas& canvas) override;
    void MapCanvasLostFocus(MapCanvas& canvas) override;
    void SetMapRotation(float yRotation) override { mapYRotation = yRotation; }
    void InitMapCanvas(engine::RawImage& mapImage) override;
    void SetCenterTarget(int id) override;
    void SetMapIcon(int id, MapIconType iconType, const engine::Vector3& position,
                    const engine::Quaternion& rotation) override;
    void SetMapIconCircle(int id, const engine::Vector3& position, float radius, const engine::Color& col) override;
    void SetUserMark(const engine::Vector2& viewPortPosition) override;
    void RemoveUserMark() override;
    bool GetPressedMark(const engine::Vector3& viewPortPosition, MapIconType& type, int& id) override;
    void HideIcons(std::span<const MapIconType> types) override;
    void ShowIcons(std::span<const MapIconType> types) override;
    void ResetHidedIcons() override { hidedIconTypes.clear(); }
    bool IsHaveMap() const override { return visualState != MapVisualState::None; }
    void SetHighlitedMarkID(int id) override { highlitedMarkID = id; }
    engine::Vector3 MapViewportToWorldXZ(const engine::Vector3& viewPortPosition) const override;
    void SetGPSManager(Mission::GPS::IGpsManager* value) override { gpsManager = value; }

    /// Makes the camera and the render texture, fills the pool and listens to the map input and scene events.
    void PostResolved() override;
    /// One frame: zoom, camera, scroll, user mark, marks, circles.
    void MUpdate() override;

    /// Builds the map picture of a location scene record and marks its fixed places (the load event does this).
    void OnLocationLoaded(const Global::Scenes::SceneEventParametrs& e);
    /// Removes the fixed place marks (the unload event of a location does this).
    void OnLocationUnloaded(const Global::Scenes::SceneEventParametrs& e);

    // ---- read by tests and the stand-in views
    const std::vector<MapMark>& Marks() const { return mapMarks; }
    const std::vector<MapCircle>& Circles() const { return mapCircles; }
    const MapMark* FindMark(int id) const;
    engine::Camera* MapCamera() const { return mapCamera.Get(); }
    const std::shared_ptr<engine::RenderTexture>& RenderTexture() const { return renderTexture; }
    float MapRange() const { return canvasMapRange + currentZoom; }
    float CurrentZoom() const { return currentZoom; }
    const engine::Vector3& CurrentScroll() const { return currentScroll; }
    MapCameraState CameraState() const { return currentCameraState; }
    MapVisualState VisualState() const { return visualState; }
    const engine::Vector3& CurrentCenter() const { return currentCenter; }
    float CurrentSize() const { return currentSize; }
    int UserMarkID() const { return userMarkID; }
    MapCanvas* ActiveCanvas() const { return activeMapCanvas.Get(); }

private:
    MapMark* FindMarkById(int id);
    MapMark* FindFirstOfType(MapIconType type);
    const MapSpritePack& PackOf(MapIconType type) const;
    void RemoveMarkAt(std::size_t index);
    void RemoveCircleAt(std::size_t index);
    void DestroyMapPicture();
    void BuildPicturePlane(const MapTexture& texture);
    void BuildMeshMap(const engine::Prefab& prefab);

    void UpdateZoom();
    void UpdateCamera();
    void UpdateScroll();
    void UpdateUserMark();
    void UpdateMarks();
    void UpdateCircles();
    SpriteState StateOf(const MapMark& mark, const MapSprite& iconSprite) const;
    bool IsInCameraVision(const engine::Vector3& point) const;
    void PlaceIcon(const MapMark& mark, const MapSprite& sprite, engine::Vector3& position, engine::Vector3& euler) const;
    void PlaceArrow(const MapMark& mark, const MapSprite& sprite, engine::Vector3& position, engine::Vector3& euler) const;
    float ScaleOf(const MapMark& mark, const MapSprite& sprite, const engine::Vector3& iconPosition) const;
    bool IsHidden(MapIconType type) const;

    void SubscribeToMapInput();
    void OnHorizontalScroll(float value) { horizontalScrollInput = value; }
    void OnVerticalScroll(float value) { verticalScrollInput = value; }
    void OnZoom(float value) { zoomInput = value; }

    std::vector<MapMark> mapMarks;
    std::vector<MapCircle> mapCircles;
    std::vector<MapIconType> hidedIconTypes;
    std::shared_ptr<engine::RenderTexture> renderTexture;
    Mission::GPS::IGpsManager* gpsManager = nullptr;

    int centerTargetID = -1;
    int centerMapMarkID = -1;
    bool hasCenterMapMark = false;
    engine::Handle<engine::Renderer> mapPlaneRenderer;
    engine::Handle<engine::Camera> mapCamera;
    float mapYRotation = 0.0f;
    engine::Handle<engine::SceneObject> currentObjectMap;
    std::shared_ptr<engine::Material> mapPlaneMaterial;
    engine::Vector3 currentCenter;
    float currentSize = 0.0f;
    MapVisualState visualState = MapVisualState::None;
    MapCameraState currentCameraState = MapCameraState::Ortho;
    engine::Vector3 currentScroll;
    float currentZoom = 0.0f;

    float horizontalScrollInput = 0.0f;
    float verticalScrollInput = 0.0f;
    float zoomInput = 0.0f;
    int highlitedMarkID = -1;

    engine::Handle<MapCanvas> activeMapCanvas;
    float canvasMapRange = 0.0f;
    float markSizeDivider = 4.0f;
    bool isDrawArrows = false;
    bool isCanScroll = false;
    bool isCanZoom = false;

    int userMarkID = -1;
};

/// The plain sprite of a picture (a white square when there is none), shared by every icon that shows it.
std::shared_ptr<engine::Sprite> MapSpriteOf(const engine::AssetRef<engine::TextureAsset>& picture);

} // namespace Zumbra::Velk::Common::Map
