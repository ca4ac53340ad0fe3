// The progress bar of the login screen: a text label saying what is under way and a fill that
// runs from empty to full while a login is sent, reporting when it is full.
#pragma once

#include "core/node.h"

#include <functional>
#include <string>
#include <string_view>

namespace Tessel::Core {
class Engine;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::UI {

class LoginProgressBar final : public Core::Attachment {
public:
    // One run of the fill from 0 to 1 takes this long at constant speed. A login with the
    // embedded service answers at once; a second is long enough to read the label and short
    // enough not to keep a player waiting.
    static constexpr double FILL_TIME = 1.0; // seconds

    explicit LoginProgressBar(Core::Engine& engine) : engine_(engine) {}
    LoginProgressBar(const LoginProgressBar&) = delete;
    LoginProgressBar& operator=(const LoginProgressBar&) = delete;
    ~LoginProgressBar() override;

    Core::Text* label = nullptr;   // what is under way
    Core::Node* fillBar = nullptr; // scaled along its width to the fill
    // What shows the fill (the bar's track), shown only while the fill is under way or not
    // empty: an empty bar at rest says nothing.
    Core::Node* track = nullptr;

    std::unique_ptr<Core::Attachment> Clone() const override { return nullptr; }

    void SetLabel(std::string_view text);
    // The label's text; empty without a label.
    std::string Label() const;

    // 0 for empty, 1 for full.
    float Fill() const { return fill_; }
    // Stops a running fill without reporting its end and shows the bar empty.
    void ResetFill();
    // Runs the fill from 0 to 1 over FILL_TIME and then calls `onEnd`. A fill started while
    // another runs replaces it: the earlier one never reports its end.
    void AnimateFill(std::function<void()> onEnd = {});
    bool IsFilling() const;

private:
    void ShowFill(float fill);
    void EndFill();

    Core::Engine& engine_;
    float fill_ = 0.0f;
    std::function<void()> onEnd_;
};

} // namespace Tessel::Game::UI
