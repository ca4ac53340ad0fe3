/*
 * Puts the chosen avatar's picture on its node and moves the node up and down in a sequence that
 * OnReady starts. The sequence runs on while floating is off, so StartFloatingAnimation only has
 * to set the flag.
 */
#include "game/ui/level_avatar.h"

#include "core/engine.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/rect_layout.h"
#include "game/common/stored_keys.h"
#include "platform/key_value_store.h"

#include <cmath>

namespace Tessel::Game::UI {

std::unique_ptr<Core::Attachment> LevelAvatar::Clone() const {
    // The image pointer is not copied; OnReady finds the one on the copy's own node.
    auto copy = std::make_unique<LevelAvatar>(store_);
    copy->girlAvatarSprite = girlAvatarSprite;
    copy->boyAvatarSprite = boyAvatarSprite;
    copy->floating = floating;
    copy->runningTime = runningTime;
    return copy;
}

void LevelAvatar::OnReady() {
    // The copied node's picture is its own image, not the template's.
    avatarImage = GetNode().Find<Core::Image>();
    if (avatarImage) {
        const bool girl = store_.GetInt(Common::StoredKeys::AVATAR_SELECTED) == 0;
        avatarImage->SetSprite(girl ? girlAvatarSprite : boyAvatarSprite);
    }
    StartSequence(Float());
}

Core::Sequence LevelAvatar::Float() {
    Core::Engine& engine = GetNode().GetEngine();
    for (;;) {
        co_await Core::NextFrame();
        // Keeps waiting instead of ending, so the flag can be set at any later time.
        if (!floating) {
            continue;
        }
        const auto frameTime = static_cast<float>(engine.FrameTimeSeconds());
        if (auto* layout = GetNode().Find<Core::RectLayout>()) {
            // The sine is added to the offset each frame, so it acts as a speed. At 60 frames a
            // second the avatar drifts about 12 units one way and returns, in roughly 3.1 seconds.
            layout->offset.y += FLOAT_AMPLITUDE * std::sin(runningTime + frameTime);
        }
        runningTime += 2.0f * frameTime;
    }
}

std::unique_ptr<Core::Node> LevelAvatar::BuildTemplate(Core::Engine& engine,
                                                       const Platform::KeyValueStore& store) {
    constexpr Core::Vector2 SIZE{130.0f, 180.0f};
    auto root = std::make_unique<Core::Node>(engine, "LevelAvatar");
    Core::RectLayout& layout = root->Attach<Core::RectLayout>();
    layout.extraSize = SIZE;
    root->Attach<Core::Image>().raycastTarget = false;
    LevelAvatar& avatar = root->Attach<LevelAvatar>(store);
    avatar.girlAvatarSprite = {"UI/Girl", SIZE.x / 100.0f, SIZE.y / 100.0f};
    avatar.boyAvatarSprite = {"UI/Boy", SIZE.x / 100.0f, SIZE.y / 100.0f};
    return root;
}

} // namespace Tessel::Game::UI
