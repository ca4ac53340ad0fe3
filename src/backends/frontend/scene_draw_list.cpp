/*
 * Turns the node trees of the current scene and the persistent root into one flat list of draw
 * items in screen pixels, from back to front. Build sets up the camera and the mask, then walks
 * the trees: plain nodes become world items, and each canvas it meets starts a batch of its own,
 * walked in canvas units. Transforms, opacity and clips pass from parent to child by value in a
 * context. World items are then sorted by their order and the canvases follow them, batch by
 * batch. A shared sequence counter records the order in which things were met.
 */
#include "backends/frontend/scene_draw_list.h"

#include "core/canvas.h"
#include "core/engine.h"
#include "core/node.h"
#include "core/rect_layout.h"
#include "core/scene_manager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tessel::Platform::Frontend {

namespace {

// Sparks of one effect's burst, and on the interface their picture, size and reach.
constexpr int BURST_SPARKS = 8;
constexpr std::string_view SPARK_SPRITE = "Game/GirlSparkles";
constexpr float CANVAS_SPARK = 56.0f;        // canvas units
constexpr float CANVAS_BURST_REACH = 160.0f; // canvas units

int RoundedPixels(float value) {
    return std::max(1, static_cast<int>(std::lround(value)));
}

// A picture shown within a pixel of its raster's size is drawn at exactly that size on whole
// pixels: it is copied as rasterised instead of resampled, which is sharper and, on a processor,
// several times cheaper.
void SnapToRaster(ScreenRect& destination, double angle, int pixelWidth, int pixelHeight) {
    const auto width = static_cast<float>(pixelWidth);
    const auto height = static_cast<float>(pixelHeight);
    // A turned picture, or one a whole pixel or more off its raster, keeps its rectangle.
    // Otherwise the raster is centred on it and rounded: x 10.3 and width 49.6 with a raster 50
    // wide become x 10 and width 50.
    if (angle != 0.0 || std::abs(destination.w - width) >= 1.0f ||
        std::abs(destination.h - height) >= 1.0f) {
        return;
    }
    destination = {std::round(destination.x + (destination.w - width) / 2.0f),
                   std::round(destination.y + (destination.h - height) / 2.0f), width, height};
}

// The whole pixels that a rectangle from (left, top) to (right, bottom) touches.
PixelBox PixelsCovering(float left, float top, float right, float bottom) {
    // Left and top round down and right and bottom round up, so 10.2 to 19.5 becomes x 10 and
    // width 10. A plain cast would round negative edges towards zero and lose a pixel.
    const int x = static_cast<int>(std::floor(left));
    const int y = static_cast<int>(std::floor(top));
    return {x, y, static_cast<int>(std::ceil(right)) - x, static_cast<int>(std::ceil(bottom)) - y};
}

// No box in `a` means no clipping so far, so `b` stands alone. Boxes that do not meet must give an
// empty box and not none, since none would show everything. Spans of 0 to 100 and 80 to 130 leave
// x 80 and width 20.
std::optional<PixelBox> Intersect(const std::optional<PixelBox>& a, const PixelBox& b) {
    if (!a) {
        return b;
    }
    const int left = std::max(a->x, b.x);
    const int top = std::max(a->y, b.y);
    const int right = std::min(a->x + a->w, b.x + b.w);
    const int bottom = std::min(a->y + a->h, b.y + b.h);
    if (right <= left || bottom <= top) {
        return PixelBox{0, 0, 0, 0};
    }
    return PixelBox{left, top, right - left, bottom - top};
}

bool HasParticles(const Core::Node& node) {
    return node.Find<Core::ParticleSystem>() != nullptr;
}

} // namespace

SceneDrawList::SceneDrawList(LookAnimator& looks, std::function<bool(std::string_view)> hasArt)
    : looks_(looks), hasArt_(std::move(hasArt)) {}

// Opacity scales the alpha only; red, green and blue are not multiplied by it. Clamping comes
// before the conversion, so a value above 1 stays at 255 instead of wrapping round in eight bits.
// A channel of 0.5 gives 128.
Rgba SceneDrawList::ColorOf(const Core::Color& color, float opacity) {
    auto channel = [](float value) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a * opacity)};
}

// The camera's position falls on the middle of the screen, and y is flipped because the world's
// points up and the screen's down. With 108 pixels to a unit on a screen 1080 high, a point one
// unit above the camera lands at y 432.
void SceneDrawList::WorldToScreen(float x, float y, float& screenX, float& screenY) const {
    screenX = (x - camera_.x) * pixelsPerUnit_ + 0.5f * screenWidth_;
    screenY = 0.5f * screenHeight_ - (y - camera_.y) * pixelsPerUnit_;
}

// Canvas coordinates start at the lower left corner of the screen. At scale 0.5 on a screen 1080
// high, canvas y 100 becomes screen y 1030.
void SceneDrawList::CanvasToScreen(float x, float y, float scale, float& screenX,
                                   float& screenY) const {
    screenX = x * scale;
    screenY = screenHeight_ - y * scale;
}

// Holds text that no node owns for as long as the frame's items may refer to it. The views end
// when the next Build clears the store.
std::string_view SceneDrawList::Keep(std::string text) {
    return kept_.emplace_back(std::move(text));
}

const std::vector<DrawItem>& SceneDrawList::Build(Core::Engine& engine,
                                                  Core::SceneManager& scenes) {
    screenWidth_ = static_cast<float>(engine.screen.width);
    screenHeight_ = static_cast<float>(engine.screen.height);
    // The orthographic size is half the height that the camera sees: size 5 on a screen 1080 high
    // gives 108 pixels to a unit. The lower bound keeps a size of zero from dividing by zero.
    const float size = std::max(engine.mainCamera.orthographicSize, 1e-3f);
    pixelsPerUnit_ = screenHeight_ / (2.0f * size);
    camera_ = engine.mainCamera.position;
    worldClip_.reset();
    if (worldMask_) {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        // The mask's upper edge is y plus height in the world, but the smaller y on the screen, so
        // the corners are passed as upper left and lower right.
        WorldToScreen(worldMask_->x, worldMask_->y + worldMask_->height, left, top);
        WorldToScreen(worldMask_->x + worldMask_->width, worldMask_->y, right, bottom);
        worldClip_ = PixelsCovering(left, top, right, bottom);
    }
    // Needs the screen size and the mask's clip from above, and must come before the walk, which
    // reads the boxes it makes.
    OutsideTheMask();

    world_.clear();
    canvases_.clear();
    kept_.clear();
    sequence_ = 0;
    // Every visit has to fall between BeginFrame and EndFrame: the walk marks the nodes it shows,
    // and EndFrame forgets the animations and bursts of those left unmarked.
    looks_.BeginFrame();
    for (Core::Node* root : {scenes.CurrentSceneRoot(), &scenes.PersistentRoot()}) {
        if (root) {
            VisitWorld(*root, WorldContext{});
        }
    }
    // Pieces taken off the board go on showing for a moment, over what took their place.
    for (const LookAnimator::GhostLook& ghost : looks_.Ghosts()) {
        AddGhost(ghost);
    }
    looks_.EndFrame();

    // The sort must be stable: among equal orders the walk's order stands, with children over
    // their parents, and the ghosts, added last, lie over the sprites.
    std::stable_sort(world_.begin(), world_.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; });
    frame_.assign(world_.begin(), world_.end());
    // Canvases that are not overlays come first, then the overlays; within each group the sorting
    // order decides, then which was met first. An overlay of order 0 thus still covers another
    // canvas of order 10.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const CanvasBatch& a, const CanvasBatch& b) {
                         const bool aOverlay =
                             a.canvas->renderMode == Core::CanvasRenderMode::ScreenSpaceOverlay;
                         const bool bOverlay =
                             b.canvas->renderMode == Core::CanvasRenderMode::ScreenSpaceOverlay;
                         if (aOverlay != bOverlay) {
                             return bOverlay;
                         }
                         if (a.canvas->sortingOrder != b.canvas->sortingOrder) {
                             return a.canvas->sortingOrder < b.canvas->sortingOrder;
                         }
                         return a.sequence < b.sequence;
                     });
    // Batches are appended whole, so the elements of two canvases never mix. Inside a batch the
    // items keep the order of the walk.
    for (const CanvasBatch& batch : canvases_) {
        frame_.insert(frame_.end(), batch.items.begin(), batch.items.end());
    }
    return frame_;
}

// The common gate of both walks. None tells the caller to leave the node and its subtree alone,
// either because the node is not live or because StartCanvas has already walked it as a canvas.
std::optional<Look> SceneDrawList::Enter(Core::Node& node) {
    if (!node.IsLiveSelf()) {
        return std::nullopt;
    }
    if (auto* canvas = node.Find<Core::Canvas>()) {
        StartCanvas(node, *canvas);
        return std::nullopt;
    }
    // Marking comes before reading the look: it is what starts the opening of a pop-up shown for
    // the first time. The other way round, the pop-up would appear at full size for one frame
    // before growing in.
    looks_.MarkShown(node);
    return looks_.LookOf(node);
}

void SceneDrawList::VisitWorld(Core::Node& node, const WorldContext& parent) {
    const std::optional<Look> entered = Enter(node);
    if (!entered) {
        return;
    }
    const Look& look = *entered;
    WorldContext context;
    context.transform = parent.transform * LocalTransform(node, look);
    context.opacity = parent.opacity * look.opacity;
    if (!node.sprite.name.empty()) {
        // A sprite on a node with particles is the picture of its burst, so it is drawn only while
        // the burst lasts and never as a standing sprite.
        if (HasParticles(node)) {
            if (const double age = looks_.BurstAge(node); age >= 0.0) {
                AddBurst(node, context.transform, context.opacity, age);
            }
        } else {
            AddWorldSprite(node, context.transform, context.opacity);
        }
    }
    for (const auto& child : node.Children()) {
        VisitWorld(*child, context);
    }
}

SceneDrawList::Placed SceneDrawList::Place(std::string_view sprite, float width, float height,
                                           float x, float y) const {
    Placed placed;
    placed.sprite = sprite;
    // The raster size leaves out the transform's scale, so a piece that pulses or squashes keeps
    // asking for the same raster. AddPlaced applies the scale to the destination alone.
    placed.width = width * pixelsPerUnit_;
    placed.height = height * pixelsPerUnit_;
    placed.pixelWidth = RoundedPixels(placed.width);
    placed.pixelHeight = RoundedPixels(placed.height);
    WorldToScreen(x, y, placed.centreX, placed.centreY);
    return placed;
}

// Takes only the centre from the transform, as the point where the node's origin lands. Scale and
// turn are left to the caller.
SceneDrawList::Placed SceneDrawList::Place(const Core::Node& node, const Affine& transform) const {
    float x = 0.0f;
    float y = 0.0f;
    transform.Map(0.0f, 0.0f, x, y);
    return Place(node.sprite.name, node.sprite.width, node.sprite.height, x, y);
}

void SceneDrawList::AddPlaced(const Placed& placed, float scaleX, float scaleY, float rotation,
                              Rgba color, Core::MaskInteraction mask, int order) {
    const float width = placed.width * scaleX;
    const float height = placed.height * scaleY;
    DrawItem item;
    item.name = placed.sprite;
    item.pixelWidth = placed.pixelWidth;
    item.pixelHeight = placed.pixelHeight;
    item.destination = {placed.centreX - width / 2.0f, placed.centreY - height / 2.0f, width,
                        height};
    // World turns run counter-clockwise with y pointing up; the item's angle has the opposite
    // sign.
    item.angle = -rotation;
    SnapToRaster(item.destination, item.angle, placed.pixelWidth, placed.pixelHeight);
    item.color = color;
    // When no mask is set the clip stays empty, and the sprite is drawn whole.
    if (mask == Core::MaskInteraction::VisibleInside) {
        item.clip = worldClip_;
    }
    item.order = order;
    item.sequence = sequence_++;
    if (mask != Core::MaskInteraction::VisibleOutside || !worldClip_) {
        world_.push_back(item);
        return;
    }
    // A sprite visible outside the mask is drawn once for each box beside it or open within it,
    // under one sequence number. Boxes that overlapped would blend a translucent sprite twice, so
    // openings need to lie inside the mask and apart from each other.
    for (const PixelBox& clip : outsideClips_) {
        item.clip = clip;
        world_.push_back(item);
    }
}

void SceneDrawList::OutsideTheMask() {
    outsideClips_.clear();
    if (!worldClip_) {
        return;
    }
    // The screen beside the mask, in four bands around it, then each opening in it.
    const PixelBox& mask = *worldClip_;
    const int width = static_cast<int>(screenWidth_);
    const int height = static_cast<int>(screenHeight_);
    // On a screen of 800 by 600, a mask at (100, 50) sized 600 by 400 leaves 50 rows above it, 150
    // below, and 100 columns on either side. The side bands span only the mask's rows, so no two
    // bands overlap.
    const PixelBox around[] = {{0, 0, width, mask.y},
                               {0, mask.y + mask.h, width, height - mask.y - mask.h},
                               {0, mask.y, mask.x, mask.h},
                               {mask.x + mask.w, mask.y, width - mask.x - mask.w, mask.h}};
    for (const PixelBox& band : around) {
        // A mask that reaches or passes an edge of the screen leaves a band of zero or negative
        // size there, which is dropped.
        if (band.w > 0 && band.h > 0) {
            outsideClips_.push_back(band);
        }
    }
    for (const Core::Rect& opening : worldOpenings_) {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        WorldToScreen(opening.x, opening.y + opening.height, left, top);
        WorldToScreen(opening.x + opening.width, opening.y, right, bottom);
        // Rounded inwards, so that the sprite never shows over a neighbouring cell.
        const int x = static_cast<int>(std::ceil(left));
        const int y = static_cast<int>(std::ceil(top));
        // An opening from 10.2 to 19.8 becomes x 11 and width 8. One too narrow to hold a whole
        // pixel comes out at zero or less and is skipped.
        const PixelBox clip{x, y, static_cast<int>(std::floor(right)) - x,
                            static_cast<int>(std::floor(bottom)) - y};
        if (clip.w > 0 && clip.h > 0) {
            outsideClips_.push_back(clip);
        }
    }
}

bool SceneDrawList::OffScreen(const DrawItem& item) const {
    // A turned picture reaches beyond its upright rectangle, by at most half its diagonal.
    const ScreenRect& d = item.destination;
    // A picture of 60 by 80 has a diagonal of 100, so at whatever angle it stays within 50 of its
    // centre. The test may keep a turned picture that just misses the screen, but does not drop
    // one that shows.
    const float reach = item.angle == 0.0 ? 0.0f : 0.5f * std::hypot(d.w, d.h);
    const float cx = d.x + d.w / 2.0f;
    const float cy = d.y + d.h / 2.0f;
    const float halfWidth = std::max(d.w / 2.0f, reach);
    const float halfHeight = std::max(d.h / 2.0f, reach);
    float left = 0.0f;
    float top = 0.0f;
    float right = screenWidth_;
    float bottom = screenHeight_;
    if (item.clip) {
        left = std::max(left, static_cast<float>(item.clip->x));
        top = std::max(top, static_cast<float>(item.clip->y));
        right = std::min(right, static_cast<float>(item.clip->x + item.clip->w));
        bottom = std::min(bottom, static_cast<float>(item.clip->y + item.clip->h));
    }
    return cx + halfWidth <= left || cx - halfWidth >= right || cy + halfHeight <= top ||
           cy - halfHeight >= bottom;
}

void SceneDrawList::AddWorldSprite(const Core::Node& node, const Affine& transform, float opacity) {
    AddPlaced(Place(node, transform), transform.ScaleX(), transform.ScaleY(), transform.Rotation(),
              ColorOf(node.color, opacity), node.maskInteraction, node.sortingOrder);
}

void SceneDrawList::AddGhost(const LookAnimator::GhostLook& look) {
    // The look's opacity already includes the one recorded in the ghost, so that one is not
    // multiplied in again. The position is in world units, so a ghost stays in its place when the
    // camera moves.
    const LookAnimator::Ghost& ghost = look.ghost;
    // The ghost goes when the frame ends; its picture's name stays with the frame.
    AddPlaced(Place(Keep(ghost.sprite), ghost.width, ghost.height, ghost.x, ghost.y),
              ghost.scaleX * look.scale, ghost.scaleY * look.scale, ghost.rotation,
              ColorOf(ghost.color, look.opacity), ghost.maskInteraction, ghost.sortingOrder);
}

void SceneDrawList::AddBurst(const Core::Node& node, const Affine& transform, float opacity,
                             double age) {
    // The effect's picture swells and fades where it started, and small copies fly outwards.
    const auto t = static_cast<float>(age / LookAnimator::BURST_TIME);
    const Placed placed = Place(node, transform);
    const float width = placed.width * transform.ScaleX();
    const float height = placed.height * transform.ScaleY();
    // Each copy is drawn from a raster of its own size, which changes in a few steps: a picture
    // drawn at a size it was not rasterised at costs a software renderer several times more.
    // Nor do the copies spin, since every turned draw is a turned copy made for it.
    auto add = [&](float cx, float cy, float size, float fade) {
        const int pixelWidth = RoundedPixels(width * size);
        const int pixelHeight = RoundedPixels(height * size);
        DrawItem item;
        item.name = node.sprite.name;
        item.pixelWidth = pixelWidth;
        item.pixelHeight = pixelHeight;
        // Rounding the corner puts the copy on whole pixels at exactly its raster's size, so it
        // needs no resampling.
        item.destination = {std::round(cx - static_cast<float>(pixelWidth) / 2.0f),
                            std::round(cy - static_cast<float>(pixelHeight) / 2.0f),
                            static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)};
        item.color = ColorOf(node.color, opacity * fade);
        item.order = node.sortingOrder;
        item.sequence = sequence_++;
        world_.push_back(item);
    };
    // The picture swells in four steps where it started; the sparks shrink in two.
    add(placed.centreX, placed.centreY, 0.8f + 0.2f * std::min(std::floor(4.0f * t), 3.0f),
        1.0f - t);
    // The sparks are a quarter of the picture's size in the first half of the burst and 0.1875 of
    // it in the second. The minimum keeps the last moment, when t is 1, from making a further
    // step.
    const float spark = 0.25f * (1.0f - 0.25f * std::min(std::floor(2.0f * t), 1.0f));
    // The sparks start 0.3 of the picture's width from the centre and end 1.2 widths away.
    const float reach = width * (0.3f + 0.9f * t);
    for (int i = 0; i < BURST_SPARKS; ++i) {
        const float direction = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) /
                                static_cast<float>(BURST_SPARKS);
        add(placed.centreX + reach * std::cos(direction),
            placed.centreY + reach * std::sin(direction), spark, 1.0f - t);
    }
}

void SceneDrawList::StartCanvas(Core::Node& node, Core::Canvas& canvas) {
    // Layout runs first, before the scale factor and the rectangles are read.
    canvas.UpdateLayout();
    CanvasBatch batch;
    batch.canvas = &canvas;
    batch.sequence = sequence_++;
    canvases_.push_back(std::move(batch));
    // The context starts afresh, so a canvas nested in another takes over none of its transform,
    // opacity or clip.
    CanvasContext context;
    context.scale = canvas.ScaleFactor();
    // The batch is held by index, not by reference: a canvas nested further down adds to the list
    // during the walk, which can move the batches.
    context.batch = canvases_.size() - 1;
    // The canvas's own node is laid out over the whole canvas and holds no transform of its own.
    looks_.MarkShown(node);
    if (node.Find<Core::Graphic>()) {
        AddCanvasGraphic(node, context);
    }
    for (const auto& child : node.Children()) {
        VisitCanvas(*child, context);
    }
}

void SceneDrawList::VisitCanvas(Core::Node& node, const CanvasContext& parent) {
    const std::optional<Look> entered = Enter(node);
    if (!entered) {
        return;
    }
    const Look& look = *entered;
    CanvasContext context = parent;
    // The element turns and scales about its pivot.
    const Core::Rect& rect = node.rect;
    Core::Vector2 pivot{0.5f, 0.5f};
    if (const auto* layout = node.Find<Core::RectLayout>()) {
        pivot = layout->pivot;
    }
    const float px = rect.x + pivot.x * rect.width;
    const float py = rect.y + pivot.y * rect.height;
    // Read from the right: the pivot moves to the origin, the element scales and turns, and the
    // pivot moves back. With the pivot at 200, a scale of 0.5 brings an element from 100 to 300
    // down to 150 to 250. Rectangles are already in the canvas's coordinates, so no position is
    // added for the parent.
    context.transform =
        parent.transform * Affine::Translation(px, py) *
        Affine::ScaleRotate(node.localScale.x * look.scaleX, node.localScale.y * look.scaleY,
                            node.localRotation + look.rotation) *
        Affine::Translation(-px, -py);
    context.opacity = parent.opacity * look.opacity;
    if (node.Find<Core::Graphic>()) {
        AddCanvasGraphic(node, context);
    }
    if (node.Find<Core::ParticleSystem>()) {
        if (const double age = looks_.BurstAge(node); age >= 0.0) {
            AddCanvasBurst(node, context, age);
        }
    }
    // The clip narrows only after the node's own picture and burst were added, so a mask cuts its
    // children and not itself.
    if (node.isMask) {
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
        context.transform.Map(rect.x, rect.y, x0, y0);
        context.transform.Map(rect.x + rect.width, rect.y + rect.height, x1, y1);
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        // Minimum and maximum put the corners back in order if a negative scale swapped them; the
        // larger canvas y is the upper edge on the screen. Intersecting with the inherited clip
        // means that a nested mask can only narrow it.
        CanvasToScreen(std::min(x0, x1), std::max(y0, y1), context.scale, left, top);
        CanvasToScreen(std::max(x0, x1), std::min(y0, y1), context.scale, right, bottom);
        context.clip = Intersect(context.clip, PixelsCovering(left, top, right, bottom));
    }
    for (const auto& child : node.Children()) {
        VisitCanvas(*child, context);
    }
}

void SceneDrawList::CanvasCentre(const Core::Node& node, const CanvasContext& context,
                                 float& screenX, float& screenY) const {
    const Core::Rect& rect = node.rect;
    float x = 0.0f;
    float y = 0.0f;
    // The centre goes through the whole transform because a turn or scale about another pivot
    // moves it. Callers then lay their rectangles out around this point.
    context.transform.Map(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f, x, y);
    CanvasToScreen(x, y, context.scale, screenX, screenY);
}

void SceneDrawList::AddCanvasBurst(const Core::Node& node, const CanvasContext& context,
                                   double age) {
    // Sparkles fly out from the element's centre and fade, tinted with its colour; like the
    // board's sparks, they do not spin.
    const auto t = static_cast<float>(age / LookAnimator::BURST_TIME);
    // The sparks shrink from 56 to 33.6 canvas units, but are all drawn from the one raster of the
    // starting size, so that the burst needs no new raster as it goes on.
    const float size = CANVAS_SPARK * context.scale * (1.0f - 0.4f * t);
    const int pixels = RoundedPixels(CANVAS_SPARK * context.scale);
    float centreX = 0.0f;
    float centreY = 0.0f;
    CanvasCentre(node, context, centreX, centreY);
    // The distance grows from 40 to 160 canvas units over the burst.
    const float reach = CANVAS_BURST_REACH * context.scale * (0.25f + 0.75f * t);
    for (int spark = 0; spark < BURST_SPARKS; ++spark) {
        const float direction = 2.0f * std::numbers::pi_v<float> * static_cast<float>(spark) /
                                static_cast<float>(BURST_SPARKS);
        DrawItem item;
        item.name = SPARK_SPRITE;
        item.pixelWidth = pixels;
        item.pixelHeight = pixels;
        item.destination = {centreX + reach * std::cos(direction) - size / 2.0f,
                            centreY + reach * std::sin(direction) - size / 2.0f, size, size};
        item.color = ColorOf(node.color, context.opacity * (1.0f - t));
        item.clip = context.clip;
        item.sequence = sequence_++;
        canvases_[context.batch].items.push_back(item);
    }
}

void SceneDrawList::AddCanvasGraphic(const Core::Node& node, const CanvasContext& context) {
    const Core::Rect& rect = node.rect;
    float centreX = 0.0f;
    float centreY = 0.0f;
    CanvasCentre(node, context, centreX, centreY);
    const float scaleX = context.transform.ScaleX();
    const float scaleY = context.transform.ScaleY();
    const float baseWidth = rect.width * context.scale;
    const float baseHeight = rect.height * context.scale;
    const float width = baseWidth * scaleX;
    const float height = baseHeight * scaleY;
    DrawItem item;
    item.destination = {centreX - width / 2.0f, centreY - height / 2.0f, width, height};
    item.angle = -context.transform.Rotation();
    item.color = ColorOf(node.color, context.opacity);
    item.clip = context.clip;
    item.sequence = sequence_++;
    // Leaves out what cannot be seen before any text is built or picture named. Only this item is
    // dropped; the node's children are still visited and judged by themselves.
    if (item.color.a == 0 || width <= 0.0f || height <= 0.0f || OffScreen(item)) {
        return;
    }
    if (const auto* text = node.Find<Core::Text>()) {
        if (text->obscured) {
            std::string shown;
            for (std::size_t i = 0; i < node.text.size(); ++i) {
                // One dot for each character, continuation bytes of UTF-8 not counted.
                if ((static_cast<unsigned char>(node.text[i]) & 0xC0) != 0x80) {
                    shown += "\xE2\x80\xA2";
                }
            }
            // The dots are built in a local string, which ends with this block, so the frame has
            // to keep them.
            item.name = Keep(std::move(shown));
        } else {
            item.name = node.text;
        }
        item.kind = DrawKind::Text;
        item.align = text->alignment;
        item.pixelWidth = RoundedPixels(width);
        // For text the pixel height is that of the font, not of the box: size 32 at a canvas scale
        // of 1.5 gives 48.
        item.pixelHeight = RoundedPixels(text->fontSize * context.scale * scaleY);
        item.caret = text->caretShown;
        canvases_[context.batch].items.push_back(item);
        return;
    }
    if (node.sprite.name.empty()) {
        // A box or a button gets the rounded panel; any other plain image is a rectangle.
        if (node.Find<Core::Animator>() && hasArt_(PANEL_SPRITE)) {
            item.kind = DrawKind::NineSlice;
            item.name = PANEL_SPRITE;
            item.pixelWidth = PANEL_PIXELS;
            item.pixelHeight = PANEL_PIXELS;
            // Limited to half of each side, so that opposite corners never overlap: a box 20
            // pixels wide has corners of at most 10.
            item.corner =
                std::min({PANEL_CORNER * context.scale * scaleX, width / 2.0f, height / 2.0f});
        } else {
            item.kind = DrawKind::Fill;
        }
    } else {
        item.name = node.sprite.name;
        // The raster follows the size before the looks and scales, so an animated button reuses
        // one raster. Once it is back within a pixel of that size, unturned, it snaps to the
        // raster again.
        item.pixelWidth = RoundedPixels(baseWidth);
        item.pixelHeight = RoundedPixels(baseHeight);
        SnapToRaster(item.destination, item.angle, item.pixelWidth, item.pixelHeight);
    }
    canvases_[context.batch].items.push_back(item);
}

} // namespace Tessel::Platform::Frontend
