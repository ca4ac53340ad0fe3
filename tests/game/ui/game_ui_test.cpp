/*
 * Builds the whole in-game display under a test canvas and checks the limit, score, goals, turn
 * parts, star bar and measured height through its public nodes. Goals go in through SetGoals,
 * which fills one entry per goal to collect in both the player's and the opponent's group; game
 * states then update each group on its own. The last test compares every picture used with the
 * real sprite catalogue, so the assets directory must be there for this file to run.
 */
#include "core/canvas.h"
#include "core/graphic.h"
#include "core/rect_layout.h"
#include "core/resources.h"
#include "core/sprite_catalogue.h"
#include "game/common/game_state.h"
#include "game/ui/compliment_text.h"
#include "game/ui/display_rig.h"
#include "game/ui/game_ui.h"
#include "game/ui/girl.h"
#include "game/ui/goal_ui_element.h"
#include "game/ui/progress_bar.h"
#include "game/ui/progress_star.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::UI {
namespace {

using Common::CandyColor;
using Common::ElementType;
using Common::LimitType;
using namespace Testing;

// Loaded from the assets on first use and shared by the tests after that, which is why it is
// handed out as const.
const Core::SpriteCatalogue& GameSprites() {
    static const Core::SpriteCatalogue catalogue =
        Core::LoadSpriteCatalogue(Core::Resources(TESSEL_TEST_ASSETS_DIR));
    return catalogue;
}

bool Shown(const Core::Node* node) {
    return node->IsLive();
}

// Looks at direct children only and skips those without a GoalUiElement. The order of the children
// is kept, and the tests match entries to goals by index.
std::vector<GoalUiElement*> Entries(const Core::Node* group) {
    std::vector<GoalUiElement*> entries;
    for (const auto& child : group->Children()) {
        if (auto* entry = child->Find<GoalUiElement>()) {
            entries.push_back(entry);
        }
    }
    return entries;
}

// The display as the game scene builds it, woken.
struct Display {
    // The members are initialised before this body runs, so the display is already under the
    // canvas when the canvas is woken.
    Display() { Core::NotifyCreated(rig.canvas); }

    DisplayRig rig;
    // The canvas owns the display and this is only a reference. It must stay below rig, since its
    // initialiser uses the canvas.
    GameUi& ui = GameUi::Build(rig.canvas, GameSprites());
};

TEST(GameUiTest, TheLimitIsTitledByItsTypeAndTimeIsWrittenLarger) {
    struct Case {
        LimitType type;
        std::string title;
        bool enlarged;
    };
    const Case cases[] = {{LimitType::Moves, "Moves", false}, {LimitType::Time, "Time", true}};
    for (const Case& testCase : cases) {
        Display display;
        // Read before SetLimitType, which may change it. Each case has a new display, so the 200
        // for time cannot carry over into another case.
        const float builtSize = display.ui.limitText->fontSize;
        display.ui.SetLimitType(testCase.type);
        EXPECT_EQ(display.ui.limitTitleText->GetText(), testCase.title);
        EXPECT_FLOAT_EQ(display.ui.limitText->fontSize, testCase.enlarged ? 200.0f : builtSize);
    }
}

TEST(GameUiTest, TheLimitAndTheScoreShowWhatTheyAreGiven) {
    Display display;
    display.ui.SetLimit(25);
    EXPECT_EQ(display.ui.limitText->GetText(), "25");
    // Time arrives as finished text, while the number of moves above goes in as a number.
    display.ui.SetLimit("1:05");
    EXPECT_EQ(display.ui.limitText->GetText(), "1:05");
    // Written without a thousands separator, unlike the coins bar.
    display.ui.SetScore(12340);
    EXPECT_EQ(display.ui.scoreText->GetText(), "12340");
}

TEST(GameUiTest, TheScoreGoalHasItsOwnItemAndEveryGoalToCollectAnEntryInEachGroup) {
    struct Case {
        std::string level;
        // Makes the list when the case runs. The entries keep plain pointers to these goals, so
        // the test holds the list in a local while it reads them.
        std::function<std::vector<std::unique_ptr<Common::Goal>>()> goals;
        bool scoreItem;
        bool scoreOnlyItem;
        std::string scoreText; // in whichever item shows
        std::size_t entries;   // per group
        // Shrinks as the entries grow: 1.0 for one, 0.95 for two, 0.7 for three.
        float scale;
    };
    // The smaller score item shows when there is a score and something to collect, the other one
    // when the score stands alone. A reward does not count as something to collect, so a score
    // with a reward still counts as alone. Without a score neither item shows.
    const Case cases[] = {
        {"a score and two goals to collect",
         [] {
             return GoalList(ScoreGoal(5000), CandyGoal(CandyColor::Red, 20),
                             ElementGoal(ElementType::Ice, 10));
         },
         true, false, "5000", 2, 0.95f},
        {"a score and three goals to collect",
         [] {
             return GoalList(CandyGoal(CandyColor::Red, 20), ScoreGoal(4000),
                             CandyGoal(CandyColor::Blue, 20), ChocolateGoal());
         },
         true, false, "4000", 3, 0.7f},
        {"only a score", [] { return GoalList(ScoreGoal(3000)); }, false, true, "3000", 0, 1.0f},
        {"a score and a reward, which the booster bar shows",
         [] { return GoalList(ScoreGoal(3000), RewardGoal(CandyColor::Green, 10)); }, false, true,
         "3000", 0, 1.0f},
        {"two goals to collect and a reward",
         [] {
             return GoalList(CandyGoal(CandyColor::Red, 20), RewardGoal(CandyColor::Green, 10),
                             CandyGoal(CandyColor::Blue, 20));
         },
         false, false, "", 2, 0.95f},
    };
    for (const Case& testCase : cases) {
        Display display;
        GameUi& ui = display.ui;
        const auto goals = testCase.goals();
        ui.SetGoals(goals, true);

        EXPECT_EQ(Shown(ui.scoreGoalItem), testCase.scoreItem) << testCase.level;
        EXPECT_EQ(Shown(ui.scoreGoalOnlyItem), testCase.scoreOnlyItem) << testCase.level;
        if (testCase.scoreItem) {
            EXPECT_EQ(ui.scoreGoalItemText->GetText(), testCase.scoreText) << testCase.level;
        }
        if (testCase.scoreOnlyItem) {
            EXPECT_EQ(ui.scoreGoalOnlyItemText->GetText(), testCase.scoreText) << testCase.level;
        }
        // Works out the expected entries from the same list: score and reward goals drop out and
        // the rest keep their order. Red, score, Blue, chocolate becomes Red, Blue, chocolate.
        std::vector<Common::Goal*> shown;
        for (const auto& goal : goals) {
            if (!dynamic_cast<Common::ReachScoreGoal*>(goal.get()) &&
                !dynamic_cast<Common::CollectableRewardGoal*>(goal.get())) {
                shown.push_back(goal.get());
            }
        }
        // Checks the case's own number first; together with the size check in the loop it keeps
        // shown[i] within range.
        ASSERT_EQ(shown.size(), testCase.entries) << testCase.level;
        for (const Core::Node* group : {ui.goalGroup, ui.opponentGoalGroup}) {
            const std::vector<GoalUiElement*> entries = Entries(group);
            ASSERT_EQ(entries.size(), testCase.entries) << testCase.level;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                EXPECT_EQ(entries[i]->currentGoal, shown[i]) << testCase.level;
                EXPECT_EQ(entries[i]->GetNode().localScale,
                          (Core::Vector3{testCase.scale, testCase.scale, 1.0f}))
                    << testCase.level;
            }
        }
    }
}

TEST(GameUiTest, NewGoalsReplaceTheEntriesAndHideTheDuelPart) {
    Display display;
    GameUi& ui = display.ui;
    const auto first = GoalList(CandyGoal(CandyColor::Red, 20), CandyGoal(CandyColor::Blue, 20),
                                CandyGoal(CandyColor::Green, 20));
    ui.SetGoals(first, true);
    // Turns the duel parts on first, so the check at the end shows that SetGoals hid them again.
    ui.SetTurnMode(true);
    const auto second = GoalList(ElementGoal(ElementType::Honey, 5));
    // Three entries become one. Leftovers would show in the count, and the scale has to go back
    // from 0.7 to 1.
    ui.SetGoals(second, false);

    for (const Core::Node* group : {ui.goalGroup, ui.opponentGoalGroup}) {
        ASSERT_EQ(Entries(group).size(), 1u);
        EXPECT_EQ(Entries(group)[0]->currentGoal, second[0].get());
        EXPECT_EQ(Entries(group)[0]->GetNode().localScale, (Core::Vector3{1.0f, 1.0f, 1.0f}));
    }
    EXPECT_FALSE(Shown(ui.multiplayerGroup));
}

TEST(GameUiTest, TheEntriesOfAGroupStandSideBySide) {
    Display display;
    const auto goals = GoalList(CandyGoal(CandyColor::Red, 20), CandyGoal(CandyColor::Blue, 20),
                                CandyGoal(CandyColor::Green, 20));
    display.ui.SetGoals(goals, true);
    // The rects are filled in by the layout pass, which is run by hand because no frame runs here.
    display.rig.canvas.Find<Core::Canvas>()->UpdateLayout();
    const std::vector<GoalUiElement*> entries = Entries(display.ui.goalGroup);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const Core::Rect left = entries[i - 1]->GetNode().rect;
        const Core::Rect right = entries[i]->GetNode().rect;
        // The rect keeps its unscaled width while the entries are drawn at 0.7, so the step
        // between neighbours has to be scaled: entries 100 wide stand 70 apart.
        EXPECT_FLOAT_EQ(right.x - left.x, left.width * 0.7f);
    }
}

TEST(GameUiTest, TheTurnModeShowsEitherTheSinglePlayerCaptionOrTheDuelParts) {
    for (const bool duel : {false, true}) {
        Display display;
        GameUi& ui = display.ui;
        // Taken before the call, because duel mode moves the goal group.
        const Core::Vector2 builtPlace = ui.goalGroup->Find<Core::RectLayout>()->offset;
        ui.SetTurnMode(duel);

        EXPECT_EQ(ui.opponentEnabled, duel);
        EXPECT_EQ(Shown(ui.singlePlayerGoalLabel), !duel);
        EXPECT_EQ(Shown(ui.turnItem), duel);
        EXPECT_EQ(Shown(ui.multiplayerGroup), duel);
        EXPECT_EQ(Shown(ui.opponentGoalGroup), duel);
        const Core::Vector2 place = ui.goalGroup->Find<Core::RectLayout>()->offset;
        // This node only marks a place: in a duel the goal group takes over its offset, and for a
        // single player it stays where it was built.
        const Core::Vector2 duelPlace =
            ui.multiplayerGoalGroupPosition->Find<Core::RectLayout>()->offset;
        EXPECT_EQ(place, duel ? duelPlace : builtPlace) << (duel ? "duel" : "single player");
    }
}

TEST(GameUiTest, TheTurnLabelSaysWhoseTurnItIsInThatPlayersColour) {
    Display display;
    GameUi& ui = display.ui;
    // With equal colours the checks below would pass even if SetTurn never changed the colour.
    ASSERT_NE(ui.myTurnTextColor, ui.opponentTurnTextColor);
    ui.SetTurn(true);
    EXPECT_EQ(ui.turnText->GetText(), "Your Turn");
    EXPECT_EQ(ui.turnText->GetColor(), ui.myTurnTextColor);
    ui.SetTurn(false);
    EXPECT_EQ(ui.turnText->GetText(), "Opponent Turn");
    EXPECT_EQ(ui.turnText->GetColor(), ui.opponentTurnTextColor);
}

TEST(GameUiTest, EachGroupShowsItsOwnPlayersTally) {
    Display display;
    GameUi& ui = display.ui;
    const auto goals = GoalList(CandyGoal(CandyColor::Red, 20));
    ui.SetGoals(goals, true);
    Common::GameState local;
    local.Reset();
    local.AddCandy(CandyColor::Red, 7);
    Common::GameState opponent;
    opponent.Reset();
    opponent.AddCandy(CandyColor::Red, 12);

    // The opponent goes first, so a local update that also wrote to the opponent's group would be
    // caught. The entries show what is left: 20 - 7 = 13 and 20 - 12 = 8.
    ui.UpdateOpponentGoals(opponent);
    ui.UpdateGoals(local);
    EXPECT_EQ(Entries(ui.goalGroup)[0]->amountText->GetText(), "13");
    EXPECT_EQ(Entries(ui.opponentGoalGroup)[0]->amountText->GetText(), "8");
}

TEST(GameUiTest, TheScoreBarStartsAtATenthAndFillsWithTheScore) {
    Display display;
    GameUi& ui = display.ui;
    // The three values are the scores for the stars, and the last one is a full bar.
    ui.InitializeProgressBar(1000, 2000, 4000);
    // The grey bar behind gives the full width against which the coloured one is measured.
    const float width =
        ui.progressBar->progressBarGrey->GetNode().Find<Core::RectLayout>()->extraSize.x;
    // Reads the width afresh on each call, so it can be used before and after the score changes.
    const auto filled = [&] {
        return ui.progressBar->progressBarColor->GetNode().Find<Core::RectLayout>()->extraSize.x;
    };
    EXPECT_FLOAT_EQ(filled(), width / 10.0f);
    // 2000 of 4000 fills half the bar. The jump passes 1000 and 2000 at once, so two stars are won
    // and the star sound plays twice.
    ui.SetProgressBar(2000);
    EXPECT_FLOAT_EQ(filled(), width / 2.0f);
    EXPECT_TRUE(ui.progressBar->star2Achieved);
    EXPECT_FALSE(ui.progressBar->star3Achieved);
    EXPECT_EQ(display.rig.sounds.Count("StarProgressBar"), 2);
}

TEST(GameUiTest, TheBarsTakeTheirLaidOutHeightInScreenPixels) {
    struct Case {
        Core::Screen screen;
        float pixelsPerUnit;
    };
    // The second screen has half the pixels in each direction, so one canvas unit covers half a
    // pixel.
    const Case cases[] = {{{1080, 1920}, 1.0f}, {{540, 960}, 0.5f}};
    for (const Case& testCase : cases) {
        Display display;
        display.rig.engine.screen = testCase.screen;
        // Measured before the canvas has laid anything out, as the board does when it is built.
        const float occupied = display.ui.GetOccupiedHeight();
        display.rig.canvas.Find<Core::Canvas>()->UpdateLayout();
        const float laidOut = display.ui.topBarBoundsSrite->GetNode().rect.height +
                              display.ui.bottomBarBoundsSprite->GetNode().rect.height;
        // Rules out a pass where both heights are simply zero.
        EXPECT_GT(laidOut, 0.0f);
        // The laid-out heights are in canvas units and the occupied height is in pixels, hence the
        // factor.
        EXPECT_FLOAT_EQ(occupied, laidOut * testCase.pixelsPerUnit) << testCase.screen.width;
    }
}

void ExpectListed(const Core::Sprite& sprite) {
    EXPECT_NE(GameSprites().Find(sprite.name), nullptr) << sprite.name;
}

// Walks the whole tree with its own stack, hidden nodes included. Nodes without a sprite name have
// no picture and are passed over.
void ExpectEveryPictureListed(const Core::Node& root) {
    std::vector<const Core::Node*> pending{&root};
    while (!pending.empty()) {
        const Core::Node* node = pending.back();
        pending.pop_back();
        if (!node->sprite.name.empty()) {
            ExpectListed(node->sprite);
        }
        for (const auto& child : node->Children()) {
            pending.push_back(child.get());
        }
    }
}

TEST(GameUiTest, EveryPictureOfTheDisplayIsInTheGamesCatalogue) {
    Display display;
    ExpectEveryPictureListed(display.ui.GetNode());
    // A star's node carries one picture at a time, so the walk alone would miss the other; both
    // are checked from the star's fields.
    for (const ProgressStar* star :
         {display.ui.progressBar->star1Image, display.ui.progressBar->star2Image,
          display.ui.progressBar->star3Image}) {
        ExpectListed(star->onSprite);
        ExpectListed(star->offSprite);
    }
    // Compliments are not part of the display's tree and are built apart. The pointer has to stay
    // in a local, because text below refers into it.
    const auto compliment = ComplimentText::Build(display.rig.engine, GameSprites());
    ExpectEveryPictureListed(*compliment);
    const ComplimentText& text = *compliment->Find<ComplimentText>();
    // As with the stars, the node shows one of the three pictures, so the fields are checked too.
    for (const Core::Sprite* sprite : {&text.goodSprite, &text.superSprite, &text.yummySprite}) {
        ExpectListed(*sprite);
    }
    // The temporary girl lives until the end of this statement, long enough for the walk.
    ExpectEveryPictureListed(*Girl::Build(display.rig.engine, GameSprites()));
}

} // namespace
} // namespace Tessel::Game::UI
