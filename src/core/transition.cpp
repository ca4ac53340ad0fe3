/*
 * Covers a scene change with a fading full-screen image. LoadLevel builds the object, lets
 * OnCreated make the canvas, starts the Fade sequence and then hangs the object under that canvas.
 * Fade brings the cover up, loads the scene, takes the cover down and destroys the canvas along
 * with itself. The static canvasObject names the latest canvas and is cleared only by the
 * transition that set it.
 */
#include "core/transition.h"

#include "core/canvas.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/rect_layout.h"
#include "core/scene_manager.h"

#include <algorithm>

namespace Tessel::Core {

Node* Transition::canvasObject = nullptr;

Transition::~Transition() {
    // A later transition may have replaced the pointer, and its canvas must stay registered.
    if (canvasObject == ownCanvas_) {
        canvasObject = nullptr;
    }
}

void Transition::OnCreated() {
    Node& overlayCanvas = scenes_.PersistentRoot().CreateChild("TransitionCanvas");
    Canvas& canvas = overlayCanvas.Attach<Canvas>();
    canvas.renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    canvas.scaleMode = CanvasScaleMode::PixelUnits;
    canvas.sortingOrder = OVERLAY_SORTING_ORDER;
    canvas_ = overlayCanvas.Reference();
    ownCanvas_ = &overlayCanvas;
    canvasObject = &overlayCanvas;
}

void Transition::LoadLevel(SceneManager& scenes, std::string_view level, double duration,
                           const Color& fadeColor) {
    auto object = std::make_unique<Node>(scenes.GetEngine(), "Transition");
    Transition& transition = object->Attach<Transition>(scenes);
    // Has to come before StartFade: OnCreated fills canvas_, and Fade gives up when that is empty.
    NotifyCreated(*object);
    transition.StartFade(level, duration, fadeColor);
    // Without a canvas the object is still held here and goes when this returns.
    if (Node* overlayCanvas = transition.canvas_.Get()) {
        overlayCanvas->AddChild(std::move(object));
    }
}

void Transition::StartFade(std::string_view level, double duration, const Color& fadeColor) {
    // The name is copied into a string because the sequence outlives this call and perhaps the
    // caller's view.
    StartSequence(Fade(std::string(level), duration, fadeColor));
}

void Transition::SetOverlayOpacity(const Color& fadeColor, float opacity) {
    if (m_overlay) {
        // The colour's own alpha is the ceiling: 0.8 at opacity 0.5 gives 0.4.
        m_overlay->SetColor({fadeColor.r, fadeColor.g, fadeColor.b, fadeColor.a * opacity});
    }
}

Sequence Transition::Fade(std::string level, double duration, Color fadeColor) {
    Node* overlayCanvas = canvas_.Get();
    if (!overlayCanvas) {
        co_return;
    }
    Engine& engine = overlayCanvas->GetEngine();
    Node& overlay = overlayCanvas->CreateChild("Overlay");
    overlay.Attach<RectLayout>().Stretch();
    m_overlay = &overlay.Attach<Image>();
    SetOverlayOpacity(fadeColor, 0.0f);

    // Counted in whole microseconds, so that the halves end on the same frame on every run.
    const Microseconds half = SecondsToMicroseconds(duration * 0.5);
    const auto progress = [half](Microseconds time) {
        return half > 0
                   ? std::clamp(static_cast<float>(time) / static_cast<float>(half), 0.0f, 1.0f)
                   : 1.0f;
    };
    Microseconds time = 0;
    // With a duration of 1 each half is 500000 microseconds, so frames of 20000 end this loop
    // after 25. With 0 both loops are skipped, yet the full colour is still set before the load.
    while (time < half) {
        co_await EndOfFrame();
        time += engine.FrameTime();
        SetOverlayOpacity(fadeColor, progress(time));
    }
    SetOverlayOpacity(fadeColor, 1.0f);
    co_await EndOfFrame();

    scenes_.LoadScene(level);

    time = 0;
    while (time < half) {
        co_await EndOfFrame();
        time += engine.FrameTime();
        SetOverlayOpacity(fadeColor, 1.0f - progress(time));
    }
    SetOverlayOpacity(fadeColor, 0.0f);
    co_await EndOfFrame();

    if (Node* finished = canvas_.Get()) {
        if (canvasObject == finished) {
            canvasObject = nullptr;
        }
        finished->Destroy(); // this object with it
    }
}

} // namespace Tessel::Core
