// The base of every pop-up: a dialog opened by a scene over a darkening panel. It tells onOpen
// when it starts and onClose when it closes; with an animator it plays its close animation
// before it goes.
#pragma once

#include "core/behaviour.h"
#include "core/event.h"
#include "core/sequence.h"

namespace Tessel::Core {

class Animator;
class BaseScene;

class Popup : public Behaviour {
public:
    static constexpr double DESTROY_DELAY = 0.5; // seconds of the close animation

    BaseScene* parentScene = nullptr; // the scene that opened the pop-up
    Event<> onOpen;                   // once, when the pop-up starts
    Event<> onClose;                  // when the pop-up closes
    Animator* animator = nullptr;     // plays the open and close animations, if any

    // Pop-ups are built by their factories, not copied.
    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    // The wake step: finds the pop-up's animator. A subclass that overrides it calls it first.
    void OnCreated() override;
    // The start step: tells onOpen. A subclass that overrides it calls it.
    void OnReady() override;

    // Tells onClose, leaves the scene's stacks, and goes: after its close animation ("Close",
    // DESTROY_DELAY seconds) with an animator, at once without. A pop-up closes once; asking
    // again while it goes does nothing.
    virtual void Close();
    bool IsClosing() const { return closing_; }

protected:
    // Waits for the close animation and destroys the pop-up.
    virtual Sequence DestroyPopup();

private:
    bool closing_ = false;
};

} // namespace Tessel::Core
