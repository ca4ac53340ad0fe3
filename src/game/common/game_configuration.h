// The game's tuning, read from the resource "game_configuration" over the defaults below: lives,
// coins, continuations, scores, in-game booster packs, screen adjustments, the rewarded video,
// the daily bonus and the spin wheel.
#pragma once

#include "core/json_reader.h"
#include "core/json_writer.h"
#include "game/common/enums.h"
#include "game/common/score_override.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tessel::Game::Common {

class Tile;

// Zoom and display scaling for one exact screen size.
struct ResolutionOverride {
    std::string name; // a label for the file's author; no rule reads it
    int width = 0;    // pixels
    int height = 0;   // pixels
    float zoomLevel = 0.0f;
    float canvasScalingMatch = 0.0f; // 0 scales the display by width, 1 by height

    template <class V>
    void Describe(V& v) {
        v.Field("name", name);
        v.Field("width", width);
        v.Field("height", height);
        v.Field("zoomLevel", zoomLevel);
        v.Field("canvasScalingMatch", canvasScalingMatch);
    }

    bool operator==(const ResolutionOverride&) const = default;
};

// The prize of one day of the daily bonus.
struct DailyBonusItem {
    DailyBonusType type = DailyBonusType::Coins1;
    int amount = 0;

    template <class V>
    void Describe(V& v) {
        v.Field("type", type);
        v.Field("amount", amount);
    }

    bool operator==(const DailyBonusItem&) const = default;
};

// The prize of one segment of the spin wheel.
struct SpinWheelItem {
    DailyBonusType type = DailyBonusType::Coins1;
    int amount = 0;

    template <class V>
    void Describe(V& v) {
        v.Field("type", type);
        v.Field("amount", amount);
    }

    bool operator==(const SpinWheelItem&) const = default;
};

struct GameConfiguration {
    int maxLives = 0;
    int timeToNextLife = 0;  // seconds
    int livesRefillCost = 0; // coins
    int initialCoins = 0;
    int numExtraMoves = 0;
    int extraMovesCost = 0; // coins
    int numExtraTime = 0;   // seconds
    int extraTimeCost = 0;  // coins
    int defaultTileScore = 0;
    std::vector<std::unique_ptr<ScoreOverride>> scoreOverrides; // the first that fits counts
    // Boosters received per purchase during a level.
    std::map<BoosterType, int> ingameBoosterAmount{
        {BoosterType::Lollipop, 1},
        {BoosterType::Bomb, 1},
        {BoosterType::Switch, 1},
        {BoosterType::ColorBomb, 1},
        {BoosterType::ColorBombTemporary, 1},
        {BoosterType::MagicWand, 1},
        {BoosterType::AcornThief, 1},
        {BoosterType::LollipopTemporary, 1},
    };
    // Coins per such purchase.
    std::map<BoosterType, int> ingameBoosterCost{
        {BoosterType::Lollipop, 100},         {BoosterType::Bomb, 100},
        {BoosterType::Switch, 100},           {BoosterType::ColorBomb, 100},
        {BoosterType::ColorBombTemporary, 0}, {BoosterType::MagicWand, 0},
        {BoosterType::AcornThief, 0},         {BoosterType::LollipopTemporary, 0},
    };
    float defaultZoomLevel = 0.0f;
    float defaultCanvasScalingMatch = 0.0f;
    std::vector<ResolutionOverride> resolutionOverrides; // the first exact match counts
    int rewardedAdCoins = 0;
    // The prize of each day of the daily bonus, in day order.
    std::vector<DailyBonusItem> dailyBonus{
        {DailyBonusType::Coins1, 10},  {DailyBonusType::Coins2, 20}, {DailyBonusType::Coins3, 30},
        {DailyBonusType::Coins3, 40},  {DailyBonusType::Coins4, 50}, {DailyBonusType::Coins5, 100},
        {DailyBonusType::Coins6, 300},
    };
    int spinWheelCost = 0;          // coins for the first paid spin of a day
    int spinWheelCostIncrement = 0; // coins added for each further paid spin that day
    // The prize of each segment of the wheel, in segment order.
    std::vector<SpinWheelItem> spinWheelItems{
        {DailyBonusType::Coins1, 10},  {DailyBonusType::Coins2, 20},  {DailyBonusType::Coins3, 30},
        {DailyBonusType::Coins3, 40},  {DailyBonusType::Coins4, 50},  {DailyBonusType::Coins5, 100},
        {DailyBonusType::Coins6, 300}, {DailyBonusType::Coins6, 500},
    };
    // Where the rate-us offer sends a player's feedback by mail.
    std::string supportEmailAddress = "support@tessel.example";
    // The game's identifier in the application store, for the rate-us offer's store page; the
    // device's own identifier when empty.
    std::string applicationIdentifier;
    // What the settings' about notice says.
    std::string aboutText = "Tessel, a match-3 puzzle game.";
    // The game's identifier with the rewarded-video service.
    std::string rewardedVideoGameId = "tessel-local";

    template <class V>
    void Describe(V& v) {
        v.Field("maxLives", maxLives);
        v.Field("timeToNextLife", timeToNextLife);
        v.Field("livesRefillCost", livesRefillCost);
        v.Field("initialCoins", initialCoins);
        v.Field("numExtraMoves", numExtraMoves);
        v.Field("extraMovesCost", extraMovesCost);
        v.Field("numExtraTime", numExtraTime);
        v.Field("extraTimeCost", extraTimeCost);
        v.Field("defaultTileScore", defaultTileScore);
        v.Field("scoreOverrides", scoreOverrides);
        v.Field("ingameBoosterAmount", ingameBoosterAmount);
        v.Field("ingameBoosterCost", ingameBoosterCost);
        v.Field("defaultZoomLevel", defaultZoomLevel);
        v.Field("defaultCanvasScalingMatch", defaultCanvasScalingMatch);
        v.Field("resolutionOverrides", resolutionOverrides);
        v.Field("rewardedAdCoins", rewardedAdCoins);
        v.Field("dailyBonus", dailyBonus);
        v.Field("spinWheelCost", spinWheelCost);
        v.Field("spinWheelCostIncrement", spinWheelCostIncrement);
        v.Field("spinWheelItems", spinWheelItems);
        v.Field("supportEmailAddress", supportEmailAddress);
        v.Field("applicationIdentifier", applicationIdentifier);
        v.Field("aboutText", aboutText);
        v.Field("rewardedVideoGameId", rewardedVideoGameId);
    }

    // The points for destroying a piece: the score of its kind (special candy, blocker,
    // collectable, plain candy); defaultTileScore for any other piece. Defined beside the pieces.
    int GetTileScore(const Tile& tile) const;
    // The score of the first TileScore of that kind in list order, else defaultTileScore.
    int ScoreOfKind(TileScoreType kind) const;
    // The score of the first ElementScore of that element in list order, else defaultTileScore.
    int GetElementScore(ElementType type) const;
    // The zoom of the first override of exactly this screen size, else defaultZoomLevel.
    float GetZoomLevel(int screenWidth, int screenHeight) const;
    // The display scaler's width-or-height weight, chosen as the zoom is.
    float GetCanvasScalingMatch(int screenWidth, int screenHeight) const;

private:
    const ResolutionOverride* FindResolutionOverride(int screenWidth, int screenHeight) const;
};

} // namespace Tessel::Game::Common
