/*
 * Draws the game map into a render texture through a camera of its own, with the picture, icons
 * and circles standing at a height and on a layer kept for the map. The focused canvas supplies
 * range and camera settings, and MUpdate then runs zoom, camera, scroll, user mark, marks and
 * circles in an order where later steps use what earlier ones set. Marks are fed by id and go back
 * to the pool when they are not refreshed in time, apart from the user's mark and the fixed marks
 * of a location, which carry id -1. Marks live in a vector whose elements move, so they are
 * remembered by id and looked up again.
 */
#include "game/world/map/MapManager.h"

#include "engine/assets/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/render/assets/Material.h"
#include "engine/render/assets/PrimitiveMeshes.h"
#include "engine/render/frame/StaticBatching.h"
#include "game/framework/container/Contexts.h"
#include "game/framework/container/OptionalBeans.h"
#include "game/framework/data/Dialing.h"
#include "game/framework/events/SceneEvents.h"
#include "game/framework/pool/PoolManager.h"
#include "game/player/IInputManager.h"
#include "game/services/scenes/ILoadSceneManager.h"
#include "game/world/IGpsManager.h"
#include "game/world/MapPlacesHelper.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace Map = Zumbra::Velk::Common::Map;

ENGINE_REFLECT(Map::MapSprite, "Zumbra.Velk.Common.Map.MapSprite")
{
    ENGINE_FIELD(State);
    ENGINE_FIELD(Sprite);
    ENGINE_FIELD(Color);
    ENGINE_FIELD(ExtraColorChangeDelay);
    ENGINE_FIELD(ExtraColors);
    ENGINE_FIELD(CanRotate);
    ENGINE_FIELD(PerspectiveLookOnCamera);
    ENGINE_FIELD(AdditionalSizeFactor);
    ENGINE_FIELD(DownPartAlphaSize);
}
ENGINE_REFLECT(Map::MapSpritePack, "Zumbra.Velk.Common.Map.MapSpritePack")
{
    ENGINE_FIELD(Type);
    ENGINE_FIELD(Sprites);
    ENGINE_FIELD(ArrowWhenOffscreen);
    ENGINE_FIELD(OrderValue);
}
ENGINE_REFLECT(Map::IconStateParametrs, "Zumbra.Velk.Common.Map.IconStateParametrs")
{
    ENGINE_FIELD(State);
    ENGINE_FIELD(LocalPosition);
    ENGINE_FIELD(LocalEulerAngels);
    ENGINE_FIELD(NeedDownOffsetOnAlpha);
}
ENGINE_REFLECT(Map::MapIcon, "Zumbra.Velk.Common.Map.MapIcon")
{
    ENGINE_FIELD(spriteRenderer);
    ENGINE_FIELD(parametrs);
}
ENGINE_REFLECT(Map::MapCanvas, "Zumbra.Velk.Common.Map.MapCanvas")
{
    t.Implements<Zumbra::Corvane::Core::IPostResolved, Zumbra::Velk::Common::PanelManager::UI::IFocusHandler>();
    ENGINE_FIELD(preferedCameraState);
    ENGINE_FIELD(mapRange);
    ENGINE_FIELD(rangeToMarkSizeDivider);
    ENGINE_FIELD(rotateMap);
    ENGINE_FIELD(drawArrowsWhenOffscreen);
    ENGINE_FIELD(canScroll);
    ENGINE_FIELD(canZoom);
    ENGINE_FIELD(mapImage);
    ENGINE_INJECT(mapManager);
}
ENGINE_REFLECT(Map::MapDebugCube, "Zumbra.Velk.Common.Map.MapDebugCube") {}
// inputManager and gpsManager are not injected: the first is looked up at each location load and
// the second hands itself over through SetGPSManager, so both may be null and are checked before
// use.
ENGINE_REFLECT(Map::MapManager, "Zumbra.Velk.Common.Map.MapManager")
{
    t.Implements<Zumbra::Velk::Mission::Map::IMapManager, Zumbra::Corvane::Core::IPostResolved, Zumbra::IUpdater>();
    t.Mark(engine::TypeMark::Singleton);
    ENGINE_FIELD(renderTextureSize);
    ENGINE_FIELD(mapCameraTemplate);
    ENGINE_FIELD(mapShader);
    ENGINE_FIELD(mapLayerNumber);
    ENGINE_FIELD(mapIconTemplate);
    ENGINE_FIELD(mapCircleTemplate);
    ENGINE_FIELD(mapSpritesPack);
    ENGINE_FIELD(circleSprite);
    ENGINE_INJECT(loadSceneManager);
    ENGINE_INJECT(poolManager);
    ENGINE_INJECT(runtimeGeneratorID);
}

namespace Zumbra::Velk::Common::Map {

using engine::Quaternion;
using engine::Vector3;
using EventController::EventContextType;
using EventController::Listener;
namespace Scenes = Global::Scenes;

namespace {

// Drops the height, so that distances are measured across the map only.
Vector3 Flat(const Vector3& v)
{
    return {v.x, 0.0f, v.z};
}

} // namespace

std::shared_ptr<engine::Sprite> MapSpriteOf(const engine::AssetRef<engine::TextureAsset>& picture)
{
    // Icons of one picture share one sprite; the plain square stands in for marks drawn without a picture.
    static std::map<const engine::Texture2D*, std::shared_ptr<engine::Sprite>> sprites;
    const engine::TextureAsset* asset = picture.Get();
    const engine::Texture2D* texture = asset != nullptr ? asset->texture.get() : nullptr;
    // A missing asset and an asset without a texture both give a null key, so they share one
    // entry, the plain square.
    auto found = sprites.find(texture);
    if (found != sprites.end()) {
        return found->second;
    }
    std::shared_ptr<engine::Texture2D> source = asset != nullptr ? asset->texture : nullptr;
    if (source == nullptr) {
        source = std::make_shared<engine::Texture2D>(4, 4, false);
    }
    // The longer side becomes the number of pixels per unit: a 128 by 64 picture uses 128 and
    // comes out 1 by 0.5 units, so a scale of 20 makes it 20 metres wide.
    const float w = static_cast<float>(source->Width());
    const float h = static_cast<float>(source->Height());
    // One world unit across: the icon's scale is its size in metres.
    std::shared_ptr<engine::Sprite> sprite =
        engine::Sprite::Create(source, engine::Rect{0, 0, w, h}, {0.5f, 0.5f}, std::max(w, h));
    sprites.emplace(texture, sprite);
    return sprite;
}

// ---------------------------------------------------------------------------------------------------------------
// Records

bool MapSprite::operator==(const MapSprite& o) const
{
    // MapIcon::SetMapSprite skips its work when this says equal, so a field left out here would
    // let a change of that field go unnoticed. Pictures are compared by asset pointer, not by
    // content.
    return State == o.State && Sprite.Get() == o.Sprite.Get() && Color == o.Color &&
           ExtraColorChangeDelay == o.ExtraColorChangeDelay && ExtraColors == o.ExtraColors &&
           CanRotate == o.CanRotate && PerspectiveLookOnCamera == o.PerspectiveLookOnCamera &&
           AdditionalSizeFactor == o.AdditionalSizeFactor && DownPartAlphaSize == o.DownPartAlphaSize;
}

const MapSprite& MapSpritePack::GetMapSprite(SpriteState state) const
{
    // The first entry with the state wins. UpdateMarks asks for Icon on every shown mark and then
    // for the state it chose, so a pack needs Icon as well as each other state its marks can
    // reach, or the throw ends the update.
    for (const MapSprite& sprite : Sprites) {
        if (sprite.State == state) {
            return sprite;
        }
    }
    throw std::runtime_error("Can not found map sprite type '" + engine::EnumText(Type) + "' for state '" +
                             engine::EnumText(state) + "'");
}

// ---------------------------------------------------------------------------------------------------------------
// Icon

void MapIcon::SetIconState(MapIconState newState)
{
    if (newState == currentState) {
        return;
    }
    currentState = newState;
    RefreshParametrs();
}

void MapIcon::SetMapSprite(const MapSprite& mapSprite)
{
    if (mapSprite == currentMapSprite) {
        return;
    }
    currentMapSprite = mapSprite;
    if (engine::SpriteRenderer* renderer = spriteRenderer.Get()) {
        renderer->SetSprite(MapSpriteOf(mapSprite.Sprite));
        renderer->SetColor(mapSprite.Color);
    }
    // The new sprite may have another DownPartAlphaSize, which shifts the renderer even though the
    // icon state is unchanged.
    RefreshParametrs();
}

void MapIcon::RefreshParametrs()
{
    engine::SpriteRenderer* renderer = spriteRenderer.Get();
    if (renderer == nullptr) {
        return;
    }
    // The first entry for the current state is applied and the rest are ignored; when there is
    // none, the renderer stays where it was.
    for (const IconStateParametrs& p : parametrs) {
        if (p.State != currentState) {
            continue;
        }
        engine::Transform& t = *renderer->GetTransform();
        Vector3 local = p.LocalPosition;
        if (p.NeedDownOffsetOnAlpha) {
            // Moves the picture down by its own lower margin: with a local position of zero and a
            // DownPartAlphaSize of 0.25, the renderer ends at -0.25 on its parent's vertical axis.
            local -= Vector3::Up() * currentMapSprite.DownPartAlphaSize;
        }
        t.SetLocalPosition(local);
        t.SetLocalEulerAngles(p.LocalEulerAngels);
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Canvas

void MapCanvas::PostResolved()
{
    if (mapManager != nullptr && mapImage.Get() != nullptr) {
        // The manager hands over the render texture it makes in its own PostResolved, so that has
        // to have run before this.
        mapManager->InitMapCanvas(*mapImage.Get());
    }
}

void MapCanvas::OnFocus()
{
    if (mapManager != nullptr) {
        mapManager->MapCanvasInFocus(*this);
    }
}

void MapCanvas::OnFocusLost()
{
    if (mapManager != nullptr) {
        mapManager->MapCanvasLostFocus(*this);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Set-up and focus

void MapManager::PostResolved()
{
    mapMarks.reserve(64);
    mapCircles.reserve(16);
    renderTexture = std::make_shared<engine::RenderTexture>(renderTextureSize, renderTextureSize);
    renderTexture->SetName("MapTexture");

    engine::SceneObject* cameraObject = nullptr;
    if (const engine::SceneObject* cameraTemplate = mapCameraTemplate.Get()) {
        // The template becomes a child of the manager; without one, the branch below builds a
        // camera with the settings the map needs.
        cameraObject = engine::Instantiate(*cameraTemplate, GetTransform());
    } else if (GetSceneObject() != nullptr && GetSceneObject()->GetEngine() != nullptr) {
        // No template: a plain overhead camera that sees only the map layer.
        cameraObject = GetSceneObject()->GetEngine()->CreateObject("MapCamera", GetSceneObject()->GetScene());
        cameraObject->GetTransform()->SetParent(GetTransform(), false);
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->SetOrthographic(true);
        // The mask has a single bit set, so a layer number of 8 gives 256 and the camera draws
        // nothing from the other layers.
        camera->SetCullingMask(1u << static_cast<unsigned>(mapLayerNumber));
        camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
        camera->SetBackgroundColor({0.08f, 0.10f, 0.12f, 1.0f});
        camera->SetDepth(-10.0f);
    }
    if (cameraObject != nullptr) {
        // Position and rotation are set for both kinds of camera, whatever the template had;
        // UpdateCamera replaces them once there is a centre mark.
        cameraObject->GetTransform()->SetPosition({0.0f, YPosition + FlatCameraHeight, 0.0f});
        cameraObject->GetTransform()->SetRotation(Quaternion::Identity());
        mapCamera = engine::Handle<engine::Camera>(cameraObject->GetComponent<engine::Camera>());
        if (engine::Camera* camera = mapCamera.Get()) {
            camera->SetTargetTexture(renderTexture);
        }
    }
    if (poolManager != nullptr && mapIconTemplate.Get() != nullptr) {
        poolManager->InitPoolingTemplate(*mapIconTemplate.Get(), 12);
    }
    // Does nothing while there is no input manager yet; OnLocationLoaded calls it again with the
    // one it finds.
    SubscribeToMapInput();
    if (loadSceneManager != nullptr) {
        loadSceneManager->AddListener<Scenes::LoadSceneEvent>(
            Listener<Scenes::SceneEventParametrs>::Bind(this, &MapManager::OnLocationLoaded), EventContextType::Global);
        loadSceneManager->AddListener<Scenes::UnloadSceneEvent>(
            Listener<Scenes::SceneEventParametrs>::Bind(this, &MapManager::OnLocationUnloaded), EventContextType::Global);
    }
    if (runtimeGeneratorID != nullptr) {
        // The user's mark has an id of its own, because -1 means a fixed mark of the location.
        // While the id is still -1, the code that looks for the user's mark skips the search.
        userMarkID = runtimeGeneratorID->GetUniqueID();
    }
}

void MapManager::SubscribeToMapInput()
{
    using Input::InputAction;
    using Input::InputType;
    if (inputManager == nullptr) {
        return;
    }
    inputManager->SubscribeToInputEvent(InputType::HorizontalScrollMap,
                                        InputAction::Bind(this, &MapManager::OnHorizontalScroll), false);
    inputManager->SubscribeToInputEvent(InputType::VerticalScrollMap,
                                        InputAction::Bind(this, &MapManager::OnVerticalScroll), false);
    inputManager->SubscribeToInputEvent(InputType::MapZoom, InputAction::Bind(this, &MapManager::OnZoom), false);
}

void MapManager::MapCanvasInFocus(MapCanvas& canvas)
{
    // The former canvas is released first, while it is still the active one, because
    // MapCanvasLostFocus ignores a canvas that is not active.
    if (MapCanvas* active = activeMapCanvas.Get(); active != nullptr && active != &canvas) {
        MapCanvasLostFocus(*active);
    }
    activeMapCanvas = engine::Handle<MapCanvas>(&canvas);
    // The settings are copied here, so the update steps work with the values the canvas had when
    // it got focus.
    canvasMapRange = canvas.GetMapRange();
    isDrawArrows = canvas.IsDrawArrows();
    isCanScroll = canvas.IsCanScroll();
    isCanZoom = canvas.IsCanZoom();
    markSizeDivider = canvas.GetMarkSizeDivider();
    // The canvas's own camera state counts only for a mesh map; a flat picture is always seen
    // straight from above. This depends on visualState, so a map built later needs the focus
    // applied again.
    currentCameraState = visualState == MapVisualState::Mesh ? canvas.GetCameraState() : MapCameraState::Ortho;
    // A canvas taking over starts without the zoom and scroll of another (a location load re-applies it too).
    currentZoom = 0.0f;
    currentScroll = Vector3::Zero();
}

void MapManager::MapCanvasLostFocus(MapCanvas& canvas)
{
    // When focus passes from one canvas to another, the old one may report its loss after the new
    // one has taken over; that late call must not clear the new canvas.
    if (activeMapCanvas.Get() != &canvas) {
        return;
    }
    activeMapCanvas = {};
    currentZoom = 0.0f;
    currentScroll = Vector3::Zero();
}

void MapManager::InitMapCanvas(engine::RawImage& mapImage)
{
    mapImage.SetTexture(renderTexture);
}

void MapManager::SetCenterTarget(int id)
{
    if (id == centerTargetID) {
        return;
    }
    // The id is kept instead of a pointer, since adding or removing marks can move the elements of
    // mapMarks.
    centerTargetID = id;
    hasCenterMapMark = FindMarkById(id) != nullptr;
    centerMapMarkID = id;
}

// ---------------------------------------------------------------------------------------------------------------
// Marks

MapManager::MapMark* MapManager::FindMarkById(int id)
{
    // The pointer returned is good only until mapMarks grows or shrinks. Fixed marks share the id
    // -1, so a search for -1 would return the first of them.
    for (MapMark& mark : mapMarks) {
        if (mark.ID == id) {
            return &mark;
        }
    }
    return nullptr;
}

const MapManager::MapMark* MapManager::FindMark(int id) const
{
    for (const MapMark& mark : mapMarks) {
        if (mark.ID == id) {
            return &mark;
        }
    }
    return nullptr;
}

MapManager::MapMark* MapManager::FindFirstOfType(MapIconType type)
{
    for (MapMark& mark : mapMarks) {
        if (mark.Type == type) {
            return &mark;
        }
    }
    return nullptr;
}

const MapSpritePack& MapManager::PackOf(MapIconType type) const
{
    for (const MapSpritePack& pack : mapSpritesPack) {
        if (pack.Type == type) {
            return pack;
        }
    }
    throw std::runtime_error("Not found map sprite for type '" + engine::EnumText(type) + "'.");
}

void MapManager::SetMapIcon(int id, MapIconType iconType, const Vector3& position, const Quaternion& rotation)
{
    // An id of -1 always appends a new mark, so a location can have any number of fixed marks;
    // another id updates the mark it already has.
    MapMark* mark = id != -1 ? FindMarkById(id) : nullptr;
    if (mark == nullptr) {
        mapMarks.emplace_back(id);
        mark = &mapMarks.back();
    }
    if (mark->MapIconInstance.Get() == nullptr && poolManager != nullptr && mapIconTemplate.Get() != nullptr) {
        engine::SceneObject& object = poolManager->GetFromPool(*mapIconTemplate.Get());
        // Camera visibility goes by layer, so the whole object tree is moved to the map's layer,
        // whatever layer the template was made on.
        object.SetLayerRecursively(mapLayerNumber);
        object.GetTransform()->SetParent(GetTransform(), false);
        // Icons stand 1.0 above the map's base height, circles 0.5 above it and the picture on it,
        // so from above icons cover circles and circles cover the picture.
        object.GetTransform()->SetPosition({position.x, YPosition + 1.0f, position.z});
        MapIcon* icon = object.GetComponent<MapIcon>();
        mark->MapIconInstance = engine::Handle<MapIcon>(icon);
        if (icon != nullptr && icon->Renderer() != nullptr) {
            // UpdateMarks puts the size on the icon's transform, so the renderer's own scale has
            // to be one or the two would multiply.
            icon->Renderer()->GetTransform()->SetLocalScale(Vector3::One());
        }
        // Sets the first colour change one to three seconds ahead, at random, so that icons
        // created together do not blink in step.
        mark->LastChangeColorTime = engine::Time::UnscaledTime() + engine::GlobalRandom().Range(1.0f, 3.0f);
    }
    if (iconType != mark->Type) {
        // The pack is looked up before the type is changed, so a type without a pack throws while
        // the mark's type and pack still belong together.
        const MapSpritePack& pack = PackOf(iconType);
        mark->Type = iconType;
        mark->SpritePack = pack;
    }
    mark->Position = position;
    mark->Rotation = rotation;
    // UpdateMarks drops a mark with an id of its own when this stamp gets older than IconLifeTime
    // in game time, so its owner has to keep calling. The user's mark is exempt.
    mark->LastUpdateTime = engine::Time::GameTime();
}

void MapManager::SetMapIconCircle(int id, const Vector3& position, float radius, const engine::Color& col)
{
    MapCircle* circle = nullptr;
    for (MapCircle& c : mapCircles) {
        if (c.ID == id) {
            circle = &c;
            break;
        }
    }
    if (circle == nullptr) {
        mapCircles.push_back({});
        // Taken after the insertion, because growing the vector can move the circles and leave
        // older pointers invalid.
        circle = &mapCircles.back();
        circle->ID = id;
    }
    if (circle->MapIconInstance.Get() == nullptr && poolManager != nullptr && mapCircleTemplate.Get() != nullptr) {
        engine::SceneObject& object = poolManager->GetFromPool(*mapCircleTemplate.Get());
        object.SetLayerRecursively(mapLayerNumber);
        object.GetTransform()->SetParent(GetTransform(), false);
        object.GetTransform()->SetPosition({position.x, YPosition + 0.5f, position.z});
        object.GetTransform()->SetRotation(Quaternion::Identity());
        MapIcon* icon = object.GetComponent<MapIcon>();
        circle->MapIconInstance = engine::Handle<MapIcon>(icon);
        if (icon != nullptr && icon->Renderer() != nullptr) {
            icon->Renderer()->SetSprite(MapSpriteOf(circleSprite));
            icon->Renderer()->SetColor(col);
            icon->Renderer()->GetTransform()->SetLocalScale(Vector3::One());
        }
        object.GetTransform()->SetLocalScale(Vector3::One() * radius);
    }
    circle->Position = position;
    circle->Radius = radius;
    circle->ColorTint = col;
    // Circles live by the same kind of stamp, checked against CirclesLifeTime, and none of them is
    // exempt.
    circle->LastUpdateTime = engine::Time::GameTime();
}

void MapManager::RemoveMarkAt(std::size_t index)
{
    MapMark& mark = mapMarks[index];
    if (poolManager != nullptr && mark.MapIconInstance.Get() != nullptr) {
        // The icon goes back while the mark still holds its handle; once the mark is erased
        // nothing would lead to that object any more.
        poolManager->ReturnToPool(mark.MapIconInstance.Get());
    }
    mark.MapIconInstance = {};
    // Later marks move down by one, so pointers and references to this mark or those behind it are
    // invalid afterwards.
    mapMarks.erase(mapMarks.begin() + static_cast<std::ptrdiff_t>(index));
}

void MapManager::RemoveCircleAt(std::size_t index)
{
    MapCircle& circle = mapCircles[index];
    if (poolManager != nullptr && circle.MapIconInstance.Get() != nullptr) {
        poolManager->ReturnToPool(circle.MapIconInstance.Get());
    }
    circle.MapIconInstance = {};
    mapCircles.erase(mapCircles.begin() + static_cast<std::ptrdiff_t>(index));
}

void MapManager::HideIcons(std::span<const MapIconType> types)
{
    // Duplicates are kept on purpose of the pairing with ShowIcons, which takes out one entry per
    // call: a type hidden twice has to be shown twice before it appears again.
    hidedIconTypes.insert(hidedIconTypes.end(), types.begin(), types.end());
}

void MapManager::ShowIcons(std::span<const MapIconType> types)
{
    for (const MapIconType type : types) {
        auto found = std::find(hidedIconTypes.begin(), hidedIconTypes.end(), type);
        if (found != hidedIconTypes.end()) {
            hidedIconTypes.erase(found);
        }
    }
}

bool MapManager::IsHidden(MapIconType type) const
{
    return std::find(hidedIconTypes.begin(), hidedIconTypes.end(), type) != hidedIconTypes.end();
}

// ---------------------------------------------------------------------------------------------------------------
// User mark and clicks

Vector3 MapManager::MapViewportToWorldXZ(const Vector3& viewPortPosition) const
{
    const engine::Camera* camera = mapCamera.Get();
    // Without a camera the viewport position comes back unchanged, so the result is then not a
    // world position.
    return camera != nullptr ? camera->ViewportToWorldPoint(viewPortPosition) : viewPortPosition;
}

void MapManager::SetUserMark(const engine::Vector2& viewPortPosition)
{
    const Vector3 point = MapViewportToWorldXZ({viewPortPosition.x, viewPortPosition.y, 0.0f});
    // SetMapIcon updates the existing user mark when there is one, so a second click moves the
    // mark, and the route below gets the same point.
    SetMapIcon(userMarkID, MapIconType::UserMark, point, Quaternion::Identity());
    if (gpsManager != nullptr) {
        gpsManager->SetNewDestination(point, Mission::GPS::GpsLineType::PlayerMark);
    }
}

void MapManager::RemoveUserMark()
{
    // The id is tested along with the index so that an unset id of -1 cannot match and remove a
    // fixed mark of the location.
    for (std::size_t i = 0; i < mapMarks.size() && userMarkID != -1; ++i) {
        if (mapMarks[i].ID == userMarkID) {
            RemoveMarkAt(i);
            break;
        }
    }
    // The route is deleted even when no mark was found, so the two cannot get out of step.
    if (gpsManager != nullptr) {
        gpsManager->DeleteDestination(Mission::GPS::GpsLineType::PlayerMark);
    }
}

bool MapManager::GetPressedMark(const Vector3& viewPortPosition, MapIconType& type, int& id)
{
    type = MapIconType::None;
    id = -1;
    Vector3 point = MapViewportToWorldXZ(viewPortPosition);
    for (const MapMark& mark : mapMarks) {
        const MapIcon* icon = mark.MapIconInstance.Get();
        // IsActive is set by UpdateMarks, so icons of hidden types cannot be clicked.
        if (!mark.IsActive || icon == nullptr || icon->Renderer() == nullptr) {
            continue;
        }
        const engine::Bounds bounds = icon->Renderer()->WorldBounds();
        // Lifting the point to the icon's own height leaves only the x and z test, since the
        // viewport point and the icons stand at different heights. Where icons overlap, the first
        // in mapMarks wins.
        point.y = bounds.center.y;
        const bool clickable = std::find(std::begin(AllowedToClickIconTypes), std::end(AllowedToClickIconTypes),
                                         mark.Type) != std::end(AllowedToClickIconTypes);
        if (clickable && bounds.Contains(point)) {
            type = mark.Type;
            id = mark.ID;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Per frame

void MapManager::MUpdate()
{
    // Without a focused canvas or a built map nothing runs, and that includes the removal of old
    // marks and circles, which happens in the first update after focus returns.
    if (activeMapCanvas.Get() == nullptr || visualState == MapVisualState::None) {
        return;
    }
    UpdateZoom();
    // UpdateCamera puts the camera over the centre mark, UpdateScroll shifts it from there, and
    // marks are placed last because arrows and icons that face the camera are worked out from its
    // final place.
    UpdateCamera();
    UpdateScroll();
    UpdateUserMark();
    UpdateMarks();
    UpdateCircles();
}

void MapManager::UpdateZoom()
{
    if (!isCanZoom) {
        return;
    }
    // The limits apply to the sum of the canvas range and the zoom. With a canvas range of 100 and
    // limits of 50 and 300, currentZoom stays between -50 and 200.
    currentZoom = std::clamp(currentZoom + zoomInput * ZoomSpeed, MinRangeWithZoom - canvasMapRange,
                             MaxRangeWithZoom - canvasMapRange);
}

void MapManager::UpdateCamera()
{
    engine::Camera* camera = mapCamera.Get();
    const MapMark* centre = hasCenterMapMark ? FindMarkById(centerMapMarkID) : nullptr;
    if (camera == nullptr || centre == nullptr) {
        return;
    }
    engine::Transform& t = *camera->GetTransform();
    const Vector3 base = centre->Position;
    const float range = MapRange();
    if (currentCameraState == MapCameraState::Ortho) {
        // Icons that do not turn with their mark take this angle as their yaw, so it has to be
        // zero over a map that is not turned.
        mapYRotation = 0.0f;
        if (!camera->Orthographic()) {
            camera->SetOrthographic(true);
        }
        if (camera->OrthographicSize() != range) {
            camera->SetOrthographicSize(range);
        }
        t.SetPosition({base.x, YPosition + FlatCameraHeight, base.z});
        t.SetEulerAngles({FlatCameraXRotation, 0.0f, 0.0f});
        return;
    }
    if (camera->Orthographic()) {
        camera->SetOrthographic(false);
    }
    // Without map rotation the camera stands one metre behind the centre. With rotation it moves
    // back by half the range plus MeshCameraAdditionalCenterOffset, so a range of 100 gives 50
    // plus that offset, turned by mapYRotation around the centre.
    Vector3 offset{0.0f, 0.0f, -1.0f};
    float yaw = 0.0f;
    const MapCanvas* canvas = activeMapCanvas.Get();
    if (canvas != nullptr && canvas->IsRotateMap()) {
        offset = Quaternion::Euler(0.0f, mapYRotation, 0.0f) * Vector3{0.0f, 0.0f, -1.0f} *
                 (range * 0.5f + MeshCameraAdditionalCenterOffset);
        yaw = mapYRotation;
    }
    // The range sets the camera's height here, so zooming out lifts it instead of changing a size
    // as in the flat view.
    t.SetPosition({base.x + offset.x, range + YPosition, base.z + offset.z});
    t.SetEulerAngles({MeshCameraXRotation, yaw, 0.0f});
}

void MapManager::UpdateScroll()
{
    engine::Camera* camera = mapCamera.Get();
    if (!isCanScroll || camera == nullptr) {
        return;
    }
    const float range = MapRange();
    Vector3 candidate = currentScroll;
    // The step grows with the range, so a scroll covers a similar share of the picture at each
    // zoom.
    candidate.x += range * horizontalScrollInput * ScrollSpeed;
    candidate.z += range * verticalScrollInput * ScrollSpeed;
    engine::Transform& t = *camera->GetTransform();
    // The new scroll is taken only while the camera stays within half the map's size of its
    // centre: for a size of 2000 that is 1000 metres. A step that would pass the limit is dropped
    // whole and the former scroll stays.
    if (Vector3::Distance(Flat(currentCenter), Flat(t.Position() + candidate)) < currentSize * 0.5f) {
        currentScroll = candidate;
    }
    // currentScroll is the full offset, not this frame's step, and it is added to the place
    // UpdateCamera has just set.
    t.SetPosition(t.Position() + currentScroll);
}

void MapManager::UpdateUserMark()
{
    const MapMark* player = FindFirstOfType(MapIconType::PlayerIcon);
    const MapMark* user = userMarkID != -1 ? FindMarkById(userMarkID) : nullptr;
    if (player == nullptr || user == nullptr) {
        return;
    }
    // Measured across the map only: the mark's stored height is the map camera's, and a player on a roof or a
    // bridge reaches it as well as one in the street.
    if (Vector3::Distance(Flat(player->Position), Flat(user->Position)) < HideUserMarkHorizontalDistance) {
        // This erases from mapMarks, so player and user must not be used after it.
        RemoveUserMark();
    }
}

bool MapManager::IsInCameraVision(const Vector3& point) const
{
    const engine::Camera* camera = mapCamera.Get();
    if (camera == nullptr) {
        return false;
    }
    const Vector3 v = camera->WorldToViewportPoint(point);
    // The point has to lie in front of the camera, inside the viewport square and inside a circle
    // within it. The circle is the stricter test towards the corners, which suits the circle that
    // PlaceArrow keeps arrows in.
    return v.z > 0.0f && v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f &&
           Vector3::Distance({v.x, v.y, 0.0f}, ViewportCenter) < ViewportRadius;
}

SpriteState MapManager::StateOf(const MapMark& mark, const MapSprite& iconSprite) const
{
    (void)iconSprite;
    // The arrow is decided before the highlight, so a highlighted mark outside the view is drawn
    // as an arrow and gets its highlight back when it comes into view.
    if (isDrawArrows && mark.SpritePack.ArrowWhenOffscreen) {
        bool arrow = false;
        if (currentCameraState == MapCameraState::Ortho) {
            const MapMark* centre = const_cast<MapManager*>(this)->FindMarkById(centerMapMarkID);
            // From above, the view is treated as a circle with the range as its radius around the
            // centre mark: at a range of 100, a mark 120 away becomes an arrow and one 100 away
            // does not.
            arrow = centre != nullptr && Vector3::Distance(centre->Position, mark.Position) > MapRange();
        } else {
            arrow = !IsInCameraVision({mark.Position.x, YPosition + 1.0f, mark.Position.z});
        }
        if (arrow) {
            return SpriteState::Arrow;
        }
    }
    // The first test keeps fixed marks, which have id -1, from counting as highlighted while no
    // mark is.
    if (highlitedMarkID != -1 && highlitedMarkID == mark.ID) {
        return SpriteState::HighlightedIcon;
    }
    return SpriteState::Icon;
}

void MapManager::PlaceIcon(const MapMark& mark, const MapSprite& sprite, Vector3& position, Vector3& euler) const
{
    // OrderValue is added to the height, so types with a larger value lie above the others when
    // seen from above.
    position = {mark.Position.x, mark.SpritePack.OrderValue + YPosition + 1.0f, mark.Position.z};
    const engine::Camera* camera = mapCamera.Get();
    if (currentCameraState == MapCameraState::Perspective && sprite.PerspectiveLookOnCamera && camera != nullptr) {
        const MapIcon* icon = mark.MapIconInstance.Get();
        // The direction is taken from where the icon stands now, before this update moves it;
        // without an icon the new position is used.
        const Vector3 current = icon != nullptr ? icon->GetTransform()->Position() : position;
        euler = Quaternion::LookRotation((current - camera->GetTransform()->Position()).Normalized()).EulerAngles();
        return;
    }
    // An icon that can rotate shows the mark's own heading; the others follow the map's yaw, which
    // keeps them upright on a turned map.
    const float yaw = sprite.CanRotate ? mark.Rotation.EulerAngles().y : mapYRotation;
    euler = {0.0f, yaw, 0.0f};
}

void MapManager::PlaceArrow(const MapMark& mark, const MapSprite& sprite, Vector3& position, Vector3& euler) const
{
    const float range = MapRange();
    const engine::Camera* camera = mapCamera.Get();
    if (currentCameraState == MapCameraState::Ortho || camera == nullptr) {
        const MapMark* centre = const_cast<MapManager*>(this)->FindMarkById(centerMapMarkID);
        const Vector3 from = centre != nullptr ? centre->Position : mark.Position;
        const Vector3 d = (mark.Position - from).Normalized();
        // The arrow lies on the line from the centre to the mark, just inside the range: with a
        // range of 100 and a border of 5 it stands 95 metres from the centre, however far off the
        // mark is.
        const Vector3 p = from + d * (range - FlatArrowBorder);
        position = {p.x, YPosition + 1.0f, p.z};
        const float yaw = sprite.CanRotate ? Quaternion::LookRotation(d).EulerAngles().y : 0.0f;
        euler = {0.0f, yaw, 0.0f};
        return;
    }
    const Vector3 v = camera->WorldToViewportPoint({mark.Position.x, YPosition + 1.0f, mark.Position.z});
    float x = std::clamp(v.x, MeshArrowBorder, 1.0f - MeshArrowBorder);
    float y = std::clamp(v.y, MeshArrowBorder, 1.0f - MeshArrowBorder);
    // A point behind the camera is projected mirrored, so both coordinates are turned back: 0.9
    // becomes 0.1. The clamped range is symmetric around 0.5, so the result still respects the
    // border.
    if (v.z <= 0.0f) {
        x = 1.0f - x;
        y = 1.0f - y;
    }
    const float radius = ViewportRadius - MeshArrowBorder;
    const engine::Vector2 c{0.5f, 0.5f};
    const engine::Vector2 at{x, y};
    const float away = engine::Vector2::Distance(c, at);
    // Points outside the circle are pulled straight towards its middle. With a radius of 0.3, the
    // point (0.9, 0.5) is 0.4 away, is scaled by 0.75 and ends at (0.8, 0.5). Points within the
    // radius are left alone, which also avoids dividing by zero at the middle.
    if (away > radius) {
        const engine::Vector2 pulled = c + (at - c) * (radius / away);
        x = pulled.x;
        y = pulled.y;
    }
    position = camera->ViewportToWorldPoint({x, y, range - ArrowHeightOffsetOnMeshMap});
    const engine::Transform& ct = *camera->GetTransform();
    // Clearing z in camera space leaves only the sideways and vertical part of the offset. The
    // arrow therefore points outwards from the middle of the view, and the camera's forward
    // direction serves as its up vector to keep it facing the view.
    Vector3 local = ct.InverseTransformPoint(position);
    local.z = 0.0f;
    const Vector3 flat = ct.TransformPoint(local);
    euler = Quaternion::LookRotation((flat - ct.Position()).Normalized(), ct.Forward()).EulerAngles();
}

float MapManager::ScaleOf(const MapMark& mark, const MapSprite& sprite, const Vector3& iconPosition) const
{
    const float range = MapRange();
    // Size follows the range, so icons keep their size on screen while zooming. With a range of
    // 100, a divider of 20 and an additional factor of 0.5, a is 5 and s is 7.5.
    const float a = range / markSizeDivider;
    float s = a * (1.0f + sprite.AdditionalSizeFactor);
    // Reads the state stored in the mark, so UpdateMarks has to store the new state before it
    // calls this. The extra is a share of a, added after the sprite's own factor and not
    // multiplied by it.
    if (mark.CurrentState == SpriteState::HighlightedIcon) {
        s += AdditionalSizeFactorForHighlitedIcon * a;
    }
    const engine::Camera* camera = mapCamera.Get();
    if (currentCameraState == MapCameraState::Perspective && camera != nullptr &&
        (mark.CurrentState == SpriteState::Icon || mark.CurrentState == SpriteState::HighlightedIcon)) {
        const Vector3 v = camera->WorldToViewportPoint(iconPosition);
        if (v.y > 0.0f && v.y <= 1.0f) {
            // Icons higher in a tilted view are farther away and would look smaller, so they gain
            // size with v.y: halfway up at a range of 100, the gain is 50 over the divider. Arrows
            // are left out, as they stand at one fixed depth.
            s += v.y * range / static_cast<float>(PerspectiveCameraRangeToDistanceDivider);
        }
    }
    return s;
}

void MapManager::UpdateMarks()
{
    const float now = engine::Time::GameTime();
    const float unscaledNow = engine::Time::UnscaledTime();
    const MapMark* centre = hasCenterMapMark ? FindMarkById(centerMapMarkID) : nullptr;
    // Runs from the back, so that removing an element only moves marks that have been handled
    // already.
    for (std::size_t i = mapMarks.size(); i-- > 0;) {
        MapMark& mark = mapMarks[i];
        // Fixed marks with id -1 and the user's mark have nobody refreshing them, so age does not
        // remove them.
        if (mark.ID != -1 && mark.Type != MapIconType::UserMark && now - mark.LastUpdateTime > IconLifeTime) {
            RemoveMarkAt(i);
            if (centre != nullptr) {
                // The erase may have moved the centre mark or removed it, so the old pointer
                // cannot be kept.
                centre = FindMarkById(centerMapMarkID);
            }
            continue;
        }
        // Without a centre, icons are left as they are, but the age check above still applies to
        // each mark.
        if (centre == nullptr) {
            continue;
        }
        MapIcon* icon = mark.MapIconInstance.Get();
        const bool shown = !IsHidden(mark.Type);
        if (icon != nullptr) {
            icon->GetSceneObject()->SetActive(shown);
        }
        mark.IsActive = shown;
        if (!shown || icon == nullptr) {
            continue;
        }
        // The chosen state picks the sprite, and the sprite then decides on rotation, facing, size
        // and colours below.
        const SpriteState state = StateOf(mark, mark.SpritePack.GetMapSprite(SpriteState::Icon));
        const MapSprite& sprite = mark.SpritePack.GetMapSprite(state);
        if (state != mark.CurrentState) {
            icon->SetMapSprite(sprite);
            // Stored before ScaleOf runs further down, which reads it to enlarge highlighted
            // icons.
            mark.CurrentState = state;
        }
        Vector3 position;
        Vector3 euler;
        MapIconState placement = MapIconState::Flat;
        if (state == SpriteState::Arrow) {
            PlaceArrow(mark, sprite, position, euler);
        } else {
            if (currentCameraState == MapCameraState::Perspective && sprite.PerspectiveLookOnCamera) {
                placement = MapIconState::LookOnCamera;
            }
            PlaceIcon(mark, sprite, position, euler);
        }
        // Uses unscaled time, so the colours keep changing while game time is slowed or stopped,
        // unlike the age check above.
        if (sprite.ExtraColorChangeDelay > 0.0f && !sprite.ExtraColors.empty() && unscaledNow > mark.LastChangeColorTime) {
            mark.LastChangeColorTime = unscaledNow + sprite.ExtraColorChangeDelay;
            // Wraps around at the end of the list: with three colours, index 2 is followed by 0.
            mark.CurrentColorIndex = (mark.CurrentColorIndex + 1) % static_cast<int>(sprite.ExtraColors.size());
            if (icon->Renderer() != nullptr) {
                icon->Renderer()->SetColor(sprite.ExtraColors[static_cast<std::size_t>(mark.CurrentColorIndex)]);
            }
        }
        // The icon state moves only the renderer inside the icon, while the lines below place the
        // icon itself, so the two do not overwrite each other.
        icon->SetIconState(placement);
        engine::Transform& t = *icon->GetTransform();
        t.SetPosition(position);
        t.SetEulerAngles(euler);
        t.SetLocalScale(Vector3::One() * ScaleOf(mark, sprite, position));
    }
}

void MapManager::UpdateCircles()
{
    const float now = engine::Time::GameTime();
    // Circles have no part in choosing the centre, so one lookup holds for the whole loop.
    const bool centreSet = hasCenterMapMark && FindMarkById(centerMapMarkID) != nullptr;
    for (std::size_t i = mapCircles.size(); i-- > 0;) {
        MapCircle& circle = mapCircles[i];
        // As with marks, ageing comes before the centre check and the loop runs backwards because
        // of the erase.
        if (now - circle.LastUpdateTime > CirclesLifeTime) {
            RemoveCircleAt(i);
            continue;
        }
        MapIcon* icon = circle.MapIconInstance.Get();
        if (!centreSet || icon == nullptr) {
            continue;
        }
        engine::Transform& t = *icon->GetTransform();
        t.SetPosition({circle.Position.x, YPosition + 0.5f, circle.Position.z});
        t.SetRotation(Quaternion::Identity());
        // Position, scale and colour are written on each pass, since SetMapIconCircle only stores
        // new values once the icon exists.
        t.SetLocalScale(Vector3::One() * circle.Radius);
        if (icon->Renderer() != nullptr) {
            icon->Renderer()->SetColor(circle.ColorTint);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Locations

void MapManager::DestroyMapPicture()
{
    if (engine::SceneObject* map = currentObjectMap.Get()) {
        engine::Destroy(map);
    }
    // Both handles are emptied, so the next load finds nothing here to destroy unless it built a
    // picture or mesh itself.
    currentObjectMap = {};
    if (engine::Renderer* plane = mapPlaneRenderer.Get()) {
        engine::Destroy(plane->GetSceneObject());
    }
    mapPlaneRenderer = {};
}

void MapManager::BuildPicturePlane(const MapTexture& texture)
{
    engine::Engine* engine = GetSceneObject() != nullptr ? GetSceneObject()->GetEngine() : nullptr;
    if (engine == nullptr) {
        return;
    }
    engine::SceneObject* plane = engine->CreateObject("MapPlane", GetSceneObject()->GetScene());
    plane->GetTransform()->SetParent(GetTransform(), false);
    plane->SetLayer(mapLayerNumber);
    plane->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::PrimitiveMeshes::Quad(1.0f));
    auto* renderer = plane->AddComponent<engine::MeshRenderer>();
    renderer->SetShadowCasting(engine::ShadowCastingMode::Off);
    renderer->SetReceiveShadows(false);
    mapPlaneMaterial = std::make_shared<engine::Material>(engine::Shader::Find(mapShader));
    mapPlaneMaterial->SetColor(engine::Color::White());
    // A picture is optional here; without one the plane stays white.
    if (const engine::TextureAsset* picture = texture.Texture.Get()) {
        mapPlaneMaterial->SetMainTexture(picture->texture);
    }
    renderer->SetSharedMaterial(mapPlaneMaterial);
    mapPlaneRenderer = engine::Handle<engine::Renderer>(renderer);
    plane->GetTransform()->SetPosition({texture.CenterPosition.x, YPosition, texture.CenterPosition.z});
    // The quad is turned to lie flat, so the texture's height, set as local y scale below, runs
    // along the world's z axis.
    plane->GetTransform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
    plane->GetTransform()->SetLocalScale({texture.Size.x, texture.Size.y, 1.0f});
    plane->SetActive(true);
    currentCenter = plane->GetTransform()->Position();
    // The longer side sets the scroll limit: a picture of 2000 by 1500 gives 2000, so UpdateScroll
    // allows 1000 metres from the centre in each direction.
    currentSize = std::max(texture.Size.x, texture.Size.y);
    visualState = MapVisualState::Flat;
}

void MapManager::BuildMeshMap(const engine::Prefab& prefab)
{
    engine::SceneObject* map = prefab.Instantiate(GetTransform());
    if (map == nullptr) {
        return;
    }
    map->GetTransform()->SetPosition({0.0f, YPosition, 0.0f});
    map->GetTransform()->SetRotation(Quaternion::Identity());
    if (map->Layer() != mapLayerNumber) {
        map->SetLayerRecursively(mapLayerNumber);
    }
    engine::Bounds bounds(Vector3::Zero(), Vector3::Zero());
    std::vector<engine::Renderer*> renderers;
    // Inactive children are asked for as well, so parts that are switched off still count towards
    // the map's extent.
    map->GetComponentsInChildren(renderers, true);
    for (const engine::Renderer* renderer : renderers) {
        if (const auto* meshRenderer = dynamic_cast<const engine::MeshRenderer*>(renderer)) {
            const engine::MeshFilter* filter = meshRenderer->GetSceneObject()->GetComponent<engine::MeshFilter>();
            // A mesh renderer without triangles draws nothing, so it must not stretch the box that
            // sets the map's centre and size.
            if (filter == nullptr || filter->SharedMesh() == nullptr || filter->SharedMesh()->TriangleCount() == 0) {
                continue;
            }
        }
        bounds.Encapsulate(renderer->WorldBounds());
    }
    currentObjectMap = engine::Handle<engine::SceneObject>(map);
    currentCenter = bounds.center;
    currentSize = std::max(bounds.Size().x, bounds.Size().z);
    // Static batching fixes the geometry where it stands, so the position, rotation and layer are
    // set before it.
    engine::StaticBatching::Combine(*map);
    visualState = MapVisualState::Mesh;
}

void MapManager::OnLocationLoaded(const Scenes::SceneEventParametrs& e)
{
    // Scenes of other types also raise this event and leave the map as it is.
    if (e.SceneContainer.SceneType != Scenes::SceneType::Location) {
        return;
    }
    // The input channels belong to the mission scene, which comes with each location: listen to the new ones.
    if (Input::IInputManager* input =
            Corvane::Core::FindOptionalBean<Input::IInputManager>(Corvane::Core::SceneContext::InstanceOrNull())) {
        inputManager = input;
        SubscribeToMapInput();
    }
    // The old map goes first, because building the new one overwrites the handles that lead to it.
    DestroyMapPicture();
    if (e.SceneContainer.MapTexture.Texture.Get() != nullptr) {
        // A picture takes precedence; the mesh template is used only when the location has none.
        BuildPicturePlane(e.SceneContainer.MapTexture);
    } else if (const engine::Prefab* prefab = e.SceneContainer.MeshMapTemplate.Get()) {
        BuildMeshMap(*prefab);
    }
    if (MapCanvas* canvas = activeMapCanvas.Get()) {
        // The build above may have changed visualState, and the camera state is derived from it,
        // so the canvas already in focus is applied again. This also clears zoom and scroll.
        MapCanvasInFocus(*canvas);
    }
    if (e.Scene == nullptr) {
        return;
    }
    for (engine::SceneObject* root : e.Scene->RootObjects()) {
        const MapPlacesHelper* helper = root->GetComponentInChildren<MapPlacesHelper>(true);
        if (helper == nullptr) {
            continue;
        }
        for (const MapPlace& place : helper->places) {
            const engine::Transform* point = place.PlacePoint.Get();
            // Places without a type or a point are skipped, as there would be no sprite pack or
            // position for them.
            if (place.IconType == MapIconType::None || point == nullptr) {
                continue;
            }
            // The id -1 appends a separate mark for each place, exempts it from ageing and lets
            // OnLocationUnloaded find it again.
            SetMapIcon(-1, place.IconType, point->Position(), point->Rotation());
        }
        // Only the first root object with a helper counts; helpers under later roots are not read.
        break;
    }
}

void MapManager::OnLocationUnloaded(const Scenes::SceneEventParametrs& e)
{
    if (e.SceneContainer.SceneType != Scenes::SceneType::Location) {
        return;
    }
    for (std::size_t i = mapMarks.size(); i-- > 0;) {
        // Only the fixed marks are removed here. Marks with their own ids are left to run out by
        // age in UpdateMarks, and the user's mark stays.
        if (mapMarks[i].ID == -1) {
            RemoveMarkAt(i);
        }
    }
}

} // namespace Zumbra::Velk::Common::Map
