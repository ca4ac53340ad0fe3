/*
 * Builds the home screen under a scene root and runs it: backdrop, title, two buttons that lead to
 * other scenes, settings, sound and music switches, and the bars for lives and coins. Register
 * hands the scene manager a builder, and Build creates the whole node tree and wires the clicks
 * before it returns the scene. The scene listens to the room layer from OnCreated until its
 * destruction, and OnReady brings that layer into offline mode, directly or by way of a
 * disconnect. OnReady also sets the switch icons from the store and starts the delayed daily bonus
 * check. That check reads two stored values, which are written again only when the popup runs the
 * claim it was given.
 */
#include "game/scenes/home_scene.h"

#include "core/animated_button.h"
#include "core/canvas.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "core/scene_manager.h"
#include "core/scene_transition.h"
#include "core/sound_manager.h"
#include "core/sprite_swapper.h"
#include "game/popups/calendar_day.h"
#include "game/popups/daily_bonus_popup.h"
#include "game/popups/level_map_transition.h"
#include "game/ui/buy_coins_bar.h"
#include "game/ui/buy_lives_bar.h"
#include "game/ui/meta_screen_bars.h"
#include "game/ui/switch_button.h"
#include "platform/device.h"
#include "platform/key_value_store.h"

#include <chrono>
#include <iterator>
#include <string>
#include <string_view>

namespace Tessel::Game::Scenes {

namespace {

constexpr Core::Color TITLE_COLOR{1.0f, 0.86f, 0.35f, 1.0f};
constexpr Core::Color TITLE_SHADOW_COLOR{0.45f, 0.05f, 0.22f, 1.0f};
constexpr Core::Color BACKDROP_COLOR{0.27f, 0.16f, 0.45f, 1.0f};
constexpr Core::Color BUTTON_TEXT_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
// Shared by the banner, the title and its shadow, so that moving this one point moves all three
// together.
constexpr Core::Vector2 TITLE_CENTRE{0.0f, 560.0f};

// The fruit strewn over the backdrop, upright: a turned picture costs a software renderer a
// turned copy each time it is drawn.
struct Decoration {
    std::string_view sprite;
    Core::Vector2 centre;
    float size; // canvas units
};
// Build names the nodes by position in this list, from Decoration1 on, so reordering the entries
// renames them.
constexpr Decoration DECORATIONS[] = {
    {"Game/RedCandy", {-400.0f, 330.0f}, 150.0f},
    {"Game/YellowCandy", {410.0f, 300.0f}, 140.0f},
    {"Game/GreenCandy", {-420.0f, -80.0f}, 130.0f},
    {"Game/BlueCandy", {420.0f, -60.0f}, 150.0f},
    {"Game/PurpleCandy", {-400.0f, -760.0f}, 140.0f},
    {"Game/OrangeCandy", {400.0f, -780.0f}, 150.0f},
    {"Game/ColorBomb", {0.0f, -800.0f}, 120.0f},
};

// A picture child of `parent`, drawn only: it never catches the pointer.
Core::Image& Decor(Core::Node& parent, std::string name, Core::Vector2 centre, Core::Vector2 size,
                   std::string_view sprite) {
    // The two factors follow from the size: the 940 by 320 title banner passes 9.4 and 3.2, a 150
    // unit fruit 1.5 and 1.5.
    Core::Image& image =
        Core::PopupLayout::Picture(parent, std::move(name), centre, size,
                                   {std::string(sprite), size.x / 100.0f, size.y / 100.0f});
    image.raycastTarget = false;
    return image;
}

// Gives a button of the screen its picture and a white label.
void Dress(Core::AnimatedButton& button, std::string_view sprite, Core::Vector2 size) {
    // The button must already carry an Image and a child named "Label" with a Text, because both
    // lookups are used without a check.
    button.GetNode().Find<Core::Image>()->SetSprite(
        {std::string(sprite), size.x / 100.0f, size.y / 100.0f});
    Core::Text* label = button.GetNode().FindChild("Label")->Find<Core::Text>();
    label->SetColor(BUTTON_TEXT_COLOR);
    // The letters scale with the button's height: 180 units give a font size of 75.6.
    label->fontSize = size.y * 0.42f;
}

} // namespace

using namespace Common;

HomeScene::HomeScene(const GameServices& services)
    : BaseScene(services.popups), services_(services) {}

// Pairs with OnCreated: the room layer must not keep a callback target that is gone.
HomeScene::~HomeScene() {
    services_.room.RemoveCallbackTarget(*this);
}

// The scene's node and the canvas are siblings under the root. The click handlers of the settings,
// sound and music buttons hold the scene by reference, so it has to live as long as those buttons
// can be pressed.
HomeScene& HomeScene::Build(Core::Node& sceneRoot, const GameServices& services) {
    HomeScene& scene = sceneRoot.CreateChild(std::string(SCENE_NAME)).Attach<HomeScene>(services);
    Core::Node& canvasObject = sceneRoot.CreateChild("Canvas");
    canvasObject.Attach<Core::Canvas>();
    scene.canvas = &canvasObject;

    // The backdrop, in the game's violet, with fruit strewn over it and the player's companion
    // beside the buttons.
    Core::Node& backdrop = canvasObject.CreateChild("Backdrop");
    backdrop.Attach<Core::RectLayout>().Stretch();
    backdrop.Attach<Core::Image>().raycastTarget = false;
    backdrop.color = BACKDROP_COLOR;
    for (std::size_t i = 0; i < std::size(DECORATIONS); ++i) {
        const Decoration& decoration = DECORATIONS[i];
        Decor(canvasObject, "Decoration" + std::to_string(i + 1), decoration.centre,
              {decoration.size, decoration.size}, decoration.sprite);
    }

    // The title on its banner, with a shadow under the letters.
    Decor(canvasObject, "TitleBanner", TITLE_CENTRE, {940.0f, 320.0f}, "UI/TitleBanner");
    // With the title raised by 6, its shadow ends up 6 units to the right of the letters and 8
    // below them.
    Core::Text& shadow = Core::PopupLayout::Label(canvasObject, "TitleShadow",
                                                  TITLE_CENTRE + Core::Vector2{6.0f, -2.0f},
                                                  {700.0f, 180.0f}, 140.0f);
    shadow.SetText("Tessel");
    shadow.SetColor(TITLE_SHADOW_COLOR);
    shadow.raycastTarget = false;
    Core::Text& title = Core::PopupLayout::Label(
        canvasObject, "Title", TITLE_CENTRE + Core::Vector2{0.0f, 6.0f}, {700.0f, 180.0f}, 140.0f);
    title.SetText("Tessel");
    title.SetColor(TITLE_COLOR);
    title.raycastTarget = false;

    constexpr Core::Vector2 BUTTON_SIZE{520.0f, 180.0f};
    Core::AnimatedButton& play =
        Core::PopupLayout::Button(canvasObject, "PlayButton", {0.0f, 100.0f}, BUTTON_SIZE, "Play");
    Dress(play, "UI/HomeButton", BUTTON_SIZE);
    Core::SceneTransition& toMap = Popups::AddLevelMapTransition(play.GetNode(), services);
    play.onClick.AddListener([&toMap] { toMap.PerformTransition(); });

    Core::AnimatedButton& duel =
        Core::PopupLayout::Button(canvasObject, "DuelButton", {0.0f, -150.0f}, BUTTON_SIZE, "Duel");
    Dress(duel, "UI/HomeButtonDuel", BUTTON_SIZE);
    // The transition sits on the button's own node, so the reference kept by the click handler
    // lasts as long as the button does.
    Core::SceneTransition& toLobby = duel.GetNode().Attach<Core::SceneTransition>(services.scenes);
    toLobby.scene = std::string(MULTIPLAYER_SCENE);
    duel.onClick.AddListener([&toLobby] { toLobby.PerformTransition(); });

    // The two bars and the settings across the top, side by side.
    Core::AnimatedButton& settings = Core::PopupLayout::Button(
        canvasObject, "SettingsButton", {440.0f, 840.0f}, {130.0f, 130.0f}, "...");
    settings.onClick.AddListener([&scene] { scene.OnSettingsButtonPressed(); });
    UI::KeepAtEdge(settings.GetNode(), UI::ScreenEdge::Top);
    // Both switches are kept in the scene because UpdateButtons needs them later to set their
    // icons.
    scene.soundButton = &UI::SwitchButton(canvasObject, "SoundButton", {-160.0f, -560.0f},
                                          "UI/SoundOn", "UI/SoundOff");
    scene.soundButton->onClick.AddListener([&scene] { scene.OnSoundButtonPressed(); });
    scene.musicButton = &UI::SwitchButton(canvasObject, "MusicButton", {160.0f, -560.0f},
                                          "UI/MusicOn", "UI/MusicOff");
    scene.musicButton->onClick.AddListener([&scene] { scene.OnMusicButtonPressed(); });
    UI::KeepAtEdge(
        UI::BuyLivesBar::Build(canvasObject, services, scene, {-310.0f, 860.0f}).GetNode(),
        UI::ScreenEdge::Top);
    UI::KeepAtEdge(
        UI::BuyCoinsBar::Build(canvasObject, services, scene, {120.0f, 860.0f}).GetNode(),
        UI::ScreenEdge::Top);
    return scene;
}

void HomeScene::Register(const GameServices& services) {
    // The builder keeps a reference to the services and runs when the scene is loaded, so the
    // services must outlive the registration.
    services.scenes.RegisterScene(std::string(SCENE_NAME),
                                  [&services](Core::Node& root) { Build(root, services); });
}

void HomeScene::OnCreated() {
    services_.room.AddCallbackTarget(*this);
}

void HomeScene::OnReady() {
    // A live connection is closed first, and offline mode then follows in OnDisconnected. This
    // relies on OnCreated having registered the scene as a callback target before.
    if (services_.room.IsConnected()) {
        services_.room.Disconnect();
    } else {
        services_.room.SetOfflineMode(true);
    }
    UpdateButtons();
    CheckDailyBonus();
}

// The cause makes no difference here: however the connection ended, the home screen goes on
// offline.
void HomeScene::OnDisconnected(Platform::DisconnectCause) {
    services_.room.SetOfflineMode(true);
}

void HomeScene::UpdateButtons() {
    if (Core::SpriteSwapper* icon = UI::SwitchIconOf(soundButton)) {
        // Only a stored 1 shows the switch as on; any other value shows it as off.
        icon->SetEnabled(services_.store.GetInt(StoredKeys::SOUND_ENABLED) == 1);
    }
    if (Core::SpriteSwapper* icon = UI::SwitchIconOf(musicButton)) {
        icon->SetEnabled(services_.store.GetInt(StoredKeys::MUSIC_ENABLED) == 1);
    }
}

void HomeScene::CheckDailyBonus() {
    StartSequence(DailyBonusCheck());
}

Core::Sequence HomeScene::DailyBonusCheck() {
    co_await Core::Wait(DAILY_BONUS_DELAY);
    // With no date stored, this day is awarded as it stands, without any check of the time passed.
    int day = services_.store.GetInt(dailyBonusDayKey);
    if (services_.store.HasKey(dateLastPlayedKey)) {
        // The date is stored as the midnight of its day, so the limits below follow calendar days.
        // A bonus of Monday 23:00 counts from Monday 00:00: on Tuesday at 00:30 the span is 24.5
        // hours and the next day of the cycle is due, while from Wednesday 00:00 it is 48 hours
        // and the cycle restarts.
        const std::optional<std::chrono::microseconds> sinceLastAward = Popups::TimeSinceDay(
            services_.store.GetString(dateLastPlayedKey), services_.device.GetLocalNow());
        if (sinceLastAward && *sinceLastAward < std::chrono::hours{24}) {
            co_return;
        }
        // A broken streak, or a day that cannot be read, starts the cycle again.
        if (!sinceLastAward || *sinceLastAward >= std::chrono::hours{48}) {
            day = 0;
        }
    }
    AwardDailyBonus(day);
}

void HomeScene::AwardDailyBonus(int day) {
    // Today marked as collected and the next day of the cycle are stored with the prize, when
    // the player collects it: a bonus shown and never collected comes again at the next visit.
    const std::string today = Popups::MidnightText(services_.device.GetLocalNow());
    // The last day of the cycle, DAYS - 1, wraps round to 0.
    const int nextDay = (day + 1) % Popups::DailyBonusPopup::DAYS;
    OpenPopup<Popups::DailyBonusPopup>(Core::PopupPath<Popups::DailyBonusPopup>(),
                                       [day, today, nextDay](Popups::DailyBonusPopup& popup) {
                                           popup.SetInfo(day);
                                           // The claim only adds its two values to the transaction
                                           // it is handed and leaves the commit to the caller. It
                                           // holds copies, since it runs after this method has
                                           // returned. The date is that of the offer: a bonus
                                           // shown at 23:59 and collected at 00:01 is stored under
                                           // the earlier day, so the new day's bonus is already
                                           // due.
                                           popup.SetClaim(
                                               [today, nextDay](Platform::StoreTransaction& claim) {
                                                   claim.SetString(dateLastPlayedKey, today);
                                                   claim.SetInt(dailyBonusDayKey, nextDay);
                                               });
                                       });
}

void HomeScene::OnSettingsButtonPressed() {
    OpenPopup<Core::Popup>(Core::PopupPath<Popups::SettingsPopup>());
}

void HomeScene::OnSoundButtonPressed() {
    // The sound manager may not exist, in which case the press changes nothing here.
    if (Core::SoundManager::instance) {
        Core::SoundManager::instance->ToggleSound();
    }
}

void HomeScene::OnMusicButtonPressed() {
    if (Core::SoundManager::instance) {
        Core::SoundManager::instance->ToggleMusic();
    }
}

} // namespace Tessel::Game::Scenes
