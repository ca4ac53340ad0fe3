// The duel's lobby as two players see it: two clients of one in-process room service, each with
// its own engine, scenes and pop-ups, meeting in a random or a secret room.
#include "backends/headless/headless_device.h"
#include "backends/headless/memory_key_value_store.h"
#include "backends/headless/recording_analytics.h"
#include "backends/inprocess/in_process_room_client.h"
#include "backends/inprocess/in_process_room_service.h"
#include "backends/local_store/local_in_app_purchases.h"
#include "backends/local_store/local_rewarded_video.h"
#include "core/alert_popup.h"
#include "core/animated_button.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/popup_registry.h"
#include "core/resources.h"
#include "core/scene_manager.h"
#include "core/sprite_catalogue.h"
#include "core/text_field.h"
#include "game/common/game_services.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/create_secret_room_popup.h"
#include "game/popups/join_secret_room_popup.h"
#include "game/popups/level_popups.h"
#include "game/popups/meta_popups.h"
#include "game/popups/start_multiplayer_game_popup.h"
#include "game/popups/waiting_room_popup.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/multiplayer_scene.h"
#include "game/ui/shop_services.h"
#include "snapshot.h"
#include "support/level_popup_rig.h"
#include "support/recording_log.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Tessel::Game::Scenes {
namespace {

constexpr Core::Microseconds FRAME = 50'000; // a frame of 0.05 s

// Hears the room layer's failures, to compare with what the lobby shows.
struct FailureRecorder final : Platform::RoomCallbacks {
    // The view is copied into a string so that the text outlives the call. A later failure
    // replaces an earlier one.
    void OnJoinRoomFailed(int, std::string_view message) override { joinFailure = message; }
    std::string joinFailure;
};

// One player's game: the lobby over its own room client. "GameScene" and "HomeScene" are empty
// places to arrive at.
class LobbyClient {
public:
    // Pop-ups and scenes are registered before any scene is loaded, and the room is given a loader
    // so that it can move this client to another scene itself. The name "ann" gives the room
    // client "ann-id" and "ann".
    LobbyClient(Platform::InProcess::InProcessRoomService& service, std::string name)
        : room(service, name + "-id", name) {
        Popups::RegisterMetaPopups(popups, services, shop);
        Common::PuzzleMatchManager::Create(scenes.PersistentRoot(), {resources, store, device});
        MultiplayerScene::Register(services, &shop);
        scenes.RegisterScene("GameScene", [](Core::Node&) {});
        scenes.RegisterScene("HomeScene", [](Core::Node&) {});
        room.SetSceneLoader([this](std::string_view scene) { scenes.LoadScene(scene); });
        room.AddCallbackTarget(failures);
    }
    // `failures` and `scenes` are declared after `room` and so are destroyed before it. Both links
    // are taken back here, while the objects they point to still exist.
    ~LobbyClient() {
        room.RemoveCallbackTarget(failures);
        room.SetSceneLoader({});
    }

    // Looked up on each call rather than kept, because loading a scene replaces the lobby. Null
    // when no object of that name is found, as after a move to the game.
    MultiplayerScene* Lobby() {
        Core::Node* object = scenes.FindObject(MultiplayerScene::SCENE_NAME);
        return object ? object->Find<MultiplayerScene>() : nullptr;
    }
    template <class T>
    T* Top() {
        // Null covers three cases alike: no lobby, no open pop-up, or a pop-up of another type.
        MultiplayerScene* lobby = Lobby();
        return lobby ? dynamic_cast<T*>(lobby->CurrentPopup()) : nullptr;
    }
    // Presses the button of that name in the lobby or its pop-ups; its action runs a little
    // later, in the frames that follow.
    void Press(std::string_view buttonName) {
        // The fatal checks return from this helper only, so a test carries on after a failed press
        // and its later expectations may fail as well.
        MultiplayerScene* lobby = Lobby();
        ASSERT_NE(lobby, nullptr);
        Core::Node* found = Testing::LevelPopupRig::Find(*lobby->canvas, buttonName);
        ASSERT_NE(found, nullptr) << buttonName;
        found->Find<Core::AnimatedButton>()->Press();
    }
    std::string_view SceneName() const { return scenes.CurrentSceneName(); }
    // The level scene in place of the empty one: the room's board and its level.
    void UseRealGameScene() {
        // Has to run before the room loads the scene; a scene already loaded is not exchanged.
        Popups::RegisterLevelPopups(popups, services);
        GameScene::Register(services);
    }
    // Null while the client is elsewhere, and also in the empty "GameScene", which has no level
    // component.
    Common::GameBoard* Board() {
        Core::Node* object = scenes.FindObject(GameScene::SCENE_NAME);
        GameScene* scene = object ? object->Find<GameScene>() : nullptr;
        return scene ? scene->gameBoard : nullptr;
    }

    Testing::RecordingLog log;
    Platform::InProcess::InProcessRoomClient room;
    FailureRecorder failures;
    Platform::Headless::MemoryKeyValueStore store;
    Platform::Headless::HeadlessDevice device;
    Platform::Headless::RecordingAnalytics analytics;
    Core::Resources resources{TESSEL_TEST_ASSETS_DIR};
    Core::Engine engine{log};
    Platform::LocalStore::LocalInAppPurchases purchases;
    Platform::LocalStore::LocalRewardedVideo rewardedVideo{engine};
    UI::ShopServices shop{purchases, rewardedVideo};
    Core::PopupRegistry popups;
    Core::SceneManager scenes{engine};
    Core::SpriteCatalogue sprites{Core::LoadSpriteCatalogue(resources)};
    Common::GameServices services{engine, scenes, popups,    resources, sprites,
                                  store,  device, analytics, room};
};

class MultiplayerSceneTest : public ::testing::Test {
protected:
    // The two frames let both clients connect, so each test starts in a lobby ready to join rooms.
    MultiplayerSceneTest() {
        ann.scenes.LoadScene(MultiplayerScene::SCENE_NAME);
        bea.scenes.LoadScene(MultiplayerScene::SCENE_NAME);
        Frames(2);
    }

    // Frames of both games, the service carrying their requests and notices between them.
    void Frames(int count) {
        // The service is pumped before either game steps, so what a client asks for during its
        // frame waits for the next round. Ann always steps before Bea, which keeps the order of
        // requests the same on every run. The service counts in milliseconds: 50,000 microseconds
        // add 50 to `nowMs`, and the six rounds of `Settle` cover 0.3 s.
        for (int i = 0; i < count; ++i) {
            service.Pump(nowMs);
            ann.engine.Step(FRAME);
            bea.engine.Step(FRAME);
            nowMs += FRAME / 1000;
        }
    }
    // Enough frames for a button's action and the room service's answers.
    void Settle() { Frames(6); }

    // Gives a text instead of failing when no waiting pop-up is on top, so a comparison in the
    // test prints what was found.
    std::string WaitingRoomName(LobbyClient& client) {
        auto* waiting = client.Top<Popups::WaitingRoomPopup>();
        return waiting ? waiting->roomName->GetText() : std::string("(no waiting pop-up)");
    }
    // Opens the secret-room pop-up behind `button`, types `name` into its field, which has the
    // keyboard, and confirms with the enter key.
    void TypeRoomName(LobbyClient& client, std::string_view button, std::string_view name) {
        // The first wait lets the pop-up open and take the keyboard; typing sooner would miss its
        // field.
        client.Press(button);
        Settle();
        client.engine.keyboard.Type(name);
        client.engine.keyboard.Confirm();
        Settle();
    }

    // Declared before both clients, which are built on it, and therefore destroyed after them.
    Platform::InProcess::InProcessRoomService service;
    LobbyClient ann{service, "ann"};
    LobbyClient bea{service, "bea"};
    std::int64_t nowMs = 0;
};

TEST_F(MultiplayerSceneTest, TheFirstRandomPlayerWaitsInRoomNullAndTheSecondBringsBothToTheGame) {
    ASSERT_TRUE(ann.room.IsConnectedAndReady());
    EXPECT_FALSE(ann.Lobby()->isConnecting);

    ann.Press("JoinRandomButton");
    Settle();
    const std::optional<Platform::RoomInfo> room = ann.room.CurrentRoom();
    ASSERT_TRUE(room);
    // The room's name is the four letters "null", while the waiting pop-up shows "Random" for it.
    EXPECT_EQ(room->name, "null");
    EXPECT_EQ(room->options.maxPlayers, 2);
    EXPECT_EQ(room->options.playerTtl, 30000);
    EXPECT_TRUE(room->options.isVisible);
    EXPECT_TRUE(ann.room.IsMasterClient());
    EXPECT_EQ(WaitingRoomName(ann), "Random");
    EXPECT_FALSE(ann.Lobby()->roomContainer->IsLiveSelf());

    bea.Press("JoinRandomButton");
    // Bea takes the second of two places, and both clients change scene although neither pressed
    // anything more.
    Settle();
    EXPECT_EQ(ann.SceneName(), "GameScene");
    EXPECT_EQ(bea.SceneName(), "GameScene");
}

TEST_F(MultiplayerSceneTest, TheMasterOfTheRoomHandsOutTheDuelLevelAndBothPlayOneBoard) {
    // Both clients need the real scene before the second player arrives, since that arrival loads
    // it for both.
    ann.UseRealGameScene();
    bea.UseRealGameScene();
    ann.Press("JoinRandomButton");
    Settle();
    bea.Press("JoinRandomButton");
    // Forty frames, two seconds, instead of the usual six: the scenes must load and the level must
    // travel from one client to the other before the boards can be compared.
    Frames(40);
    Common::GameBoard* annBoard = ann.Board();
    Common::GameBoard* beaBoard = bea.Board();
    ASSERT_NE(annBoard, nullptr);
    ASSERT_NE(beaBoard, nullptr);
    EXPECT_EQ(annBoard->GetLevel().id, 1337);
    EXPECT_EQ(beaBoard->GetLevel().id, 1337);
    EXPECT_TRUE(Lab::InSync(*annBoard, *beaBoard));
}

TEST_F(MultiplayerSceneTest, ASecretRoomIsCreatedAndJoinedByTheNameTyped) {
    TypeRoomName(ann, "CreateSecretRoomButton", "ann's room");
    ASSERT_TRUE(ann.room.CurrentRoom());
    EXPECT_EQ(ann.room.CurrentRoom()->name, "ann's room");
    // A secret room is hidden, unlike the visible one made by a random join, so the other player
    // has to type its exact name.
    EXPECT_FALSE(ann.room.CurrentRoom()->options.isVisible);
    EXPECT_EQ(ann.room.CurrentRoom()->options.maxPlayers, 2);
    EXPECT_EQ(WaitingRoomName(ann), "ann's room");

    TypeRoomName(bea, "JoinSecretRoomButton", "ann's room");
    EXPECT_EQ(ann.SceneName(), "GameScene");
    EXPECT_EQ(bea.SceneName(), "GameScene");
}

TEST_F(MultiplayerSceneTest, CancellingTheWaitLeavesTheRoomAndShowsTheRoomButtons) {
    ann.Press("JoinRandomButton");
    Settle();
    ASSERT_EQ(WaitingRoomName(ann), "Random");
    // The button belongs to the waiting pop-up; `Press` finds it because it searches the whole
    // lobby canvas.
    ann.Press("CancelButton");
    Settle();
    EXPECT_FALSE(ann.room.InRoom());
    EXPECT_EQ(ann.Lobby()->CurrentPopup(), nullptr);
    EXPECT_TRUE(ann.Lobby()->roomContainer->IsLiveSelf());
}

TEST_F(MultiplayerSceneTest, ALostConnectionClosesTheWaitAndARoomButtonConnectsAgain) {
    ann.Press("JoinRandomButton");
    Settle();
    ASSERT_EQ(WaitingRoomName(ann), "Random");
    // Cuts the link from the service's side, so the lobby has to close the wait on its own, with
    // no button pressed.
    service.DropConnection(ann.room);
    Settle();
    EXPECT_EQ(ann.Lobby()->CurrentPopup(), nullptr);
    EXPECT_TRUE(ann.Lobby()->roomContainer->IsLiveSelf());
    EXPECT_FALSE(ann.room.IsConnected());

    // The first press only connects; the requested room is not remembered.
    ann.Press("JoinRandomButton");
    Settle();
    EXPECT_TRUE(ann.room.IsConnectedAndReady());
    EXPECT_FALSE(ann.room.InRoom());
    EXPECT_FALSE(ann.Lobby()->isConnecting);
}

TEST_F(MultiplayerSceneTest, AnEmptyRoomNameIsIgnoredAndThePopupStaysOpen) {
    for (const char* button : {"CreateSecretRoomButton", "JoinSecretRoomButton"}) {
        SCOPED_TRACE(button);
        ann.Press(button);
        Settle();
        // Both secret-room pop-ups can be cast to this one type, which lets a single loop body
        // serve the two.
        auto* popup = ann.Top<Popups::RoomNamePopup>();
        ASSERT_NE(popup, nullptr);
        // Confirms the empty field in both ways a player can, by the enter key and by the button.
        ann.engine.keyboard.Confirm();
        ann.Press("ConfirmButton");
        Settle();
        // Comparing with the earlier pointer shows that it is the same pop-up still open, not a
        // new one.
        EXPECT_EQ(ann.Top<Popups::RoomNamePopup>(), popup);
        EXPECT_FALSE(ann.room.InRoom());
        ann.Press("CloseButton");
        Settle();
        EXPECT_EQ(ann.Lobby()->CurrentPopup(), nullptr);
    }
}

TEST_F(MultiplayerSceneTest, EnteringTheLobbySelectsTheDuelLevelAndShowsTheRewardedVideo) {
    // The fixture has already been in the lobby once, so the selection is moved to 4 first.
    // Finding 1337 afterwards then shows that entering selects it, and no frame is needed for
    // that.
    Common::PuzzleMatchManager::instance->lastSelectedLevel = 4;
    ann.scenes.LoadScene(MultiplayerScene::SCENE_NAME);
    EXPECT_EQ(Common::PuzzleMatchManager::instance->lastSelectedLevel, 1337);
    ASSERT_NE(ann.Lobby()->rewardedAdButton, nullptr);
    EXPECT_TRUE(ann.Lobby()->rewardedAdButton->IsLive());
}

TEST_F(MultiplayerSceneTest, AGameBackInTheLobbyStillInARoomLeavesItAndCanMeetAgain) {
    ann.Press("JoinRandomButton");
    Settle();
    ASSERT_TRUE(ann.room.InRoom());
    // Reloads the lobby without the cancel button, so the room is still joined when the new lobby
    // starts and has to be left by the lobby itself.
    ann.scenes.LoadScene(MultiplayerScene::SCENE_NAME);
    Settle();
    EXPECT_FALSE(ann.room.InRoom());
    ann.Press("JoinRandomButton");
    Settle();
    // Bea's arrival starts the game only if Ann's second join made a usable room, which shows that
    // nothing of the old one stands in the way.
    bea.Press("JoinRandomButton");
    Settle();
    EXPECT_EQ(ann.SceneName(), "GameScene");
    EXPECT_EQ(bea.SceneName(), "GameScene");
}

TEST_F(MultiplayerSceneTest, TheLevelButtonOpensTheDuelsStartOrWithNoLivesTheLivesShop) {
    ASSERT_EQ(ann.store.SetInt(Common::StoredKeys::NUM_LIVES, 0), Platform::StoreResult::Written);
    ann.Press("MultiplayerLevelButton");
    Settle();
    Core::Popup* shop = ann.Lobby()->CurrentPopup();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetNode().name, "BuyLivesPopup");
    shop->Close();
    // Twelve frames, 0.6 s, let the shop finish closing before the level button is pressed again.
    Frames(12);

    ASSERT_EQ(ann.store.SetInt(Common::StoredKeys::NUM_LIVES, 3), Platform::StoreResult::Written);
    ann.Press("MultiplayerLevelButton");
    Settle();
    auto* start = ann.Top<Popups::StartMultiplayerGamePopup>();
    ASSERT_NE(start, nullptr);
    // The pop-up shows level 1 although the lobby selects 1337.
    EXPECT_EQ(start->numLevel, 1);
    int entries = 0;
    for (const auto& child : start->goalGroup->Children()) {
        // Counts the shown entries only, so hidden children of the group do not raise the number.
        entries += child->IsLiveSelf() ? 1 : 0;
    }
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(start->scoreGoalGroup->IsLiveSelf());
    EXPECT_FALSE(start->scoreGoalOnlyItem->IsLiveSelf());
    // With both score parts hidden, the play button is expected at its separate position for
    // levels without a score goal.
    EXPECT_EQ(start->playButton->GetNode().Find<Core::RectLayout>()->offset,
              start->playButtonPositionNoScore);
}

TEST_F(MultiplayerSceneTest, AFailedJoinShowsTheRoomLayersMessageInTheAlert) {
    TypeRoomName(bea, "JoinSecretRoomButton", "nobody's room");
    EXPECT_FALSE(bea.room.InRoom());
    // Checked first because two empty texts would match below and prove nothing.
    ASSERT_FALSE(bea.failures.joinFailure.empty());
    auto* alert = bea.Top<Core::AlertPopup>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleText->GetText(), "Error");
    EXPECT_EQ(alert->bodyText->GetText(), bea.failures.joinFailure);
}

TEST_F(MultiplayerSceneTest, ARoomButtonPressedAgainBeforeTheAnswerLeavesTheWaitUnspoilt) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*pressAgain)(MultiplayerScene& lobby);
        const char* shownName;
    };
    const Case cases[] = {
        {"random twice", [](MultiplayerScene& lobby) { lobby.OnJoinRandomButtonPressed(); },
         "Random"},
        {"then a secret room", [](MultiplayerScene& lobby) { lobby.OnCreateSecretRoom("a room"); },
         "a room"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // Calls the lobby directly instead of pressing the button, which would add the button's
        // delay. Both requests are then made before the service is pumped once, so neither has an
        // answer yet.
        ann.Lobby()->OnJoinRandomButtonPressed();
        each.pressAgain(*ann.Lobby());
        Settle();
        ASSERT_TRUE(ann.room.InRoom());
        // The name shown follows the second request: after "random" and then "a room", it is "a
        // room".
        EXPECT_EQ(WaitingRoomName(ann), each.shownName);
        // Two requests must still leave one waiting pop-up, or the cancel would uncover another.
        EXPECT_EQ(ann.Lobby()->currentPopups.size(), 1u);
        ann.Press("CancelButton");
        // Longer than `Settle`, so that the pop-up is gone and the room left before the next case
        // uses the same lobby.
        Frames(12);
        ASSERT_FALSE(ann.room.InRoom());
    }
}

TEST_F(MultiplayerSceneTest, AJoinerLeftMasterByAMasterDroppedAsItArrivedWaitsForTheNextPlayer) {
    ann.Press("JoinRandomButton");
    Settle();
    bea.Lobby()->OnJoinRandomButtonPressed();
    // One pump without any frame: Bea's join is answered and Ann hears of it and changes scene
    // within this call. Running `Frames` here would also carry Ann's request onward and bring Bea
    // to the game.
    service.Pump(nowMs);
    ASSERT_EQ(ann.SceneName(), "GameScene"); // its request to load the scene for both is lost
    service.DropConnection(ann.room);
    Settle();
    ASSERT_TRUE(bea.room.IsMasterClient());
    // Bea came as the second player but is now alone and master, so she must see the same wait as
    // a player who made the room, and be able to cancel it.
    EXPECT_EQ(WaitingRoomName(bea), "Random");
    EXPECT_FALSE(bea.Lobby()->roomContainer->IsLiveSelf());
    bea.Press("CancelButton");
    Settle();
    EXPECT_FALSE(bea.room.InRoom());
    EXPECT_TRUE(bea.Lobby()->roomContainer->IsLiveSelf());
}

TEST_F(MultiplayerSceneTest, TwoRandomJoinsFailingTogetherMakeOneRoomAndAlertTheOtherPlayer) {
    // Both ask before the service is pumped, so neither finds a room to join. Each then tries to
    // create "null"; Ann's request comes first and succeeds, and Bea's is refused because the name
    // is taken.
    ann.Lobby()->OnJoinRandomButtonPressed();
    bea.Lobby()->OnJoinRandomButtonPressed();
    Settle();
    ASSERT_TRUE(ann.room.InRoom());
    EXPECT_EQ(WaitingRoomName(ann), "Random");
    EXPECT_FALSE(bea.room.InRoom());
    auto* alert = bea.Top<Core::AlertPopup>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleText->GetText(), "Error");
    EXPECT_EQ(alert->bodyText->GetText(), "A room named \"null\" exists");
}

TEST_F(MultiplayerSceneTest, APlayerArrivingAsTheWaitIsCancelledStartsNoGame) {
    ann.Press("JoinRandomButton");
    Settle();
    ann.Press("CancelButton");
    // Two frames are enough for the button's action to ask for the leave but not for the answer.
    // With the six of `Settle`, Ann would already be out and the late arrival could not be tried.
    Frames(2);
    ASSERT_TRUE(ann.room.InRoom()); // the room service has not answered the leave yet
    // The arrival the room service told before it heard of the leave.
    ann.Lobby()->OnPlayerEnteredRoom(bea.room.LocalPlayer());
    // Bea never joined; her player only serves as the one arriving. Ann must stay in the lobby and
    // the leave must still go through.
    Settle();
    EXPECT_EQ(ann.SceneName(), MultiplayerScene::SCENE_NAME);
    EXPECT_FALSE(ann.room.InRoom());
    EXPECT_TRUE(ann.Lobby()->roomContainer->IsLiveSelf());
}

} // namespace
} // namespace Tessel::Game::Scenes
