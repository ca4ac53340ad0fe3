// The base of every scene controller: it opens pop-ups over the scene's canvas, each above a
// darkening panel of its own, keeps them in two stacks (pop-ups and panels, topmost last) and
// closes them again, fading the panels in and out.
#pragma once

#include "core/behaviour.h"
#include "core/node.h"
#include "core/sequence.h"

#include <functional>
#include <string_view>
#include <vector>

namespace Tessel::Core {

class Image;
class Popup;
class PopupRegistry;

class BaseScene : public Behaviour {
public:
    static constexpr double PANEL_FADE_TIME = 0.2;    // seconds
    static constexpr float PANEL_OPACITY = 0.859375f; // a panel's opacity when fully faded in

    explicit BaseScene(const PopupRegistry& popups) : popups_(popups) {}

    // Scene controllers are built by their scene's factory, not copied.
    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    Node* canvas = nullptr; // the scene's screen canvas; pop-ups and panels go under it
    // The open pop-ups and their panels, topmost last. A pop-up destroyed without closing reads
    // as nothing here until a close discards it, and its panel stays.
    std::vector<NodeReference> currentPopups;
    std::vector<NodeReference> currentPanels;

    // Opens the pop-up of that resource path: a new panel fades in under it, the pop-up is
    // created and woken, `onOpened` (if any) gets its attachment of type T before the pop-up
    // starts, so that values passed in are in place when it first shows, and then the pop-up
    // starts. The resource is at hand at once, so the pop-up opens within this call and its own
    // timed sequences count from now. Every pop-up gets a panel: `darkenBackground` is not used.
    // Returns the pop-up's attachment of type T, or nothing for a path that is not registered.
    template <class T>
    T* OpenPopup(std::string_view popupName, const std::function<void(T&)>& onOpened = {},
                 bool darkenBackground = true) {
        static_cast<void>(darkenBackground);
        Node* opened = OpenPopupObject(popupName, [&onOpened](Node& popup) {
            if (T* attachment = popup.Find<T>(); attachment && onOpened) {
                onOpened(*attachment);
            }
        });
        return opened ? opened->Find<T>() : nullptr;
    }

    // Closes the topmost pop-up through its own Close; with none open nothing happens.
    void CloseCurrentPopup();
    // Called by a closing pop-up: takes it and its panel off the stacks and fades the panel out,
    // destroying it when the fade ends.
    void ClosePopup(Popup& closing);
    bool HasOpenPopup() const { return !currentPopups.empty(); }
    // The topmost open pop-up, or nothing.
    Popup* CurrentPopup() const;

    // Fade a panel's image towards PANEL_OPACITY, or towards 0 and then call `onComplete`, over
    // `time` seconds, one step a frame. A fade whose image is destroyed stops.
    Sequence FadeIn(Image& image, double time);
    Sequence FadeOut(Image& image, double time, std::function<void()> onComplete);

private:
    Node* OpenPopupObject(std::string_view popupName, const std::function<void(Node&)>& setUp);
    Sequence Fade(Image& image, double time, float target, std::function<void()> onComplete);
    void FadeOutPanel(NodeReference panel);

    const PopupRegistry& popups_;
    // Which panel each open pop-up brought, so that closing one fades its own panel even where a
    // panel left behind by a destroyed pop-up stands between them.
    struct PopupPanel {
        NodeReference popup;
        NodeReference panel;
    };
    std::vector<PopupPanel> panelOfPopup_;
};

} // namespace Tessel::Core
