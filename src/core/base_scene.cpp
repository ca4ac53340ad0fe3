/*
 * Opening a pop-up is one pass: a transparent panel is created and begins to fade in, the factory
 * builds the pop-up, and the pop-up hears OnCreated, is set up, goes on the stack and hears
 * OnReady. Closing runs from the pop-up's Close back into ClosePopup, which finds the entries by
 * identity and has the panel fade out before it is destroyed. The stacks hold node references
 * rather than pointers, so an entry whose node has gone reads as nothing.
 */
#include "core/base_scene.h"

#include "core/engine.h"
#include "core/graphic.h"
#include "core/popup.h"
#include "core/popup_registry.h"
#include "core/rect_layout.h"

#include <algorithm>
#include <cstddef>

namespace Tessel::Core {

Node* BaseScene::OpenPopupObject(std::string_view popupName,
                                 const std::function<void(Node&)>& setUp) {
    const PopupRegistry::Factory* factory = popups_.Find(popupName);
    if (!factory) {
        // Nothing to show: no panel is left darkening the scene either.
        GetNode().GetEngine().GetLog().Error("Pop-up " + std::string(popupName) +
                                             " cannot be opened: no such resource");
        return nullptr;
    }
    Engine& engine = GetNode().GetEngine();
    Node& parent = canvas ? *canvas : GetNode();

    Node& panel = parent.CreateChild("Panel");
    panel.Attach<RectLayout>().Stretch();
    Image& panelImage = panel.Attach<Image>();
    panelImage.SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    const NodeReference panelReference = panel.Reference();
    currentPanels.push_back(panelReference);
    StartSequence(FadeIn(panelImage, PANEL_FADE_TIME));

    std::unique_ptr<Node> created = (*factory)(engine);
    if (!created) {
        engine.GetLog().Error("Pop-up " + std::string(popupName) + " built nothing");
        std::erase(currentPanels, panelReference);
        FadeOutPanel(panelReference);
        return nullptr;
    }
    Node& popupObject = parent.AddChild(std::move(created));
    NotifyCreated(popupObject);
    Popup* popup = popupObject.Find<Popup>();
    if (popup) {
        // The scene is set after OnCreated has been sent and before setUp runs, so the set-up can
        // already use it.
        popup->parentScene = this;
    }
    setUp(popupObject);
    if (popupObject.IsDestroyed() || (popup && popup->IsClosing())) {
        // Closed by its own set-up before it was on the stack: its panel goes too.
        std::erase(currentPanels, panelReference);
        FadeOutPanel(panelReference);
        return nullptr;
    }
    currentPopups.push_back(popupObject.Reference());
    // A pop-up destroyed without closing does not come through ClosePopup, so its pair is dropped
    // here, at the next opening; otherwise the list would keep growing.
    std::erase_if(panelOfPopup_,
                  [](const PopupPanel& entry) { return !entry.popup.Get() || !entry.panel.Get(); });
    panelOfPopup_.push_back({popupObject.Reference(), panelReference});
    NotifyReady(popupObject);
    return &popupObject;
}

Popup* BaseScene::CurrentPopup() const {
    if (currentPopups.empty()) {
        return nullptr;
    }
    Node* top = currentPopups.back().Get();
    return top ? top->Find<Popup>() : nullptr;
}

void BaseScene::CloseCurrentPopup() {
    if (currentPopups.empty()) {
        return;
    }
    // The entry stays on the stack here, because the closing pop-up calls ClosePopup, which
    // removes it.
    if (Popup* top = CurrentPopup()) {
        top->Close();
        return;
    }
    // Destroyed without closing, or not a pop-up: discarded, and its panel stays.
    currentPopups.pop_back();
}

void BaseScene::ClosePopup(Popup& closing) {
    if (currentPopups.empty()) {
        return;
    }
    if (!currentPopups.back()) {
        currentPopups.pop_back(); // destroyed without closing: its panel stays
        return;
    }
    // The closing pop-up's own entry, and the panel it brought. It is the top one unless a
    // pop-up opened over it (by its onClose, or by a timer) before it closed.
    const Node* closingObject = &closing.GetNode();
    const auto entry =
        std::find_if(currentPopups.begin(), currentPopups.end(),
                     [&](const NodeReference& open) { return open.Get() == closingObject; });
    // A pop-up that closes during its own set-up is not stacked yet and ends here; OpenPopupObject
    // then removes its panel.
    if (entry == currentPopups.end()) {
        return;
    }
    currentPopups.erase(entry);
    const auto own =
        std::find_if(panelOfPopup_.begin(), panelOfPopup_.end(),
                     [&](const PopupPanel& pair) { return pair.popup.Get() == closingObject; });
    if (own != panelOfPopup_.end()) {
        // The reference is copied first, because erasing the pair would leave `own` invalid.
        const NodeReference panel = own->panel;
        panelOfPopup_.erase(own);
        std::erase(currentPanels, panel);
        FadeOutPanel(panel);
    }
}

void BaseScene::FadeOutPanel(NodeReference panel) {
    Node* panelObject = panel.Get();
    Image* image = panelObject ? panelObject->Find<Image>() : nullptr;
    if (!image) {
        return;
    }
    // The callback holds a reference, not a pointer, and looks the panel up again when the fade
    // ends.
    StartSequence(FadeOut(*image, PANEL_FADE_TIME, [panel] {
        if (Node* fadedOut = panel.Get()) {
            fadedOut->Destroy();
        }
    }));
}

Sequence BaseScene::FadeIn(Image& image, double time) {
    return Fade(image, time, PANEL_OPACITY, {});
}

Sequence BaseScene::FadeOut(Image& image, double time, std::function<void()> onComplete) {
    return Fade(image, time, 0.0f, std::move(onComplete));
}

Sequence BaseScene::Fade(Image& image, double time, float target,
                         std::function<void()> onComplete) {
    // The sequence belongs to the scene, not to the image, so it can outlive the image. This
    // reference has to be tested after each wait, before the image is touched.
    const NodeReference imageObject = image.GetNode().Reference();
    Engine& engine = image.GetNode().GetEngine();
    const float start = image.GetOpacity();
    double t = 0.0;
    while (t < 1.0) {
        if (!imageObject) {
            co_return;
        }
        image.SetOpacity(start + (target - start) * static_cast<float>(t));
        // Progress is a share of the whole fade, so it follows the frame length: with frames of
        // 0.05 s a fade of 0.2 s gains 0.25 a frame and leaves the loop after four.
        t += engine.FrameTimeSeconds() / time;
        co_await NextFrame();
    }
    // The object may have been destroyed during the last wait, and FadeIn passes an empty
    // callback, so both are tested.
    if (onComplete && imageObject) {
        onComplete();
    }
}

} // namespace Tessel::Core
