// A player's script of changes to the game's data, played through the game's own coin, booster
// and lives systems and with the transactions of its scenes: purchases of coins and boosters,
// lost lives, won levels and saved settings. Each step is one committed change. The player
// program plays it on a real store until it is killed, and the kill test plays it on a store in
// memory to know every state the script passes through.
#pragma once

#include "backends/headless/headless_device.h"
#include "core/engine.h"
#include "core/log.h"
#include "game/common/boosters_system.h"
#include "game/common/coins_system.h"
#include "game/common/game_configuration.h"
#include "game/common/lives_system.h"
#include "game/common/stored_keys.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace Tessel::Testing {

class PlayerScript {
public:
    // Steps in one run of the script: long enough that a kill at a random moment finds it busy.
    static constexpr int STEPS = 600;

    // What the script's keys hold: "i:N" for an integer, "s:TEXT" for a text; absent keys are
    // left out.
    using State = std::map<std::string, std::string>;

    explicit PlayerScript(Platform::KeyValueStore& store)
        : store_(store), engine_(log_), coins_(store), boosters_(store, configuration_),
          lives_(engine_, store, device_, configuration_, coins_) {
        configuration_.maxLives = 5;
        configuration_.timeToNextLife = 1800;
        configuration_.livesRefillCost = 90;
        using namespace std::chrono;
        device_.SetLocalNow(Platform::LocalDateTime{local_days{2026y / December / 24} + 18h});
    }

    // Plays step `step` (0 to STEPS - 1) as one change; whether it was stored.
    bool Play(int step) {
        using Game::Common::BoosterType;
        namespace Keys = Game::Common::StoredKeys;
        const int round = step / 8;
        const int level = 1 + round % 30;
        Platform::StoreTransaction change(store_);
        switch (step % 8) {
        case 0: // coins bought in the shop
            coins_.BuyCoins(250 + 10 * round, change);
            break;
        case 1: { // a booster bought with coins: both or neither
            const BoosterType types[] = {BoosterType::Lollipop, BoosterType::Bomb,
                                         BoosterType::Switch, BoosterType::ColorBomb};
            coins_.SpendCoins(60, change);
            boosters_.BuyBooster(types[round % 4], change);
            break;
        }
        case 2: // a level started
        case 4:
            return lives_.MarkLevelInPlay(level) == Platform::StoreResult::Written;
        case 3: // ...and lost: its life taken and the level no longer in play
            return lives_.RemoveLifeForLevel() == Platform::StoreResult::Written;
        case 5: // ...and won: the next level opened and the level no longer in play
            change.SetInt(Keys::NEXT_LEVEL, level + 1);
            lives_.EndLevelInPlay(change);
            break;
        case 6: // ...its stars and best score
            change.SetInt(Keys::LevelStarsKey(level), 1 + round % 3);
            change.SetInt(Keys::LevelScoreKey(level), 1000 + 37 * step);
            break;
        case 7: // the settings saved, and the lives refilled every few rounds
            change.SetInt(Keys::AVATAR_SELECTED, round % 6);
            change.SetInt(Keys::SOUND_ENABLED, round % 2);
            change.SetInt(Keys::MUSIC_ENABLED, (round / 2) % 2);
            change.SetInt(Keys::VIBRATION_ENABLED, (round / 3) % 2);
            if (round % 3 == 2) {
                lives_.RefillLives(Game::Common::LivesRefill::Paid, change);
            }
            break;
        }
        return change.Commit() == Platform::StoreResult::Written;
    }

    // The values of every key the script may write.
    static State Read(const Platform::KeyValueStore& store) {
        namespace Keys = Game::Common::StoredKeys;
        using Game::Common::BoosterType;
        std::vector<std::string> integers{
            std::string(Keys::NUM_COINS),       std::string(Keys::NUM_LIVES),
            std::string(Keys::LEVEL_IN_PLAY),   std::string(Keys::NEXT_LEVEL),
            std::string(Keys::AVATAR_SELECTED), std::string(Keys::SOUND_ENABLED),
            std::string(Keys::MUSIC_ENABLED),   std::string(Keys::VIBRATION_ENABLED)};
        for (const BoosterType type : {BoosterType::Lollipop, BoosterType::Bomb,
                                       BoosterType::Switch, BoosterType::ColorBomb}) {
            integers.push_back(Keys::NumBoostersKey(type));
        }
        for (int level = 1; level <= 30; ++level) {
            integers.push_back(Keys::LevelStarsKey(level));
            integers.push_back(Keys::LevelScoreKey(level));
        }
        State state;
        for (const std::string& key : integers) {
            if (store.HasKey(key)) {
                state[key] = "i:" + std::to_string(store.GetInt(key, -1));
            }
        }
        if (const std::string key(Keys::NEXT_LIFE_TIME); store.HasKey(key)) {
            state[key] = "s:" + store.GetString(key);
        }
        return state;
    }

private:
    class QuietLog final : public Core::Log {
    public:
        void Write(Core::LogLevel, std::string_view) override {}
    };

    Platform::KeyValueStore& store_;
    QuietLog log_;
    Core::Engine engine_;
    Platform::Headless::HeadlessDevice device_;
    Game::Common::GameConfiguration configuration_;
    Game::Common::CoinsSystem coins_;
    Game::Common::BoostersSystem boosters_;
    Game::Common::LivesSystem lives_;
};

} // namespace Tessel::Testing
