#include "game/scenes/level_scene.h"

#include "core/animated_button.h"
#include "core/canvas.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "core/scene_manager.h"
#include "core/scroll_rect.h"
#include "core/tween.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/rate_us_popup.h"
#include "game/popups/spin_wheel_opening.h"
#include "game/ui/level_avatar.h"
#include "game/ui/level_button.h"
#include "game/ui/meta_screen_bars.h"
#include "game/ui/secret_level.h"
#include "game/ui/shop_services.h"
#include "platform/key_value_store.h"

#include <algorithm>
#include <string>

namespace Tessel::Game::Scenes {

using namespace Common;

namespace {

// The map, in canvas units: the first level near the bottom of the content, one level every
// LEVEL_SPACING above it in a winding path, and room above the last one for it to scroll to the
// middle of the screen.
constexpr float LEVEL_SPACING = 250.0f;
constexpr float FIRST_LEVEL_HEIGHT = 300.0f; // above the content's bottom edge
constexpr float TOP_MARGIN = Core::Canvas::REFERENCE_HEIGHT / 2.0f;
constexpr float CONTENT_HEIGHT =
    FIRST_LEVEL_HEIGHT + LEVEL_SPACING * (UI::MAP_LEVEL_COUNT - 1) + TOP_MARGIN;
constexpr float PATH_SWING = 260.0f; // sideways reach of the path
// The map's picture, in horizontal bands from the top of the content.
constexpr float MAP_BAND_HEIGHT = 266.0f; // canvas units
constexpr int MAP_BANDS = 32;
static_assert(MAP_BAND_HEIGHT * (MAP_BANDS - 1) < CONTENT_HEIGHT &&
              MAP_BAND_HEIGHT * MAP_BANDS >= CONTENT_HEIGHT);
constexpr Core::Color MAP_GRASS_COLOR{0.612f, 0.8f, 0.396f, 1.0f};
// The hidden shortcut: a decoration beside the first levels.
constexpr int SECRET_LEVEL = 8;
constexpr int SECRET_CLICKS_REQUIRED = 5;

// Where level `numLevel`'s button stands, from the content's centre.
Core::Vector2 LevelButtonCentre(int numLevel) {
    // Sideways factors for one winding of eight levels. Level 3 takes index 2 and stands at 1.0 *
    // 260 = 260, level 7 at -260, and level 9 starts again at 0. numLevel counts from 1; 0 would
    // index before the table.
    constexpr float path[] = {0.0f, 0.7f, 1.0f, 0.7f, 0.0f, -0.7f, -1.0f, -0.7f};
    const float x = path[(numLevel - 1) % 8] * PATH_SWING;
    // Positions count from the content's centre, so its bottom edge is at -CONTENT_HEIGHT / 2.
    // Level 3 stands 300 + 250 * 2 = 800 above that edge.
    const float y = -CONTENT_HEIGHT / 2.0f + FIRST_LEVEL_HEIGHT +
                    LEVEL_SPACING * static_cast<float>(numLevel - 1);
    return {x, y};
}

Core::RectLayout& LayoutOf(const Core::Node& node) {
    return *node.Find<Core::RectLayout>();
}

} // namespace

LevelScene::LevelScene(const GameServices& services)
    : BaseScene(services.popups), services_(services) {}

LevelScene::~LevelScene() {
    // The avatar's walk is started with this scene as owner and its callbacks use the scene, so it
    // has to stop before the scene goes.
    services_.engine.GetTweens().Kill(this);
    services_.room.RemoveCallbackTarget(*this);
}

LevelScene& LevelScene::Build(Core::Node& sceneRoot, const GameServices& services,
                              const UI::ShopServices* shop) {
    LevelScene& scene = sceneRoot.CreateChild(std::string(SCENE_NAME)).Attach<LevelScene>(services);
    Core::Node& canvasObject = sceneRoot.CreateChild("Canvas");
    canvasObject.Attach<Core::Canvas>();
    scene.canvas = &canvasObject;

    Core::Node& area = canvasObject.CreateChild("ScrollRect");
    area.Attach<Core::RectLayout>().Stretch();
    area.isMask = true;
    scene.scrollRect = &area.Attach<Core::ScrollRect>();
    // The content stands on the area's bottom edge whatever the screen's height, so that the
    // map's first levels start at the bottom of a tall phone's screen as on any other.
    Core::Node& content = Core::PopupLayout::Element(
        area, "ScrollView", {}, {Core::Canvas::REFERENCE_WIDTH, CONTENT_HEIGHT});
    Core::RectLayout& contentLayout = LayoutOf(content);
    contentLayout.anchorMin = contentLayout.anchorMax = contentLayout.pivot = {0.5f, 0.0f};
    // The grass is a plain colour, which costs nothing to draw; the path and what grows beside
    // it are drawn in bands, each rasterised at the size it is shown when it first comes into
    // view, so that no frame rasterises more than the screen's worth of them.
    content.Attach<Core::Image>().SetColor(MAP_GRASS_COLOR);
    for (int band = 0; band < MAP_BANDS; ++band) {
        const float top = static_cast<float>(band) * MAP_BAND_HEIGHT;
        const float height = std::min(MAP_BAND_HEIGHT, CONTENT_HEIGHT - top);
        Core::PopupLayout::Picture(content, "MapBand" + std::to_string(band),
                                   {0.0f, CONTENT_HEIGHT / 2.0f - top - height / 2.0f},
                                   {Core::Canvas::REFERENCE_WIDTH, height},
                                   {"UI/LevelMap/" + std::to_string(band),
                                    Core::Canvas::REFERENCE_WIDTH / 100.0f, height / 100.0f});
    }
    scene.scrollRect->content = &content;
    scene.scrollView = &content;

    Core::AnimatedButton& decoration = Core::PopupLayout::Button(
        content, "SecretDecoration", LevelButtonCentre(2) + Core::Vector2{-330.0f, 0.0f},
        {160.0f, 160.0f}, "");
    // The way in is a secret: the decoration takes touches but shows nothing of its own.
    decoration.GetNode().color.a = 0.0f;
    UI::SecretLevel& secret = decoration.GetNode().Attach<UI::SecretLevel>();
    secret.scene = &scene;
    secret.numLevel = SECRET_LEVEL;
    secret.numberOfClicksRequired = SECRET_CLICKS_REQUIRED;
    decoration.onClick.AddListener([&secret] { secret.OnSecretLevelPressed(); });
    scene.secretLevel = &secret;

    for (int level = 1; level <= UI::MAP_LEVEL_COUNT; ++level) {
        scene.levelButtons.push_back(
            &UI::LevelButton::Build(content, services, level, LevelButtonCentre(level)));
    }
    Core::Node& avatarTemplate =
        content.AddChild(UI::LevelAvatar::BuildTemplate(services.engine, services.store));
    avatarTemplate.SetLive(false);
    scene.avatarTemplate = &avatarTemplate;

    UI::BuildTopBar(canvasObject, services, scene, HOME_SCENE_NAME);
    const UI::RewardButtons rewards = UI::BuildRewardButtons(canvasObject, services, shop);
    rewards.spinWheel->onClick.AddListener([&scene] { scene.OnSpinWheelButtonPressed(); });
    scene.rewardedAdButton = rewards.rewardedVideo;
    return scene;
}

void LevelScene::Register(const GameServices& services, const UI::ShopServices* shop) {
    services.scenes.RegisterScene(std::string(SCENE_NAME), [&services, shop](Core::Node& root) {
        Build(root, services, shop);
    });
}

void LevelScene::OnSpinWheelButtonPressed() {
    Popups::OpenConfiguredSpinWheel(*this);
}

void LevelScene::OnCreated() {
    services_.room.AddCallbackTarget(*this);
}

void LevelScene::EnableOfflineModeAndCreateARoom(Platform::RoomLayer& room) {
    room.SetOfflineMode(true);
    // The room of the level played last is kept for its replay; the next level gets its own.
    if (room.InRoom()) {
        room.LeaveRoom(false);
    }
    room.CreateRoom(OFFLINE_ROOM_NAME, {});
}

void LevelScene::OnDisconnected(Platform::DisconnectCause) {
    // Answers the one disconnection Start asked for. Clearing the flag first keeps later
    // disconnections from creating another room.
    if (awaitingDisconnect_) {
        awaitingDisconnect_ = false;
        EnableOfflineModeAndCreateARoom(services_.room);
    }
}

void LevelScene::OnReady() {
    if (services_.room.IsConnected() && !services_.room.IsOfflineMode()) {
        awaitingDisconnect_ = true;
        services_.room.Disconnect();
    } else {
        EnableOfflineModeAndCreateARoom(services_.room);
    }

    const int rateUsLevel = services_.store.GetInt(StoredKeys::NEXT_LEVEL_RATE_US);
    const bool ratedUs = services_.store.GetInt(StoredKeys::RATED_US) == 1;
    if (scrollRect) {
        scrollRect->vertical = false;
    }
    if (rewardedAdButton) {
        rewardedAdButton->SetLive(true);
    }
    if (avatarTemplate && scrollView) {
        std::unique_ptr<Core::Node> made = avatarTemplate->Clone();
        made->SetLive(true);
        Core::Node& avatarObject = scrollView->AddChild(std::move(made));
        Core::NotifyCreated(avatarObject);
        Core::NotifyReady(avatarObject);
        avatar = avatarObject.Find<UI::LevelAvatar>();
    }
    const int current = UI::CurrentLevel(services_.store);
    if (!ratedUs && current > rateUsLevel) {
        StartSequence(OpenRateUsPopupAsync());
    }
    PlaceAvatar();
}

UI::LevelButton* LevelScene::FindLevelButton(int numLevel) const {
    for (UI::LevelButton* button : levelButtons) {
        if (button->numLevel == numLevel) {
            return button;
        }
    }
    return nullptr;
}

void LevelScene::ScrollTo(const UI::LevelButton& button) {
    const Core::Canvas* screen = canvas ? canvas->Find<Core::Canvas>() : nullptr;
    if (!scrollView || !screen) {
        return;
    }
    // In the scroll area's space, whose origin is its middle: the content's bottom edge stands
    // at its offset above the area's bottom edge, the button at its own offset from the
    // content's middle. The map moves down only, to bring the button to the middle, and never
    // so far that the area shows past the content's top edge.
    const float areaHeight = screen->Size().y;
    Core::RectLayout& content = LayoutOf(*scrollView);
    const float centred =
        areaHeight / 2.0f - CONTENT_HEIGHT / 2.0f - LayoutOf(button.GetNode()).offset.y;
    const float lowest = std::min(0.0f, areaHeight - CONTENT_HEIGHT);
    const float offset = std::max(centred, lowest);
    if (offset < content.offset.y) {
        content.offset.y = offset;
        Core::Relayout(*scrollView);
    }
}

void LevelScene::PlaceAvatar() {
    UI::LevelButton* current = FindLevelButton(UI::CurrentLevel(services_.store));
    if (!current && !levelButtons.empty()) {
        current = levelButtons.back();
    }
    if (!current) {
        return;
    }
    ScrollTo(*current);
    const Core::Vector2 target = LayoutOf(current->GetNode()).offset + AVATAR_OFFSET;
    const PuzzleMatchManager* manager = PuzzleMatchManager::instance;
    UI::LevelButton* won = manager && manager->unlockedNextLevel
                               ? FindLevelButton(manager->lastSelectedLevel)
                               : nullptr;
    if (won) {
        SetAvatarPosition(LayoutOf(won->GetNode()).offset + AVATAR_OFFSET);
        StartSequence(WalkAvatar(target));
        return;
    }
    SetAvatarPosition(target);
    FinishAvatarWalk();
}

Core::Sequence LevelScene::WalkAvatar(Core::Vector2 to) {
    co_await Core::Wait(AVATAR_WALK_DELAY);
    if (!avatar) {
        FinishAvatarWalk();
        co_return;
    }
    walkFrom_ = LayoutOf(avatar->GetNode()).offset;
    walkTo_ = to;
    services_.engine.GetTweens().Value(
        0.0f, 1.0f, AVATAR_WALK_TIME,
        [this](float progress) { SetAvatarPosition(walkFrom_ + (walkTo_ - walkFrom_) * progress); },
        Core::Easing::Linear, [this] { FinishAvatarWalk(); }, this);
}

void LevelScene::FinishAvatarWalk() {
    if (avatar) {
        avatar->StartFloatingAnimation();
    }
    if (scrollRect) {
        scrollRect->vertical = true;
    }
}

void LevelScene::SetAvatarPosition(Core::Vector2 position) {
    if (avatar) {
        LayoutOf(avatar->GetNode()).offset = position;
    }
}

Core::Sequence LevelScene::OpenRateUsPopupAsync() {
    co_await Core::Wait(RATE_US_DELAY);
    OpenPopup<Popups::RateUsPopup>(Core::PopupPath<Popups::RateUsPopup>());
}

} // namespace Tessel::Game::Scenes
