// One fade between scenes: an overlay canvas over everything, kept across the scene load, whose
// full-screen image fades to a colour over half the duration, stays while the next scene loads,
// and fades back over the other half; then the overlay goes.
#pragma once

#include "core/behaviour.h"
#include "core/geometry.h"
#include "core/node.h"
#include "core/sequence.h"

#include <string>
#include <string_view>

namespace Tessel::Core {

class Image;
class SceneManager;

class Transition final : public Behaviour {
public:
    // The overlay canvas above the scenes' own ones.
    static constexpr int OVERLAY_SORTING_ORDER = 32767;

    // The overlay canvas of the running transition, or nothing.
    static Node* canvasObject;

    explicit Transition(SceneManager& scenes) : scenes_(scenes) {}
    ~Transition() override;

    Image* m_overlay = nullptr; // the full-screen image that fades

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    // Makes the overlay canvas "TransitionCanvas" under the persistent objects.
    void OnCreated() override;

    // Creates the object "Transition" with its attachment, starts the fade to scene `level`,
    // and places the object under the overlay canvas, in front.
    static void LoadLevel(SceneManager& scenes, std::string_view level, double duration,
                          const Color& fadeColor);
    // Starts the fade on this attachment's overlay canvas.
    void StartFade(std::string_view level, double duration, const Color& fadeColor);

private:
    Sequence Fade(std::string level, double duration, Color fadeColor);
    void SetOverlayOpacity(const Color& fadeColor, float opacity);

    SceneManager& scenes_;
    NodeReference canvas_;
    const Node* ownCanvas_ = nullptr; // compared only, never reached through
};

} // namespace Tessel::Core
