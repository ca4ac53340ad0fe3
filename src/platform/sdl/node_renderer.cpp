/*
 * Turns the node trees into one flat list of draw items for the compositor. Draw first sets the
 * fields the other methods share (screen size, camera, pixels per unit, mask clips), then walks
 * both roots. VisitWorld collects sprites in world_, sorted afterwards by their order, while a
 * node with a canvas leaves that walk for StartCanvas and VisitCanvas, which fill the canvas's own
 * batch in tree order. Sorted world items come first in the frame, the sorted canvas batches after
 * them.
 */
#include "platform/sdl/node_renderer.h"

#include "core/canvas.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/node.h"
#include "core/rect_layout.h"
#include "core/scene_manager.h"
#include "platform/sdl/look_animator.h"
#include "platform/sdl/sprite_textures.h"
#include "platform/sdl/text_textures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tessel::Platform::Sdl {

namespace {

// The picture behind every pop-up box and button.
constexpr std::string_view PANEL_SPRITE = "UI/Panel";
// Taken from the compositor, so that the panel is rasterised at the size the compositor counts on.
constexpr int PANEL_PIXELS = FrameCompositor::PANEL_PIXELS;
// Sparks of one effect's burst, and on the interface their picture, size and reach.
constexpr int BURST_SPARKS = 8;
constexpr std::string_view SPARK_SPRITE = "Game/GirlSparkles";
constexpr float CANVAS_SPARK = 56.0f;        // canvas units
constexpr float CANVAS_BURST_REACH = 160.0f; // canvas units

// At least 1, so that a size that rounds to nothing still asks for a raster of one pixel.
int RoundedPixels(float value) {
    return std::max(1, static_cast<int>(std::lround(value)));
}

// What a sprite rasterised at a size looks like, for telling frames apart.
std::uint64_t SpriteContent(std::string_view name, int width, int height) {
    // The width fills the upper 32 bits and the height the lower ones, so 64 by 32 and 32 by 64
    // give different keys.
    return ContentKey(name, ContentKey(static_cast<std::uint64_t>(width) << 32 |
                                           static_cast<std::uint64_t>(height),
                                       0));
}

// A picture shown within a pixel of its raster's size is drawn at exactly that size on whole
// pixels: it is copied as rasterised instead of resampled, which is sharper and, on a processor,
// several times cheaper.
void SnapToRaster(SDL_FRect& destination, double angle, int pixelWidth, int pixelHeight) {
    const auto width = static_cast<float>(pixelWidth);
    const auto height = static_cast<float>(pixelHeight);
    if (angle != 0.0 || std::abs(destination.w - width) >= 1.0f ||
        std::abs(destination.h - height) >= 1.0f) {
        return;
    }
    // The centre is kept up to the rounding: a destination at x = 10 and 64.4 wide, with a raster
    // 64 wide, moves to 10.2, rounds to 10 and becomes 64 wide.
    destination = {std::round(destination.x + (destination.w - width) / 2.0f),
                   std::round(destination.y + (destination.h - height) / 2.0f), width, height};
}

// The whole pixels that a rectangle from `topLeft` to `bottomRight` touches.
SDL_Rect PixelsCovering(SDL_FPoint topLeft, SDL_FPoint bottomRight) {
    // Rounded outwards: an extent from 10.2 to 20.1 starts at 10 and is 11 pixels wide.
    const int left = static_cast<int>(std::floor(topLeft.x));
    const int top = static_cast<int>(std::floor(topLeft.y));
    return {left, top, static_cast<int>(std::ceil(bottomRight.x)) - left,
            static_cast<int>(std::ceil(bottomRight.y)) - top};
}

// No rectangle in `a` means unclipped, so `b` alone counts. Two that do not meet give an empty
// rectangle rather than none, as none would lift the clip and show everything.
std::optional<SDL_Rect> Intersect(const std::optional<SDL_Rect>& a, const SDL_Rect& b) {
    if (!a) {
        return b;
    }
    SDL_Rect both{};
    if (!SDL_IntersectRect(&*a, &b, &both)) {
        return SDL_Rect{0, 0, 0, 0};
    }
    return both;
}

bool HasParticles(const Core::Node& node) {
    return node.Find<Core::ParticleSystem>() != nullptr;
}

} // namespace

NodeRenderer::NodeRenderer(SDL_Renderer& renderer, SpriteTextures& sprites, TextTextures& texts,
                           LookAnimator& looks, bool keepsFrame)
    : renderer_(renderer), sprites_(sprites), texts_(texts), looks_(looks),
      compositor_(renderer, keepsFrame) {}

// Opacity acts on alpha alone: an alpha of 0.5 at opacity 0.5 becomes 0.25 and then 64. The clamp
// comes before the scaling, so a value outside 0 to 1 cannot wrap around in the 8-bit channel.
SDL_Color NodeRenderer::ColorOf(const Core::Color& color, float opacity) {
    auto channel = [](float value) {
        return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a * opacity)};
}

// The camera's position lands in the middle of the screen, and y is turned over because it grows
// upwards in the world and downwards on the screen. On 800 by 600 pixels with 100 per unit and the
// camera at the origin, (1, 1) becomes (500, 200).
SDL_FPoint NodeRenderer::WorldToScreen(float x, float y) const {
    return {(x - camera_.x) * pixelsPerUnit_ + 0.5f * screenWidth_,
            0.5f * screenHeight_ - (y - camera_.y) * pixelsPerUnit_};
}

// Canvas coordinates start at the bottom left corner: at scale 2 on a screen 600 high, (10, 20)
// becomes (20, 560).
SDL_FPoint NodeRenderer::CanvasToScreen(float x, float y, float scale) const {
    return {x * scale, screenHeight_ - y * scale};
}

void NodeRenderer::Draw(Core::Engine& engine, Core::SceneManager& scenes) {
    screenWidth_ = static_cast<float>(engine.screen.width);
    screenHeight_ = static_cast<float>(engine.screen.height);
    // The size is half the visible height in world units: 5 on a screen 1000 high gives 100 pixels
    // per unit. The lower bound keeps a zero or negative size out of the division.
    const float size = std::max(engine.mainCamera.orthographicSize, 1e-3f);
    pixelsPerUnit_ = screenHeight_ / (2.0f * size);
    camera_ = engine.mainCamera.position;
    worldClip_.reset();
    if (worldMask_) {
        // The rectangle's y is its lower edge in the world, so its top left corner on the screen
        // is at y plus height.
        const SDL_FPoint topLeft = WorldToScreen(worldMask_->x, worldMask_->y + worldMask_->height);
        const SDL_FPoint bottomRight =
            WorldToScreen(worldMask_->x + worldMask_->width, worldMask_->y);
        worldClip_ = PixelsCovering(topLeft, bottomRight);
    }
    // Needs the worldClip_ just computed, and must run before the walk, because AddPlaced copies
    // sprites into these clips as it meets them.
    OutsideTheMask();

    world_.clear();
    canvases_.clear();
    sequence_ = 0;
    looks_.BeginFrame();
    // The current scene may have no root. The persistent root comes second, so its sprites lie
    // over the scene's where their orders are equal.
    for (Core::Node* root : {scenes.CurrentSceneRoot(), &scenes.PersistentRoot()}) {
        if (root) {
            VisitWorld(*root, WorldContext{});
        }
    }
    // Pieces taken off the board go on showing for a moment, over what took their place.
    for (const LookAnimator::GhostLook& ghost : looks_.Ghosts()) {
        AddGhost(ghost);
    }
    // Only after both walks, since nodes not marked by now lose their animations.
    looks_.EndFrame();

    // Stable, so that items of equal order stay as they were added: a parent under its children,
    // and ghosts over the sprites of both trees.
    std::stable_sort(world_.begin(), world_.end(),
                     [](const Item& a, const Item& b) { return a.order < b.order; });
    frame_.assign(world_.begin(), world_.end());
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const CanvasBatch& a, const CanvasBatch& b) {
                         const bool aOverlay =
                             a.canvas->renderMode == Core::CanvasRenderMode::ScreenSpaceOverlay;
                         const bool bOverlay =
                             b.canvas->renderMode == Core::CanvasRenderMode::ScreenSpaceOverlay;
                         if (aOverlay != bOverlay) {
                             // With just one of the two an overlay, `a` goes first exactly when
                             // `b` is the overlay; overlays therefore end up over all other
                             // canvases, whatever their sorting orders.
                             return bOverlay;
                         }
                         if (a.canvas->sortingOrder != b.canvas->sortingOrder) {
                             return a.canvas->sortingOrder < b.canvas->sortingOrder;
                         }
                         // The number was given when the walk reached the canvas, so among equals
                         // the one met later lies on top. A nested canvas is met after its parent.
                         return a.sequence < b.sequence;
                     });
    for (const CanvasBatch& batch : canvases_) {
        frame_.insert(frame_.end(), batch.items.begin(), batch.items.end());
    }
    // The items hold plain pointers to textures got from the two caches, so composing comes before
    // the caches close their frame.
    compositor_.Compose(frame_, engine.screen.width, engine.screen.height);
    sprites_.EndFrame();
    texts_.EndFrame();
}

// The gate of both walks. Nothing returned tells the caller to leave the whole subtree: either the
// node is not live, or it holds a canvas and StartCanvas has already walked its children. Going on
// after that would draw them twice.
std::optional<Look> NodeRenderer::Enter(Core::Node& node) {
    if (!node.IsLiveSelf()) {
        return std::nullopt;
    }
    if (auto* canvas = node.Find<Core::Canvas>()) {
        StartCanvas(node, *canvas);
        return std::nullopt;
    }
    // A node that draws nothing is marked too, because its look still acts on its children and
    // must outlive the frame.
    looks_.MarkShown(node);
    return looks_.LookOf(node);
}

void NodeRenderer::VisitWorld(Core::Node& node, const WorldContext& parent) {
    const std::optional<Look> entered = Enter(node);
    if (!entered) {
        return;
    }
    const Look& look = *entered;
    // Children inherit the transform and the product of the looks' opacities, so 0.5 inside 0.5
    // gives 0.25. The alpha of the node's own colour is left out of the context and does not reach
    // them.
    WorldContext context;
    context.transform = parent.transform * LocalTransform(node, look);
    context.opacity = parent.opacity * look.opacity;
    if (!node.sprite.name.empty()) {
        // The sprite of a particle node is the picture of its burst: it shows only while the burst
        // is on. The children are visited either way.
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

std::optional<NodeRenderer::Placed> NodeRenderer::Place(std::string_view sprite, float width,
                                                        float height, float x, float y) {
    Placed placed;
    placed.width = width * pixelsPerUnit_;
    placed.height = height * pixelsPerUnit_;
    // The raster is asked for at the size before any scaling; AddPlaced stretches the result. A
    // pulsing piece thus keeps one texture instead of needing a new one for each size it passes
    // through.
    const int pixelWidth = RoundedPixels(placed.width);
    const int pixelHeight = RoundedPixels(placed.height);
    placed.texture = sprites_.Get(sprite, pixelWidth, pixelHeight);
    placed.pixelWidth = pixelWidth;
    placed.pixelHeight = pixelHeight;
    placed.content = SpriteContent(sprite, pixelWidth, pixelHeight);
    if (!placed.texture) {
        return std::nullopt;
    }
    placed.centre = WorldToScreen(x, y);
    return placed;
}

std::optional<NodeRenderer::Placed> NodeRenderer::Place(const Core::Node& node,
                                                        const Affine& transform) {
    float x = 0.0f;
    float y = 0.0f;
    // The node's own origin, carried into the world, is the centre of its sprite.
    transform.Map(0.0f, 0.0f, x, y);
    return Place(node.sprite.name, node.sprite.width, node.sprite.height, x, y);
}

void NodeRenderer::AddPlaced(const Placed& placed, float scaleX, float scaleY, float rotation,
                             SDL_Color color, Core::MaskInteraction mask, int order) {
    const SDL_FPoint centre = placed.centre;
    const float width = placed.width * scaleX;
    const float height = placed.height * scaleY;
    Item item;
    item.texture = placed.texture;
    item.content = placed.content;
    // Laid out from the centre, so a change of scale leaves the picture in its place.
    item.destination = {centre.x - width / 2.0f, centre.y - height / 2.0f, width, height};
    // Rotation counts counter-clockwise here, while SDL turns clockwise.
    item.angle = -rotation;
    SnapToRaster(item.destination, item.angle, placed.pixelWidth, placed.pixelHeight);
    item.color = color;
    // Without a mask worldClip_ is empty and the sprite is drawn unclipped.
    if (mask == Core::MaskInteraction::VisibleInside) {
        item.clip = worldClip_;
    }
    item.order = order;
    item.sequence = sequence_++;
    // A sprite meant for outside the mask is drawn whole when there is no mask. Otherwise one copy
    // goes in for each clip, all with the same order and sequence, and none at all when the mask
    // leaves no room on the screen.
    if (mask != Core::MaskInteraction::VisibleOutside || !worldClip_) {
        world_.push_back(item);
        return;
    }
    for (const SDL_Rect& clip : outsideClips_) {
        item.clip = clip;
        world_.push_back(item);
    }
}

void NodeRenderer::OutsideTheMask() {
    outsideClips_.clear();
    if (!worldClip_) {
        return;
    }
    // The screen beside the mask, in four bands around it, then each opening in it.
    const SDL_Rect& mask = *worldClip_;
    const int width = static_cast<int>(screenWidth_);
    const int height = static_cast<int>(screenHeight_);
    // Above, below, left and right, without overlap, so a translucent sprite is not blended twice
    // where bands meet. On a 100 by 100 screen, a mask at (20, 30) of 50 by 40 leaves 100 by 30
    // above, 100 by 30 from y = 70, 20 by 40 at the left and 30 by 40 from x = 70.
    const SDL_Rect around[] = {{0, 0, width, mask.y},
                               {0, mask.y + mask.h, width, height - mask.y - mask.h},
                               {0, mask.y, mask.x, mask.h},
                               {mask.x + mask.w, mask.y, width - mask.x - mask.w, mask.h}};
    for (const SDL_Rect& band : around) {
        // A mask that reaches or passes the edge of the screen gives a band of zero or negative
        // size there.
        if (band.w > 0 && band.h > 0) {
            outsideClips_.push_back(band);
        }
    }
    for (const Core::Rect& opening : worldOpenings_) {
        const SDL_FPoint topLeft = WorldToScreen(opening.x, opening.y + opening.height);
        const SDL_FPoint bottomRight = WorldToScreen(opening.x + opening.width, opening.y);
        // Rounded inwards, so that the sprite never shows over a neighbouring cell.
        const int left = static_cast<int>(std::ceil(topLeft.x));
        const int top = static_cast<int>(std::ceil(topLeft.y));
        // An opening from 10.4 to 20.6 becomes 11 to 20, 9 pixels wide. One too small to hold a
        // whole pixel comes out at zero or less and is dropped below.
        const SDL_Rect clip{left, top, static_cast<int>(std::floor(bottomRight.x)) - left,
                            static_cast<int>(std::floor(bottomRight.y)) - top};
        if (clip.w > 0 && clip.h > 0) {
            outsideClips_.push_back(clip);
        }
    }
}

void NodeRenderer::AddWorldSprite(const Core::Node& node, const Affine& transform, float opacity) {
    if (const std::optional<Placed> placed = Place(node, transform)) {
        AddPlaced(*placed, transform.ScaleX(), transform.ScaleY(), transform.Rotation(),
                  ColorOf(node.color, opacity), node.maskInteraction, node.sortingOrder);
    }
}

// A ghost brings its own sprite, place, scale and colour, so no node is read and the piece it came
// from may already be in use elsewhere.
void NodeRenderer::AddGhost(const LookAnimator::GhostLook& look) {
    const LookAnimator::Ghost& ghost = look.ghost;
    if (const std::optional<Placed> placed =
            Place(ghost.sprite, ghost.width, ghost.height, ghost.x, ghost.y)) {
        AddPlaced(*placed, ghost.scaleX * look.scale, ghost.scaleY * look.scale, ghost.rotation,
                  ColorOf(ghost.color, look.opacity), ghost.maskInteraction, ghost.sortingOrder);
    }
}

void NodeRenderer::AddBurst(const Core::Node& node, const Affine& transform, float opacity,
                            double age) {
    // The effect's picture swells and fades where it started, and small copies fly outwards.
    const auto t = static_cast<float>(age / LookAnimator::BURST_TIME);
    // Used for the centre and the unscaled size, and to give up early when the sprite has no
    // texture; each copy gets its own raster in `add`.
    const std::optional<Placed> placed = Place(node, transform);
    if (!placed) {
        return;
    }
    const SDL_FPoint centre = placed->centre;
    const float width = placed->width * transform.ScaleX();
    const float height = placed->height * transform.ScaleY();
    // Each copy is drawn from a raster of its own size, which changes in a few steps: a picture
    // drawn at a size it was not rasterised at costs a software renderer several times more.
    // Nor do the copies spin, since every turned draw is a turned copy made for it.
    auto add = [&](float cx, float cy, float size, float fade) {
        const int pixelWidth = RoundedPixels(width * size);
        const int pixelHeight = RoundedPixels(height * size);
        SDL_Texture* texture = sprites_.Get(node.sprite.name, pixelWidth, pixelHeight);
        if (!texture) {
            return;
        }
        Item item;
        item.texture = texture;
        item.content = SpriteContent(node.sprite.name, pixelWidth, pixelHeight);
        // Whole pixels and exactly the raster's size, which makes SnapToRaster needless here. No
        // clip is set, so the copies may fly across the edge of the mask.
        item.destination = {std::round(cx - static_cast<float>(pixelWidth) / 2.0f),
                            std::round(cy - static_cast<float>(pixelHeight) / 2.0f),
                            static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)};
        item.color = ColorOf(node.color, opacity * fade);
        item.order = node.sortingOrder;
        item.sequence = sequence_++;
        world_.push_back(item);
    };
    // The picture swells in four steps where it started; the sparks shrink in two.
    add(centre.x, centre.y, 0.8f + 0.2f * std::min(std::floor(4.0f * t), 3.0f), 1.0f - t);
    // A quarter of the picture's size in the first half, 0.1875 of it in the second. The reach
    // below grows meanwhile from 0.3 to 1.2 picture widths.
    const float spark = 0.25f * (1.0f - 0.25f * std::min(std::floor(2.0f * t), 1.0f));
    const float reach = width * (0.3f + 0.9f * t);
    for (int i = 0; i < BURST_SPARKS; ++i) {
        // Eight sparks stand 45 degrees apart; number 2 flies along the vertical.
        const float direction = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) /
                                static_cast<float>(BURST_SPARKS);
        add(centre.x + reach * std::cos(direction), centre.y + reach * std::sin(direction), spark,
            1.0f - t);
    }
}

void NodeRenderer::StartCanvas(Core::Node& node, Core::Canvas& canvas) {
    // First of all, because the scale and the rectangles read during the walk depend on the
    // layout.
    canvas.UpdateLayout();
    CanvasBatch batch;
    batch.canvas = &canvas;
    batch.sequence = sequence_++;
    canvases_.push_back(std::move(batch));
    CanvasContext context;
    context.scale = canvas.ScaleFactor();
    // An index and not a pointer: a nested canvas met during the walk adds to canvases_, which may
    // move the batches in memory.
    context.batch = canvases_.size() - 1;
    // The canvas's own node is laid out over the whole canvas and holds no transform of its own.
    looks_.MarkShown(node);
    if (node.Find<Core::Graphic>()) {
        AddCanvasGraphic(node, context);
    }
    // The context starts afresh, so a nested canvas takes over no transform, opacity or clip from
    // the canvas around it.
    for (const auto& child : node.Children()) {
        VisitCanvas(*child, context);
    }
}

void NodeRenderer::VisitCanvas(Core::Node& node, const CanvasContext& parent) {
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
    // The rectangle is in canvas coordinates, not relative to the parent: x = 100 with a width of
    // 50 and a pivot of 0.5 puts the pivot at 125.
    const float px = rect.x + pivot.x * rect.width;
    const float py = rect.y + pivot.y * rect.height;
    // Read from right to left: the pivot moves to the origin, the element scales and turns there,
    // then it moves back. Without the two shifts it would scale about the canvas's corner and
    // drift away.
    context.transform =
        parent.transform * Affine::Translation(px, py) *
        Affine::ScaleRotate(node.localScale.x * look.scaleX, node.localScale.y * look.scaleY,
                            node.localRotation + look.rotation) *
        Affine::Translation(-px, -py);
    context.opacity = parent.opacity * look.opacity;
    // Added before the children, so an element lies beneath them. Its burst follows and covers the
    // element itself, but not its children.
    if (node.Find<Core::Graphic>()) {
        AddCanvasGraphic(node, context);
    }
    if (node.Find<Core::ParticleSystem>()) {
        if (const double age = looks_.BurstAge(node); age >= 0.0) {
            AddCanvasBurst(node, context, age);
        }
    }
    // The clip is narrowed only now, after the element's own graphic and burst were added with the
    // old one, so a mask cuts its children and not itself. Masks within masks intersect.
    if (node.isMask) {
        float x0 = 0.0f;
        float y0 = 0.0f;
        float x1 = 0.0f;
        float y1 = 0.0f;
        context.transform.Map(rect.x, rect.y, x0, y0);
        context.transform.Map(rect.x + rect.width, rect.y + rect.height, x1, y1);
        // A turn can swap the two mapped corners, so they are sorted first; the top on the screen
        // is the larger canvas y.
        const SDL_FPoint a = CanvasToScreen(std::min(x0, x1), std::max(y0, y1), context.scale);
        const SDL_FPoint b = CanvasToScreen(std::max(x0, x1), std::min(y0, y1), context.scale);
        context.clip = Intersect(context.clip, PixelsCovering(a, b));
    }
    for (const auto& child : node.Children()) {
        VisitCanvas(*child, context);
    }
}

void NodeRenderer::AddCanvasBurst(const Core::Node& node, const CanvasContext& context,
                                  double age) {
    // Sparkles fly out from the element's centre and fade, tinted with its colour; like the
    // board's sparks, they do not spin.
    const auto t = static_cast<float>(age / LookAnimator::BURST_TIME);
    // The size shrinks to 60 percent, but the raster stays at full size, so one texture serves the
    // whole burst. At scale 0.5 the raster has 28 pixels and the spark goes from 28 to 16.8.
    const float size = CANVAS_SPARK * context.scale * (1.0f - 0.4f * t);
    const int pixels = RoundedPixels(CANVAS_SPARK * context.scale);
    SDL_Texture* texture = sprites_.Get(SPARK_SPRITE, pixels, pixels);
    if (!texture) {
        return;
    }
    const Core::Rect& rect = node.rect;
    float cx = 0.0f;
    float cy = 0.0f;
    context.transform.Map(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f, cx, cy);
    const SDL_FPoint centre = CanvasToScreen(cx, cy, context.scale);
    // From a quarter of the full reach to all of it: 40 to 160 pixels at scale 1.
    const float reach = CANVAS_BURST_REACH * context.scale * (0.25f + 0.75f * t);
    for (int spark = 0; spark < BURST_SPARKS; ++spark) {
        const float direction = 2.0f * std::numbers::pi_v<float> * static_cast<float>(spark) /
                                static_cast<float>(BURST_SPARKS);
        Item item;
        item.texture = texture;
        item.content = SpriteContent(SPARK_SPRITE, pixels, pixels);
        item.destination = {centre.x + reach * std::cos(direction) - size / 2.0f,
                            centre.y + reach * std::sin(direction) - size / 2.0f, size, size};
        item.color = ColorOf(node.color, context.opacity * (1.0f - t));
        // Sparks stay inside the masks around the element.
        item.clip = context.clip;
        item.sequence = sequence_++;
        canvases_[context.batch].items.push_back(item);
    }
}

bool NodeRenderer::OffScreen(const Item& item) const {
    // A turned picture reaches beyond its upright rectangle, by at most half its diagonal.
    const SDL_FRect& d = item.destination;
    // For a picture of 60 by 80 this is 50, which covers it at any angle; the test may keep a
    // picture that is just out of sight but does not lose a visible one.
    const float reach = item.angle == 0.0 ? 0.0f : 0.5f * std::hypot(d.w, d.h);
    const float cx = d.x + d.w / 2.0f;
    const float cy = d.y + d.h / 2.0f;
    const float halfWidth = std::max(d.w / 2.0f, reach);
    const float halfHeight = std::max(d.h / 2.0f, reach);
    float left = 0.0f;
    float top = 0.0f;
    float right = screenWidth_;
    float bottom = screenHeight_;
    // What lies outside its clip is as invisible as what lies outside the screen, so the clip
    // narrows the area tested.
    if (item.clip) {
        left = std::max(left, static_cast<float>(item.clip->x));
        top = std::max(top, static_cast<float>(item.clip->y));
        right = std::min(right, static_cast<float>(item.clip->x + item.clip->w));
        bottom = std::min(bottom, static_cast<float>(item.clip->y + item.clip->h));
    }
    // A picture that only touches an edge shares no pixel with the area and counts as outside.
    return cx + halfWidth <= left || cx - halfWidth >= right || cy + halfHeight <= top ||
           cy - halfHeight >= bottom;
}

void NodeRenderer::AddCanvasGraphic(const Core::Node& node, const CanvasContext& context) {
    const Core::Rect& rect = node.rect;
    float cx = 0.0f;
    float cy = 0.0f;
    context.transform.Map(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f, cx, cy);
    const SDL_FPoint centre = CanvasToScreen(cx, cy, context.scale);
    const float scaleX = context.transform.ScaleX();
    const float scaleY = context.transform.ScaleY();
    const float baseWidth = rect.width * context.scale;
    const float baseHeight = rect.height * context.scale;
    const float width = baseWidth * scaleX;
    const float height = baseHeight * scaleY;
    Item item;
    item.destination = {centre.x - width / 2.0f, centre.y - height / 2.0f, width, height};
    item.angle = -context.transform.Rotation();
    item.color = ColorOf(node.color, context.opacity);
    item.clip = context.clip;
    item.sequence = sequence_++;
    // Leaves before any texture is asked for, so hidden elements cost no rasterising. A text's
    // caret goes with it.
    if (item.color.a == 0 || width <= 0.0f || height <= 0.0f || OffScreen(item)) {
        return;
    }
    if (const auto* text = node.Find<Core::Text>()) {
        std::string shown;
        if (text->obscured) {
            for (std::size_t i = 0; i < node.text.size(); ++i) {
                // One dot for each character, continuation bytes of UTF-8 not counted.
                if ((static_cast<unsigned char>(node.text[i]) & 0xC0) != 0x80) {
                    shown += "\xE2\x80\xA2";
                }
            }
        }
        // With an obscured text only the dots go on from here, into the raster as well as into the
        // content key.
        const std::string& drawn = text->obscured ? shown : node.text;
        const TextAlign align = text->alignment == Core::TextAlignment::Left    ? TextAlign::Left
                                : text->alignment == Core::TextAlignment::Right ? TextAlign::Right
                                                                                : TextAlign::Center;
        // The element's scale goes into the font size, so a growing text is rendered anew at each
        // size instead of being stretched as pictures are.
        const int pixelSize = RoundedPixels(text->fontSize * context.scale * scaleY);
        const int wrapWidth = RoundedPixels(width);
        const TextTexture rendered =
            texts_.GetFitted(drawn, pixelSize, wrapWidth, RoundedPixels(height), align);
        const auto textWidth = static_cast<float>(rendered.width);
        const auto textHeight = static_cast<float>(rendered.height);
        // The block is centred unless the alignment pins it to the left or right edge of the
        // element.
        float left = centre.x - textWidth / 2.0f;
        if (align == TextAlign::Left) {
            left = centre.x - width / 2.0f;
        } else if (align == TextAlign::Right) {
            left = centre.x + width / 2.0f - textWidth;
        }
        if (rendered.texture) {
            Item drawnText = item;
            drawnText.kind = DrawKind::Text;
            drawnText.texture = rendered.texture;
            // The font size lies from bit 40 up, the wrap width from bit 8 and the alignment below
            // it. The innermost 1, where SpriteContent has 0, tells a text from a sprite of the
            // same name and numbers.
            drawnText.content =
                ContentKey(drawn, ContentKey(static_cast<std::uint64_t>(pixelSize) << 40 |
                                                 static_cast<std::uint64_t>(wrapWidth) << 8 |
                                                 static_cast<std::uint64_t>(align),
                                             1));
            drawnText.destination = {left, centre.y - textHeight / 2.0f, textWidth, textHeight};
            canvases_[context.batch].items.push_back(drawnText);
        }
        // Stands outside the texture test, so a field without a rendered text still shows its
        // caret. The width is a fourteenth of the font size but at least 2 pixels: 3 for a font of
        // 42.
        if (text->caretShown) {
            // A bar as tall as the font, just after the last character.
            const float caretWidth = std::max(2.0f, static_cast<float>(pixelSize) / 14.0f);
            const float caretHeight = static_cast<float>(pixelSize);
            Item caret = item;
            caret.kind = DrawKind::Fill;
            caret.texture = sprites_.White();
            // A number of its own, after the text's.
            caret.sequence = sequence_++;
            // After a line that stands alone; at the block's end after several lines.
            const auto line = static_cast<float>(rendered.lineWidth);
            float caretX = left + textWidth;
            if (rendered.lineWidth >= 0 && align == TextAlign::Center) {
                caretX = centre.x + line / 2.0f;
            } else if (rendered.lineWidth >= 0 && align == TextAlign::Left) {
                caretX = left + line;
            }
            // Half a caret's width is left free between the last character and the bar.
            caret.destination = {caretX + caretWidth / 2.0f, centre.y - caretHeight / 2.0f,
                                 caretWidth, caretHeight};
            canvases_[context.batch].items.push_back(caret);
        }
        return;
    }
    if (node.sprite.name.empty()) {
        // A box or a button gets the rounded panel; any other plain image is a rectangle.
        if (node.Find<Core::Animator>() && sprites_.Has(PANEL_SPRITE)) {
            item.kind = DrawKind::NineSlice;
            item.texture = sprites_.Get(PANEL_SPRITE, PANEL_PIXELS, PANEL_PIXELS);
            item.content = SpriteContent(PANEL_SPRITE, PANEL_PIXELS, PANEL_PIXELS);
            // At most half of each side, so that opposite corners of a small or shrinking box do
            // not overlap.
            item.corner =
                std::min({PANEL_CORNER * context.scale * scaleX, width / 2.0f, height / 2.0f});
        } else {
            // A white texture takes on the item's colour, which makes a plain coloured rectangle.
            item.kind = DrawKind::Fill;
            item.texture = sprites_.White();
        }
    } else {
        // The size before scaling, as in Place: an animated picture keeps its raster, and
        // SnapToRaster makes it sharp again once its scale is back to 1.
        const int pictureWidth = RoundedPixels(baseWidth);
        const int pictureHeight = RoundedPixels(baseHeight);
        item.texture = sprites_.Get(node.sprite.name, pictureWidth, pictureHeight);
        item.content = SpriteContent(node.sprite.name, pictureWidth, pictureHeight);
        SnapToRaster(item.destination, item.angle, pictureWidth, pictureHeight);
    }
    // A picture or panel without a texture is left out; a fill is added even then.
    if (item.texture || item.kind == DrawKind::Fill) {
        canvases_[context.batch].items.push_back(item);
    }
}

} // namespace Tessel::Platform::Sdl
