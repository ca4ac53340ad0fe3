// The goals of a level as the pop-ups that present a level show them: one entry for each goal to
// collect, made from a goal entry template, and the score to reach in one of two items: its own
// item when it is the only goal, or the item beside the other goals.
#pragma once

#include "core/json_record.h"

namespace Tessel::Core {
class Node;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
class Goal;
class ReachScoreGoal;
} // namespace Tessel::Game::Common

namespace Tessel::Game::Popups {

// The parts of a pop-up that show the goals; every one of them must be set.
struct LevelGoalsParts {
    Core::Node& goalGroup;    // the entries go under it
    Core::Node& goalTemplate; // one goal entry; copies of it are shown
    Core::Node& scoreGoalGroup;
    Core::Text& scoreGoalAmountText;
    Core::Node& scoreGoalOnlyItem;
    Core::Text& scoreGoalOnlyItemText;
};

// Where the score to reach is shown.
enum class ScoreGoalShown {
    None,             // the level has no score goal: both items are hidden
    AsOnlyGoal,       // the score is the level's only goal that counts
    BesideOtherGoals, // the score is shown with the other goals
};

// The first score goal of the list, whose target the pop-ups show; nothing without one.
const Common::ReachScoreGoal* FirstScoreGoal(const Core::FamilyList<Common::Goal>& goals);

// Makes and fills an entry for every goal that is neither a score goal nor a reward goal, in
// list order, and shows the first score goal's target score in the item that fits.
ScoreGoalShown ShowLevelGoals(const LevelGoalsParts& parts,
                              const Core::FamilyList<Common::Goal>& goals);

} // namespace Tessel::Game::Popups
