/*
 * Builds an offline session or an in-process duel, brings its clients into a room and moves them
 * forward frame by frame. Each step runs the engines first and then pumps the room service, so
 * what one client sends reaches the other between frames. A is first in the client list and B
 * last, and the session takes its time from A's engine. The away and held flags decide whether B's
 * engine runs.
 */
#include "play_session.h"

namespace Tessel::Lab {

using namespace Game::Common;

namespace {

// How long the clients may take to meet and start play, in game time.
constexpr double START_LIMIT = 60.0; // seconds

bool Started(const PlayClient& client) {
    const Game::Scenes::GameScene* scene = client.Scene();
    return scene && scene->gameStarted;
}

} // namespace

PlaySession::~PlaySession() {
    // The clients' scenes go before the connections they listen to, and B before A, whose
    // player-data manager both clients share.
    while (!clients_.empty()) {
        clients_.pop_back();
    }
}

std::unique_ptr<PlaySession> PlaySession::Offline(const std::filesystem::path& assetsRoot,
                                                  LevelPreset preset) {
    // The constructor is private, so std::make_unique could not call it from outside the class.
    std::unique_ptr<PlaySession> session(new PlaySession());
    session->offlineRoom_ = std::make_unique<Platform::Offline::OfflineRoomLayer>();
    session->clients_.push_back(
        std::make_unique<PlayClient>("A", assetsRoot, *session->offlineRoom_));
    session->A().SetPreset(std::move(preset));
    return session;
}

std::unique_ptr<PlaySession> PlaySession::Duel(const std::filesystem::path& assetsRoot,
                                               LevelPreset preset) {
    std::unique_ptr<PlaySession> session(new PlaySession());
    session->service_ = std::make_unique<Platform::InProcess::InProcessRoomService>();
    // A has to be added first: A() and B() pick the ends of the list, and the first client creates
    // the shared player-data manager.
    for (const char* name : {"A", "B"}) {
        session->connections_.push_back(std::make_unique<Platform::InProcess::InProcessRoomClient>(
            *session->service_, std::string("player-") + name, name));
        session->clients_.push_back(
            std::make_unique<PlayClient>(name, assetsRoot, *session->connections_.back()));
    }
    session->A().SetPreset(std::move(preset));
    return session;
}

PlayClient& PlaySession::Owner() {
    for (const auto& client : clients_) {
        if (const GameBoard* board = client->Board(); board && board->IsBoardMine()) {
            return *client;
        }
    }
    return A();
}

void PlaySession::Pump() {
    if (service_) {
        // The clock counts microseconds and the service is given milliseconds, so one second,
        // 1000000, is passed as 1000.
        service_->Pump(Now() / 1000);
    } else if (!networkClients_.empty()) {
        Exchange();
    }
}

void PlaySession::Step(Core::Microseconds step) {
    for (const auto& client : clients_) {
        // A skipped B keeps its old clock, so from here on its engine time can lag behind the
        // session's.
        if (!((bAway_ || bHeld_) && client.get() == B())) {
            client->GetEngine().Step(step);
            CatchUpAfterFrame(*client);
        }
    }
    Pump();
}

std::optional<Core::Microseconds> PlaySession::NextDueTime() {
    std::optional<Core::Microseconds> earliest;
    for (const auto& client : clients_) {
        if (bAway_ && client.get() == B()) {
            continue;
        }
        Core::Engine& engine = client->GetEngine();
        if (auto due = engine.NextDueTime()) {
            *due += Now() - engine.Now();
            // The due time has just been moved from the client's clock to A's. With A at 10000000
            // and B at 4000000, an event due on B at 4500000 is 500000 away and becomes 10500000.
            if (!earliest || *due < *earliest) {
                earliest = due;
            }
        }
    }
    return earliest;
}

bool PlaySession::Start() {
    if (!IsDuel()) {
        Platform::RoomLayer& room = A().Room();
        room.SetOfflineMode(true);
        room.CreateRoom("null", {});
        A().Scenes().LoadScene(Game::Scenes::GameScene::SCENE_NAME);
    } else {
        // The lobby's part: both connect, A opens the random room, B joins it, and the master
        // loads the level scene for the room.
        for (const auto& client : clients_) {
            client->Room().SetAutomaticallySyncScene(true);
            client->Room().ConnectUsingSettings();
        }
        // Each pump lets the service handle the last request before the next one depends on it: B
        // can join only a room that A's request has already opened.
        Pump();
        Platform::RoomOptions options;
        options.maxPlayers = 2;
        if (roomName_.empty()) {
            options.playerTtl = 30000;
            A().Room().CreateRoom("null", options);
        } else {
            options.isVisible = false;
            A().Room().CreateRoom(roomName_, options);
        }
        Pump();
        if (roomName_.empty()) {
            B()->Room().JoinRandomRoom();
        } else {
            B()->Room().JoinRoom(roomName_);
        }
        Pump();
        A().Room().LoadLevel(Game::Scenes::GameScene::SCENE_NAME);
        Pump();
    }
    const Core::Microseconds limit = Now() + Core::SecondsToMicroseconds(START_LIMIT);
    // The test for success comes before the one for the limit, so a start on the last allowed
    // frame still counts. At 60 frames a second the limit is about 3600 frames. A network failure
    // ends the wait at once.
    while (!std::all_of(clients_.begin(), clients_.end(),
                        [](const auto& client) { return Started(*client); })) {
        if (Now() >= limit || !networkFailure_.empty()) {
            return false;
        }
        Frame();
    }
    return true;
}

void PlaySession::DropB() {
    // A second drop, or a drop in an offline session, changes nothing.
    if (bAway_ || !IsDuel()) {
        return;
    }
    bAway_ = true;
    // In the background a client does not rejoin by itself: B stays away until it comes back.
    if (B()->Scene()) {
        B()->Scene()->OnApplicationPause(true);
    }
    CloseConnectionOfB();
}

void PlaySession::CloseConnectionOfB() {
    if (service_) {
        service_->DropConnection(*connections_.back());
        // Pumping here delivers the drop without waiting for a frame, so no game time passes.
        Pump();
    } else if (!networkClients_.empty()) {
        DropBFromNetwork();
        Pump();
    }
}

void PlaySession::RejoinB() {
    // Does nothing unless B is away. The flag is cleared first, so B's engine runs again from the
    // next step, going on from the time at which it stopped.
    if (PlayClient* b = B(); b && bAway_) {
        bAway_ = false;
        if (b->Scene()) {
            b->Scene()->OnApplicationPause(false);
        }
        Pump();
    }
}

} // namespace Tessel::Lab
