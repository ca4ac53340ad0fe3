#include "core/popup.h"

#include "core/base_scene.h"
#include "core/node.h"

namespace Tessel::Core {

void Popup::OnCreated() {
    animator = GetNode().Find<Animator>();
}

void Popup::OnReady() {
    onOpen.Invoke();
}

void Popup::Close() {
    // A second close (two of its buttons tapped at once, a timer running out while it goes)
    // would tell onClose twice and take another pop-up's place in the stacks.
    if (closing_) {
        return;
    }
    closing_ = true;
    onClose.Invoke();
    if (parentScene) {
        parentScene->ClosePopup(*this);
    }
    if (animator) {
        animator->SetTrigger("Close");
        StartSequence(DestroyPopup());
    } else {
        GetNode().Destroy();
    }
}

Sequence Popup::DestroyPopup() {
    co_await Wait(DESTROY_DELAY);
    GetNode().Destroy();
}

} // namespace Tessel::Core
