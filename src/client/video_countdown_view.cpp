/*
 * Shows a countdown panel over the game while the local rewarded video plays. Build makes a root
 * that carries the watcher and, below it, a canvas with the shade, the texts and the skip button.
 * Once ready, the watcher runs an endless sequence that polls the video each frame, switches the
 * canvas on or off and refreshes the texts. The video itself keeps the time and the playing state;
 * the view holds neither.
 */
#include "client/video_countdown_view.h"

#include "backends/local_store/local_rewarded_video.h"
#include "core/animated_button.h"
#include "core/canvas.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/rect_layout.h"
#include "core/transition.h"
#include "game/common/puzzle_match_manager.h"

#include <string>

namespace Tessel::Client {

namespace {

// The last component is opacity: at 0.75 the shade darkens the game but lets it show through.
constexpr Core::Color SHADE{0.0f, 0.0f, 0.0f, 0.75f};
constexpr Core::Color FILM{0.16f, 0.11f, 0.28f, 1.0f};
constexpr Core::Color LIGHT{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Core::Color GOLD{1.0f, 0.84f, 0.3f, 1.0f};

} // namespace

VideoCountdownView& VideoCountdownView::Build(Core::Node& persistentRoot,
                                              Platform::LocalStore::LocalRewardedVideo& video) {
    Core::Node& root = persistentRoot.CreateChild("RewardedVideoView");
    // The watcher sits on the root, not on the canvas it hides, so hiding the view doesn't switch
    // off the object that has to show it again.
    VideoCountdownView& watcher = root.Attach<VideoCountdownView>(video);

    // Over every scene and pop-up, under a scene change's fade.
    Core::Node& canvasObject = root.CreateChild("Canvas");
    Core::Canvas& canvas = canvasObject.Attach<Core::Canvas>();
    canvas.renderMode = Core::CanvasRenderMode::ScreenSpaceOverlay;
    canvas.sortingOrder = Core::Transition::OVERLAY_SORTING_ORDER - 1;
    // The shade takes every touch, so that nothing under it is pressed while the video plays.
    Core::Node& shade = canvasObject.CreateChild("Shade");
    shade.Attach<Core::RectLayout>().Stretch();
    shade.Attach<Core::Image>();
    shade.color = SHADE;

    Core::Node& screen = Core::PopupLayout::Element(canvasObject, "Screen", {}, {940.0f, 760.0f});
    screen.Attach<Core::Image>();
    screen.Attach<Core::Animator>(); // drawn as a rounded panel
    screen.color = FILM;
    Core::Text& title =
        Core::PopupLayout::Label(screen, "Title", {0.0f, 280.0f}, {860.0f, 100.0f}, 60.0f);
    title.SetText(TITLE);
    title.SetColor(LIGHT);
    watcher.rewardText =
        &Core::PopupLayout::Label(screen, "Reward", {0.0f, 140.0f}, {860.0f, 140.0f}, 56.0f);
    watcher.rewardText->SetColor(GOLD);
    watcher.countdownText =
        &Core::PopupLayout::Label(screen, "Countdown", {0.0f, -50.0f}, {400.0f, 220.0f}, 180.0f);
    watcher.countdownText->SetColor(LIGHT);
    // The listener keeps a reference to the video, which must therefore outlive this button.
    // Skipping doesn't hide the view directly; Follow does so once the video reports that nothing
    // is showing.
    Core::PopupLayout::Button(screen, "SkipButton", {0.0f, -270.0f}, {640.0f, 120.0f},
                              "Skip (no reward)")
        .onClick.AddListener([&video] { video.Skip(); });
    canvasObject.SetLive(false);
    watcher.view = &canvasObject;
    // Announced last, when the view and both texts are set: OnReady starts the sequence, and
    // Follow writes through the text pointers without checking them.
    Core::NotifyCreated(root);
    Core::NotifyReady(root);
    return watcher;
}

void VideoCountdownView::OnReady() {
    StartSequence(FollowEachFrame());
}

// Never finishes by itself. Each pass hands control back until the next frame; without that wait
// the loop would block the game.
Core::Sequence VideoCountdownView::FollowEachFrame() {
    for (;;) {
        Follow();
        co_await Core::NextFrame();
    }
}

void VideoCountdownView::Follow() {
    const bool playing = video_.Showing().has_value();
    // Changes the live state only when it differs from the video's, not on each frame.
    if (view && view->IsLiveSelf() != playing) {
        view->SetLive(playing);
    }
    if (!playing) {
        return;
    }
    // Without a match manager the reward reads 0 coins; with rewardedAdCoins at 50 it reads "Watch
    // to the end to earn 50 coins".
    const Game::Common::PuzzleMatchManager* manager = Game::Common::PuzzleMatchManager::instance;
    const int coins = manager ? manager->gameConfig.rewardedAdCoins : 0;
    rewardText->SetText("Watch to the end to earn " + std::to_string(coins) + " coins");
    countdownText->SetText(std::to_string(video_.SecondsLeft()));
}

} // namespace Tessel::Client
