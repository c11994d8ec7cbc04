/*
 * Lays out, hit-tests and draws the canvases of an engine. At frame begin it sizes the root
 * canvases, runs the layout controllers and feeds input to the event system; when drawing it lays
 * out again and submits the quads. Raycast and Submit both go through VisitGraphics, which sorts
 * the canvases and walks each hierarchy, so what is hit on top is what is drawn on top. Submit
 * gathers vertices, indices and texture runs in buffers reused between frames, then draws them
 * from one mesh.
 */
#include "engine/ui/UiSystem.h"

#include "engine/render/frame/SpriteBatch.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/components/Camera.h"
#include "engine/render/device/GpuResource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

namespace {

// Touching edges count as overlapping.
bool Overlaps(const Rect& a, float xmin, float ymin, float xmax, float ymax)
{
    return xmax >= a.XMin() && xmin <= a.XMax() && ymax >= a.YMin() && ymin <= a.YMax();
}

} // namespace

UiSystem::UiSystem(const EventSystemSettings& events) : events_(*this, events)
{
    // Room for 1024 quads, at 4 vertices and 6 indices each, before the buffers have to grow.
    vertices_.reserve(4096);
    indices_.reserve(6144);
    runs_.reserve(64);
}

UiSystem::~UiSystem()
{
    // The remembered pointer is compared with the current render system before it is used, since
    // that system may already be gone.
    if (overlayOn_ != nullptr && RenderSystem::Current() == overlayOn_) {
        overlayOn_->RemoveOverlay(this);
    }
    // A mesh id is valid only in the device epoch that made it; after a device change there is
    // nothing of ours to destroy.
    if (mesh_ != 0 && meshEpoch_ == GpuContext::Epoch() && GpuContext::Device() != nullptr) {
        GpuContext::Device()->DestroyMesh(mesh_);
    }
}

UiSystem& UiSystem::Ensure(Engine& engine)
{
    if (UiSystem* existing = Of(engine)) {
        return *existing;
    }
    return *engine.AddSubsystem(std::make_unique<UiSystem>());
}

UiSystem* UiSystem::Of(const Engine& engine) { return engine.GetSubsystem<UiSystem>(); }

UiSystem* UiSystem::Current()
{
    Engine* engine = Engine::Current();
    return engine != nullptr ? Of(*engine) : nullptr;
}

// The render system may not exist yet, in which case the overlay is attached by a later
// OnFrameBegin.
void UiSystem::OnAttached(Engine& engine)
{
    engine_ = &engine;
    AttachOverlay();
}

void UiSystem::OnDetached(Engine&)
{
    if (overlayOn_ != nullptr && RenderSystem::Current() == overlayOn_) {
        overlayOn_->RemoveOverlay(this);
    }
    overlayOn_ = nullptr;
    engine_ = nullptr;
}

void UiSystem::AttachOverlay()
{
    RenderSystem* render = engine_ != nullptr ? engine_->GetSubsystem<RenderSystem>() : nullptr;
    // Called every frame, so it does nothing while the same render system is in place; a new one
    // gets the overlay added again.
    if (render != nullptr && render != overlayOn_) {
        render->AddOverlay(this);
        overlayOn_ = render;
    }
}

void UiSystem::SetScreenSize(int width, int height)
{
    screenWidth_ = std::max(0, width);
    screenHeight_ = std::max(0, height);
}

Vector2 UiSystem::ScreenSize() const
{
    // The override needs both sides above zero; otherwise the real screen size is used, so
    // SetScreenSize(0, 0) switches it off.
    if (screenWidth_ > 0 && screenHeight_ > 0) {
        return Vector2(static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
    }
    return Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

void UiSystem::RegisterCanvas(Canvas& canvas)
{
    // Registering twice keeps the first registration number, and with it the canvas's place among
    // equal sorting orders.
    for (const Handle<Canvas>& existing : canvases_) {
        if (existing.Get() == &canvas) {
            return;
        }
    }
    canvas.registration_ = ++registrations_;
    canvases_.emplace_back(&canvas);
    unprepared_.emplace_back(&canvas);
}

void UiSystem::UnregisterCanvas(Canvas& canvas)
{
    // Handles whose canvas has died are swept out along the way.
    const auto gone = [&](const Handle<Canvas>& h) { return h.Get() == &canvas || !h; };
    std::erase_if(canvases_, gone);
    std::erase_if(unprepared_, gone);
}

// Controllers are kept by address, so one must unregister before it is destroyed.
void UiSystem::RegisterLayout(ILayoutController& controller)
{
    if (std::find(layouts_.begin(), layouts_.end(), &controller) == layouts_.end()) {
        layouts_.push_back(&controller);
    }
}

void UiSystem::UnregisterLayout(ILayoutController& controller) { std::erase(layouts_, &controller); }

void UiSystem::SortCanvases()
{
    drawOrder_.clear();
    for (const Handle<Canvas>& handle : canvases_) {
        Canvas* canvas = handle.Get();
        if (canvas != nullptr && canvas->IsActiveAndEnabled() && canvas->IsDrawRoot()) {
            drawOrder_.push_back(canvas);
        }
    }
    // Ascending sorting order; equal orders keep the order the canvases were enabled in. Registrations are unique,
    // so the order is total and std::sort (which needs no buffer, unlike std::stable_sort) gives the same result.
    std::sort(drawOrder_.begin(), drawOrder_.end(), [](const Canvas* a, const Canvas* b) {
        const int oa = a->EffectiveSortingOrder(), ob = b->EffectiveSortingOrder();
        return oa != ob ? oa < ob : a->registration_ < b->registration_;
    });
}

void UiSystem::UpdateLayout()
{
    // Dead handles go first because the loop below uses each canvas without a null check.
    std::erase_if(canvases_, [](const Handle<Canvas>& h) { return !h; });
    const Vector2 screen = ScreenSize();
    for (const Handle<Canvas>& handle : canvases_) {
        Canvas* canvas = handle.Get();
        // Nested canvases follow their parents, and world canvases keep the size and place they
        // were given.
        if (!canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas() ||
            canvas->GetRenderMode() == RenderMode::WorldSpace) {
            continue;
        }
        const CanvasScaler* scaler = canvas->GetComponent<CanvasScaler>();
        const float scale = scaler != nullptr ? scaler->ComputeScale(screen.x, screen.y) : canvas->scaleFactor_;
        canvas->SetScaleFactor(scale);
        RectTransform* rect = canvas->GetRectTransform();
        rect->SetAnchorMin(Vector2::Zero());
        rect->SetAnchorMax(Vector2::Zero());
        rect->SetPivot(Vector2(0.5f, 0.5f));
        // Size and scale cancel out, so the canvas covers the screen exactly: at 1920x1080 with a
        // factor of 1.5 it measures 1280x720 units, is scaled by 1.5 and is centred on (960, 540).
        rect->SetSizeDelta(screen / canvas->scaleFactor_);
        rect->SetAnchoredPosition(screen * 0.5f);
        Transform* t = canvas->GetTransform();
        const Vector3 wanted(canvas->scaleFactor_, canvas->scaleFactor_, 1.0f);
        const Vector3 current = t->LocalScale();
        // The scale is written only when it differs, so a steady canvas does not touch its
        // transform each frame.
        if (current.x != wanted.x || current.y != wanted.y || current.z != wanted.z) {
            t->SetLocalScale(wanted);
        }
    }
    // Runs last, as the controllers arrange children inside the canvas sizes set above.
    LayoutRebuilder::Run(layouts_);
}

// Visits the graphics under a draw root depth first, a parent before its children and siblings in
// order. Alpha, raycast blocking and clip travel down in a State passed by value, so what one
// branch changes never reaches its siblings.
void UiSystem::Walk(Canvas& root, const std::function<void(Graphic&, Canvas&, float, bool, const Rect*)>& visit)
{
    struct State {
        float alpha;
        bool raycast;
        bool clipped;
        Rect clip;
    };
    State start{1.0f, true, false, Rect()};
    // A draw root may sit inside another hierarchy; the groups above it still fade it and block
    // its raycasts. The clip starts out empty, so masks above it do not apply.
    if (const Transform* parent = root.GetTransform()->Parent()) {
        start.alpha = CanvasGroup::EffectiveAlpha(*parent);
        start.raycast = CanvasGroup::AllowsRaycasts(*parent);
    }
    const float scale = root.ScaleFactor();
    const auto walk = [&](const auto& self, const Transform& t, State s, bool isRoot) -> void {
        const SceneObject* object = t.GetSceneObject();
        // An inactive object ends the walk for its whole subtree.
        if (!object->ActiveInHierarchy()) {
            return;
        }
        Graphic* graphic = nullptr;
        const RectTransform* rect = RectTransform::Of(*object);
        static const std::vector<UiElement*> kNone;
        // An object without a RectTransform contributes no elements, but its children are still
        // walked.
        const std::vector<UiElement*>& elements = rect != nullptr ? rect->Parts().elements : kNone;
        for (UiElement* element : elements) {
            if (!element->Enabled() || element->IsPendingDestroy()) {
                continue;
            }
            switch (element->ElementKind()) {
            case UiElement::Kind::Canvas:
                // The whole subtree is left out here, because that canvas is walked as a draw root
                // of its own. Without the isRoot test such a canvas would stop its own walk at
                // once.
                if (!isRoot && static_cast<Canvas*>(element)->OverrideSorting()) {
                    return; // draws in its own place
                }
                break;
            case UiElement::Kind::Group: {
                const auto* group = static_cast<const CanvasGroup*>(element);
                // Alphas multiply down the tree: a 0.5 group inside a 0.5 group shows at 0.25, or
                // at 0.5 when it ignores its parents.
                s.alpha = group->ignoreParentGroups ? group->alpha : s.alpha * group->alpha;
                s.raycast = group->ignoreParentGroups ? group->blocksRaycasts : s.raycast && group->blocksRaycasts;
                break;
            }
            case UiElement::Kind::Mask: {
                const Rect r = static_cast<const RectMask2D*>(element)->WorldClipRect();
                if (s.clipped) {
                    // Nested masks intersect. Disjoint ones give an empty rectangle instead of a
                    // negative one: 0..10 against 20..30 becomes 20..20.
                    const float xmin = std::max(r.XMin(), s.clip.XMin()), ymin = std::max(r.YMin(), s.clip.YMin());
                    const float xmax = std::min(r.XMax(), s.clip.XMax()), ymax = std::min(r.YMax(), s.clip.YMax());
                    s.clip = Rect::MinMaxRect(xmin, ymin, std::max(xmin, xmax), std::max(ymin, ymax));
                } else {
                    s.clip = r;
                    s.clipped = true;
                }
                break;
            }
            case UiElement::Kind::Graphic:
                if (graphic == nullptr) {
                    graphic = static_cast<Graphic*>(element);
                }
                break;
            }
        }
        // Visited after all elements were read, so a group or mask on the same object affects its
        // graphic whatever their order.
        if (graphic != nullptr) {
            // Must come before the visit, since the mesh built there may depend on the scale, as
            // text does. The clip pointer refers to a local and is valid only during the call.
            graphic->SetCanvasScale(scale);
            visit(*graphic, root, s.alpha, s.raycast, s.clipped ? &s.clip : nullptr);
        }
        for (const Transform* child : t.Children()) {
            self(self, *child, s, false);
        }
    };
    walk(walk, *root.GetTransform(), start, true);
}

void UiSystem::PrepareHidden()
{
    // A canvas's hidden widgets (buttons shown later, panels opened in play) get their parts, meshes and textures
    // when the canvas is first drawn, so that showing one builds nothing; a shown widget whose rectangle or text
    // changed meanwhile is built again at its show, in the room made here.
    for (const Handle<Canvas>& handle : unprepared_) {
        Canvas* canvas = handle.Get();
        if (canvas == nullptr || !canvas->IsActiveAndEnabled() ||
            canvas->RootCanvas()->GetRenderMode() == RenderMode::WorldSpace) {
            continue;
        }
        const float scale = canvas->ScaleFactor();
        const auto prepare = [scale](const auto& self, const Transform& t, bool hidden) -> void {
            const SceneObject* object = t.GetSceneObject();
            // One inactive ancestor below the canvas hides everything under it. Visible graphics
            // are left out because the draw builds them anyway.
            hidden = hidden || !object->ActiveSelf();
            const RectTransform* rect = RectTransform::Of(*object);
            if (hidden && rect != nullptr) {
                for (UiElement* element : rect->Parts().elements) {
                    if (element->ElementKind() != UiElement::Kind::Graphic || !element->Enabled()) {
                        continue;
                    }
                    // The walk draws an object's first graphic only.
                    auto* graphic = static_cast<Graphic*>(element);
                    graphic->SetCanvasScale(scale);
                    // Called only for its effect of building the mesh; the result is not needed
                    // here.
                    graphic->WorldMesh();
                    if (const Texture* texture = graphic->MainTexture()) {
                        (void)texture->GpuId();
                    }
                    break;
                }
            }
            for (const Transform* child : t.Children()) {
                self(self, *child, hidden);
            }
        };
        prepare(prepare, *canvas->GetTransform(), false);
    }
    // Skipped canvases leave the list too, so a registration gets one pass at most.
    unprepared_.clear();
}

void UiSystem::VisitGraphics(const std::function<void(Graphic&, Canvas&, float, bool, const Rect*)>& visit)
{
    // Sorted on each visit, so enabling a canvas or changing its order takes effect in the next
    // raycast or draw.
    SortCanvases();
    for (Canvas* canvas : drawOrder_) {
        Walk(*canvas, visit);
    }
}

void UiSystem::Raycast(const Vector2& screenPoint, std::vector<RaycastResult>& out)
{
    out.clear();
    int depth = 0;
    VisitGraphics([&](Graphic& graphic, Canvas& canvas, float, bool raycastable, const Rect* clip) {
        // Counted for every graphic visited, including those that cannot be hit, so the depth is
        // the place in the drawing order.
        const int d = depth++;
        if (!raycastable || !graphic.RaycastTarget()) {
            return;
        }
        const Camera* camera = canvas.EventCamera();
        // The clip rectangle can be compared with a screen point only when no camera lies between
        // them; otherwise the graphic's own test decides.
        if (clip != nullptr && camera == nullptr && !clip->Contains(screenPoint) &&
            !(screenPoint.x == clip->XMax() || screenPoint.y == clip->YMax())) {
            return;
        }
        if (!graphic.Raycast(screenPoint, camera)) {
            return;
        }
        RaycastResult hit;
        hit.object = graphic.GetSceneObject();
        hit.graphic = &graphic;
        hit.sortingOrder = canvas.EffectiveSortingOrder();
        hit.depth = d;
        hit.screenPosition = screenPoint;
        out.push_back(hit);
    });
    // Drawn later means on top.
    std::reverse(out.begin(), out.end());
}

// Rebuilds the batches from scratch and draws them to the target. Without a device the quads and
// statistics are still gathered, but nothing is drawn.
void UiSystem::Submit(GpuTargetId target, int width, int height)
{
    vertices_.clear();
    indices_.clear();
    runs_.clear();
    shared_ = nullptr;
    stats_ = UiDrawStats{};
    // Waits for a device, as the preparation also creates textures; until then the canvases stay
    // in the list.
    if (!unprepared_.empty() && GpuContext::Device() != nullptr) {
        PrepareHidden();
    }
    VisitGraphics([&](Graphic& graphic, Canvas& canvas, float alpha, bool, const Rect* clip) {
        // World canvases are not drawn yet: their coordinates are not pixels.
        if (alpha <= 0.0f || canvas.RootCanvas()->GetRenderMode() == RenderMode::WorldSpace) {
            return;
        }
        // The difference in build counts tells whether WorldMesh really rebuilt or returned its
        // stored mesh.
        const int before = graphic.BuildCount();
        const std::vector<UiVertex>& mesh = graphic.WorldMesh();
        stats_.meshBuilds += graphic.BuildCount() - before;
        ++stats_.graphics;
        if (mesh.empty()) {
            return;
        }
        const Texture* texture = graphic.MainTexture();
        Vector2 white;
        // Remembers the latest texture this frame that has a white texel to offer.
        if (texture != nullptr && graphic.WhiteTexel(white)) {
            shared_ = texture;
            sharedUv_ = white;
        }
        // Plain quads right after text join its batch, sampling the atlas's white texel.
        const bool joinText = texture == nullptr && !runs_.empty() && runs_.back().texture == shared_ && shared_ != nullptr;
        // Joining happens only directly after a run with that texture, so the drawing order stays
        // intact. Text, a plain panel and more text from the same atlas take one draw call instead
        // of three.
        if (joinText) {
            texture = shared_;
        }
        for (std::size_t q = 0; q + 3 < mesh.size(); q += 4) {
            // Works on a copy, because the mesh belongs to the graphic and is reused in later
            // frames.
            UiVertex v[4] = {mesh[q], mesh[q + 1], mesh[q + 2], mesh[q + 3]};
            if (joinText) {
                for (UiVertex& corner : v) {
                    corner.uv = sharedUv_;
                }
            }
            if (clip != nullptr) {
                const float xmin = std::min({v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x});
                const float xmax = std::max({v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x});
                const float ymin = std::min({v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y});
                const float ymax = std::max({v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y});
                if (!Overlaps(*clip, xmin, ymin, xmax, ymax)) {
                    continue;
                }
                // Corners run round the quad, so v[0] and v[2] are opposite. Only upright quads
                // with a real area are cut, which also keeps the divisions below away from zero; a
                // rotated quad that overlaps the clip is drawn whole.
                const bool axisAligned = v[0].position.x == v[1].position.x && v[1].position.y == v[2].position.y &&
                                         v[2].position.x == v[3].position.x && v[3].position.y == v[0].position.y;
                if (axisAligned && xmax > xmin && ymax > ymin) {
                    // Cut the quad to the clip rectangle, moving the uvs with the edges.
                    const float cx0 = std::max(xmin, clip->XMin()), cx1 = std::min(xmax, clip->XMax());
                    const float cy0 = std::max(ymin, clip->YMin()), cy1 = std::min(ymax, clip->YMax());
                    const Vector2 uv0 = v[0].uv, uv2 = v[2].uv;
                    // Linear along the edge: a quad from 0 to 100 with u from 0 to 1, cut at 25,
                    // starts at u 0.25.
                    const auto lerpU = [&](float x) { return uv0.x + (uv2.x - uv0.x) * (x - v[0].position.x) / (v[2].position.x - v[0].position.x); };
                    const auto lerpV = [&](float y) { return uv0.y + (uv2.y - uv0.y) * (y - v[0].position.y) / (v[2].position.y - v[0].position.y); };
                    // A mirrored quad has v[0] on the right or at the top, so each corner takes
                    // the cut edge on its own side and the mirroring survives.
                    const float x0 = v[0].position.x < v[2].position.x ? cx0 : cx1;
                    const float x1 = v[0].position.x < v[2].position.x ? cx1 : cx0;
                    const float y0 = v[0].position.y < v[2].position.y ? cy0 : cy1;
                    const float y1 = v[0].position.y < v[2].position.y ? cy1 : cy0;
                    v[0].position = {x0, y0};
                    v[1].position = {x0, y1};
                    v[2].position = {x1, y1};
                    v[3].position = {x1, y0};
                    v[0].uv = {lerpU(x0), lerpV(y0)};
                    v[1].uv = {lerpU(x0), lerpV(y1)};
                    v[2].uv = {lerpU(x1), lerpV(y1)};
                    v[3].uv = {lerpU(x1), lerpV(y0)};
                }
            }
            // The device culls counter-clockwise faces: mirrored quads are turned round.
            float area = 0.0f;
            // Shoelace sum, twice the signed area. With y upwards it is positive for a
            // counter-clockwise quad: the unit square (0,0), (1,0), (1,1), (0,1) gives 2. Swapping
            // v[1] and v[3] reverses the direction and keeps the diagonal.
            for (int i = 0; i < 4; ++i) {
                const Vector2& a = v[i].position;
                const Vector2& b = v[(i + 1) % 4].position;
                area += a.x * b.y - b.x * a.y;
            }
            if (area > 0.0f) {
                std::swap(v[1], v[3]);
            }
            const auto base = static_cast<std::uint32_t>(vertices_.size());
            for (const UiVertex& u : v) {
                const Color c = u.color;
                // The group alpha goes into the vertex colour, so graphics with different fades
                // can share a run.
                vertices_.push_back({u.position.x, u.position.y, 0, 0, 0, -1, u.uv.x, u.uv.y, c.r, c.g, c.b, c.a * alpha});
            }
            const auto first = static_cast<std::uint32_t>(indices_.size());
            // Two triangles sharing the diagonal from the first to the third corner; base 4 gives
            // 4, 5, 6 and 4, 6, 7.
            indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            // Only the last run can grow. Looking further back for the same texture would draw
            // this quad below graphics it must cover.
            if (!runs_.empty() && runs_.back().texture == texture) {
                runs_.back().count += 6;
            } else {
                runs_.push_back({texture, first, 6});
            }
            ++stats_.quads;
        }
    });
    stats_.canvases = static_cast<int>(drawOrder_.size());

    IRenderDevice* device = GpuContext::Device();
    if (device == nullptr || runs_.empty() || width <= 0 || height <= 0) {
        return;
    }
    // The epoch is tested before UpdateMesh, so an id from an earlier device never reaches the new
    // one. When the update is refused a new mesh is made.
    if (mesh_ == 0 || meshEpoch_ != GpuContext::Epoch() || !device->UpdateMesh(mesh_, vertices_, indices_)) {
        mesh_ = device->CreateMesh(vertices_, indices_);
        meshEpoch_ = GpuContext::Epoch();
    }
    device->BeginPass(ScreenPixelPass(target, width, height));
    for (const Run& run : runs_) {
        GpuDrawItem item;
        item.mesh = mesh_;
        item.firstIndex = run.first;
        item.indexCount = run.count;
        item.texture = run.texture != nullptr ? run.texture->GpuId() : 0;
        item.lit = false;
        // Without a depth test the order of the runs alone decides what covers what.
        item.depthTest = false;
        item.blend = GpuBlend::Alpha;
        device->Draw(item);
        ++stats_.drawCalls;
    }
    device->EndPass();
}

void UiSystem::DrawOverlay(SpriteBatch&, int width, int height)
{
    // Laid out again so that changes made since the frame began show in this picture.
    UpdateLayout();
    Submit(0, width, height);
}

bool UiSystem::Draw(GpuTargetId target, int width, int height)
{
    UpdateLayout();
    Submit(target, width, height);
    // Tells whether there was a device to draw with, not whether anything was visible.
    return GpuContext::Device() != nullptr;
}

void UiSystem::OnFrameBegin(Engine& engine)
{
    AttachOverlay();
    // Comes before the events, so pointers are tested against this frame's rectangles.
    UpdateLayout();
    const InputSystem* input = InputSystem::Current();
    if (input != nullptr) {
        // Unscaled time keeps the UI responding while the game is slowed or paused.
        events_.Process(input->State().Touches(), engine.Clock().UnscaledTime());
        events_.ProcessScroll(input->State().MousePosition(), input->State().MouseScrollDelta());
    }
}

} // namespace engine
