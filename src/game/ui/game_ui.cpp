/*
 * Builds the in-game display and passes the game's values on to its texts, goal entries and
 * progress bar. Build creates the whole tree once and keeps plain pointers into it, which the
 * setters then use. SetGoals replaces the entries of both goal groups by copying a hidden
 * template, and UpdateGoals and UpdateOpponentGoals later refresh those entries from a game state.
 * In a duel SetTurnMode must follow SetGoals, which hides the duel's part again. The position and
 * height queries turn canvas units into screen or world ones for the board.
 */
#include "game/ui/game_ui.h"

#include "core/canvas.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/rect_layout.h"
#include "core/sprite_catalogue.h"
#include "game/common/goal.h"
#include "game/ui/goal_ui_element.h"
#include "game/ui/progress_bar.h"
#include "game/ui/progress_star.h"

#include <array>
#include <string>
#include <vector>

namespace Tessel::Game::UI {
namespace {

// The layout, in canvas units of the 1080 x 1920 reference screen.
constexpr float TOP_BAR_HEIGHT = 440.0f;
constexpr float BOTTOM_BAR_HEIGHT = 200.0f;
constexpr float BAR_WIDTH = 600.0f;
constexpr Core::Vector2 GOALS_CENTRE{0.0f, 80.0f};
constexpr Core::Vector2 GOALS_SIZE{560.0f, 160.0f};
constexpr Core::Vector2 DUEL_GOALS_CENTRE{-160.0f, 80.0f};
constexpr Core::Vector2 OPPONENT_GOALS_CENTRE{160.0f, 80.0f};
// Sizes the opponent's group; the local group keeps GOALS_SIZE when it moves to DUEL_GOALS_CENTRE.
constexpr Core::Vector2 DUEL_GOALS_SIZE{300.0f, 160.0f};

// Helpers for Build, which holds one for the length of its run; it keeps the catalogue by
// reference and owns nothing.
class Layout {
public:
    explicit Layout(const Core::SpriteCatalogue& sprites) : sprites_(sprites) {}

    Core::Sprite CanvasSprite(std::string_view name) const {
        // Falls back to a sprite that carries just the name when the catalogue has none, so the
        // layout is built in full either way.
        return sprites_.LoadCanvasSprite(name).value_or(Core::Sprite{std::string(name)});
    }

    // A picture that never catches the pointer: the display only shows.
    Core::Image& Picture(Core::Node& parent, std::string name, Core::Vector2 centre,
                         Core::Vector2 size, std::string_view sprite) const {
        return Core::PopupLayout::Picture(parent, std::move(name), centre, size,
                                          CanvasSprite(sprite));
    }

    // A bar along one edge of the canvas, as wide as the canvas.
    Core::Image& EdgeBar(Core::Node& parent, std::string name, float edge, float height,
                         std::string_view sprite) const {
        // The width of 0 is added to the span between the anchors, which run from 0 to 1 across
        // the canvas, so the bar is exactly as wide as the canvas.
        Core::Image& image = Picture(parent, std::move(name), {}, {0.0f, height}, sprite);
        auto& layout = *image.GetNode().Find<Core::RectLayout>();
        layout.anchorMin = {0.0f, edge};
        layout.anchorMax = {1.0f, edge};
        // The pivot lies on the same edge as the anchors, so the bar grows inwards: edge 1 hangs
        // down from the top, edge 0 rises from the bottom.
        layout.pivot = {0.5f, edge};
        return image;
    }

    ProgressBar& Bar(Core::Node& parent, Core::Vector2 centre) const {
        // The frame is 40 units wider than the bar at each end, which leaves room for a 72-unit
        // star centred on either end, as half a star is 36.
        Core::Node& node =
            Core::PopupLayout::Element(parent, "ProgressBar", centre, {BAR_WIDTH + 80.0f, 80.0f});
        ProgressBar& bar = node.Attach<ProgressBar>();
        const Core::Vector2 size{BAR_WIDTH, 40.0f};
        bar.progressBarGrey = &Picture(node, "Grey", {}, size, "Game/ProgressBarGrey");
        bar.progressBarColor = &Picture(node, "Color", {}, size, "Game/ProgressBarColor");
        bar.progressBarLights = &Picture(node, "Lights", {}, size, "Game/ProgressBarLights");
        // The markers stand in a frame whose origin is the bar's left end, so that the bar's
        // position plus a share of its width is that share along the bar.
        Core::Node& markers =
            Core::PopupLayout::Element(node, "Stars", {-BAR_WIDTH / 2.0f, 0.0f}, {});
        // Addresses of the bar's three star fields, so that one loop can make the stars and store
        // each in its own field.
        const std::array<ProgressStar**, 3> stars{&bar.star1Image, &bar.star2Image,
                                                  &bar.star3Image};
        for (std::size_t k = 0; k < stars.size(); ++k) {
            // All three stars start at the frame's origin, the bar's left end, and show the unlit
            // picture.
            Core::Image& image = Picture(markers, "Star" + std::to_string(k + 1), {},
                                         {72.0f, 72.0f}, "Game/ProgressStarOff");
            image.GetNode().Attach<Core::Animator>();
            ProgressStar& star = image.GetNode().Attach<ProgressStar>();
            star.image = &image;
            star.offSprite = CanvasSprite("Game/ProgressStarOff");
            star.onSprite = CanvasSprite("Game/ProgressStarOn");
            *stars[k] = &star;
        }
        return bar;
    }

    // A score goal: its picture with the score beside it.
    Core::Node& ScoreGoal(Core::Node& parent, std::string name, Core::Vector2 centre,
                          Core::Vector2 size, float fontSize, Core::Text*& text) const {
        Core::Node& item = Core::PopupLayout::Element(parent, std::move(name), centre, size);
        // The picture fills the left end and the text the rest. For a 300 by 60 item the picture
        // is 48 wide, centred at -126, and spans -150 to -102; the text is 252 wide, centred at
        // 24, and spans -102 to 150.
        const float icon = size.y * 0.8f;
        Picture(item, "Picture", {(icon - size.x) / 2.0f, 0.0f}, {icon, icon}, "Game/ScoreGoal");
        text = &Core::PopupLayout::Label(item, "Score", {icon / 2.0f, 0.0f},
                                         {size.x - icon, size.y}, fontSize);
        // Hidden until SetGoals decides which of the two score items, if either, fits the level.
        item.SetLive(false);
        return item;
    }

private:
    const Core::SpriteCatalogue& sprites_;
};

// Screen units per canvas unit; without a canvas the two count as equal.
float CanvasScale(const Core::Canvas* canvas) {
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

// Destroys the goal entries of the group, leaving any other child.
void DestroyEntries(Core::Node* group) {
    if (!group) {
        return;
    }
    // The entries are gathered first, so that no loop is running over the children if Destroy
    // changes that list.
    std::vector<Core::Node*> entries;
    for (const auto& child : group->Children()) {
        if (child->Find<GoalUiElement>()) {
            entries.push_back(child.get());
        }
    }
    for (Core::Node* entry : entries) {
        entry->Destroy();
    }
}

// Calls the action on each child that has a GoalUiElement, in child order; a null group or a child
// of another kind is passed over.
template <class F>
void ForEachEntry(const Core::Node* group, F&& action) {
    if (!group) {
        return;
    }
    for (const auto& child : group->Children()) {
        if (GoalUiElement* entry = child->Find<GoalUiElement>()) {
            action(*entry);
        }
    }
}

} // namespace

GameUi& GameUi::Build(Core::Node& canvas, const Core::SpriteCatalogue& sprites) {
    const Layout layout(sprites);
    Core::Node& root = canvas.CreateChild("GameUi");
    root.Attach<Core::RectLayout>().Stretch();
    GameUi& ui = root.Attach<GameUi>();
    ui.gameUICanvas = canvas.Find<Core::Canvas>();

    ui.topBarBoundsSrite = &layout.EdgeBar(root, "TopBar", 1.0f, TOP_BAR_HEIGHT, "Game/TopBar");
    Core::Node& top = ui.topBarBoundsSrite->GetNode();
    ui.limitTitleText =
        &Core::PopupLayout::Label(top, "LimitTitle", {-420.0f, 150.0f}, {200.0f, 60.0f}, 44.0f);
    ui.limitTitleText->SetText("Moves");
    ui.limitText =
        &Core::PopupLayout::Label(top, "Limit", {-420.0f, 20.0f}, {200.0f, 200.0f}, 110.0f);
    ui.scoreText = &Core::PopupLayout::Label(top, "Score", {420.0f, 10.0f}, {200.0f, 90.0f}, 64.0f);
    ui.scoreText->SetText("0");

    ui.singlePlayerGoalLabel =
        &Core::PopupLayout::Label(top, "GoalsCaption", {0.0f, 185.0f}, {300.0f, 50.0f}, 40.0f)
             .GetNode();
    ui.singlePlayerGoalLabel->Find<Core::Text>()->SetText("Goals");
    ui.goalGroup = &Core::PopupLayout::Element(top, "Goals", GOALS_CENTRE, GOALS_SIZE);
    // An empty element that shows nothing: SetTurnMode reads its offset to learn where the local
    // goals go in a duel.
    ui.multiplayerGoalGroupPosition =
        &Core::PopupLayout::Element(top, "DuelGoalsPosition", DUEL_GOALS_CENTRE, {});
    // Takes the centre of the goal group, which has no entries when the score is the sole goal;
    // the smaller item below sits under the entries instead.
    ui.scoreGoalOnlyItem = &layout.ScoreGoal(top, "ScoreGoalOnly", GOALS_CENTRE, {400.0f, 120.0f},
                                             64.0f, ui.scoreGoalOnlyItemText);
    ui.scoreGoalItem = &layout.ScoreGoal(top, "ScoreGoal", {0.0f, -45.0f}, {300.0f, 60.0f}, 40.0f,
                                         ui.scoreGoalItemText);
    ui.progressBar = &layout.Bar(top, {0.0f, -140.0f});

    // Stretched over the top bar, so positions inside it count from the same centre as those of
    // the local goals.
    ui.multiplayerGroup = &top.CreateChild("Duel");
    ui.multiplayerGroup->Attach<Core::RectLayout>().Stretch();
    ui.opponentGoalGroup = &Core::PopupLayout::Element(*ui.multiplayerGroup, "OpponentGoals",
                                                       OPPONENT_GOALS_CENTRE, DUEL_GOALS_SIZE);
    ui.multiplayerGroup->SetLive(false);
    // Stands at the same height as the "Goals" caption, 185, so SetTurnMode shows one and hides
    // the other.
    ui.turnItem =
        &layout.Picture(top, "Turn", {0.0f, 185.0f}, {420.0f, 70.0f}, "Game/TurnLabel").GetNode();
    ui.turnText = &Core::PopupLayout::Label(*ui.turnItem, "TurnText", {}, {400.0f, 70.0f}, 44.0f);
    ui.turnItem->SetLive(false);
    // In the turn label's looks, just below the top bar, over the board's first row.
    ui.reconnectingNotice =
        &layout
             .Picture(top, "Reconnecting", {0.0f, -TOP_BAR_HEIGHT / 2.0f - 60.0f}, {520.0f, 80.0f},
                      "Game/TurnLabel")
             .GetNode();
    Core::Text& reconnecting = Core::PopupLayout::Label(*ui.reconnectingNotice, "ReconnectingText",
                                                        {}, {480.0f, 80.0f}, 44.0f);
    reconnecting.SetText(RECONNECTING_TEXT);
    ui.reconnectingNotice->SetLive(false);

    ui.bottomBarBoundsSprite =
        &layout.EdgeBar(root, "BottomBar", 0.0f, BOTTOM_BAR_HEIGHT, "Game/BottomBar");

    // The display's tree owns the template, so it lasts as long as the display; being inactive, it
    // isn't shown beside its copies.
    Core::Node& goal = root.AddChild(GoalUiElement::BuildTemplate(root.GetEngine(), sprites));
    goal.SetLive(false);
    ui.goalTemplate = &goal;
    return ui;
}

void GameUi::SetLimitType(Common::LimitType type) {
    limitTitleText->SetText(type == Common::LimitType::Moves ? "Moves" : "Time");
    if (type == Common::LimitType::Time) {
        limitText->fontSize = FONT_SIZE_TIME;
    }
}

void GameUi::SetLimit(int amount) {
    limitText->SetText(std::to_string(amount));
}

void GameUi::SetLimit(std::string_view amount) {
    limitText->SetText(amount);
}

void GameUi::SetScore(int score) {
    scoreText->SetText(std::to_string(score));
}

// Rebuilds the goals in three passes: sort the goals into kinds, make the entries, then scale and
// arrange them. The goals stay the caller's; entries are filled from plain pointers to them.
void GameUi::SetGoals(const std::vector<std::unique_ptr<Common::Goal>>& goals, bool scaleImages) {
    using namespace Common;
    // The opponent's entries go too: they show the same goals, which a new level replaces.
    DestroyEntries(goalGroup);
    DestroyEntries(opponentGoalGroup);

    const ReachScoreGoal* scoreGoal = nullptr;
    int others = 0;      // goals other than rewards
    int collectable = 0; // goals with an entry: neither the score nor a reward
    for (const auto& goal : goals) {
        const bool isScore = dynamic_cast<const ReachScoreGoal*>(goal.get()) != nullptr;
        const bool isReward = dynamic_cast<const CollectableRewardGoal*>(goal.get()) != nullptr;
        // With several score goals the first one gives the number shown.
        if (isScore && !scoreGoal) {
            scoreGoal = static_cast<const ReachScoreGoal*>(goal.get());
        }
        others += isReward ? 0 : 1;
        collectable += isScore || isReward ? 0 : 1;
    }
    // Rewards don't count here: a score goal with a reward gives others == 1 and uses the large
    // item, while a score goal with two goals to collect gives 3 and uses the small one.
    const bool scoreOnly = scoreGoal && others == 1;
    scoreGoalItem->SetLive(scoreGoal && !scoreOnly);
    scoreGoalOnlyItem->SetLive(scoreOnly);
    if (scoreGoal) {
        (scoreOnly ? scoreGoalOnlyItemText : scoreGoalItemText)
            ->SetText(std::to_string(scoreGoal->score));
    }

    for (const auto& goal : goals) {
        if (dynamic_cast<const ReachScoreGoal*>(goal.get()) ||
            dynamic_cast<const CollectableRewardGoal*>(goal.get())) {
            continue;
        }
        // Each goal gets one entry in either group, duel or not, so SetTurnMode has nothing to
        // build later.
        for (Core::Node* group : {goalGroup, opponentGoalGroup}) {
            std::unique_ptr<Core::Node> copy = goalTemplate->Clone();
            // The copy is taken from an inactive template, so it has to be switched on.
            copy->SetLive(true);
            Core::Node& entry = group->AddChild(std::move(copy));
            Core::NotifyCreated(entry);
            // Filled between the two notices, so the entry has its goal before it is told that it
            // is ready.
            entry.Find<GoalUiElement>()->Fill(goal.get());
            Core::NotifyReady(entry);
        }
    }

    if (scaleImages) {
        // Counts goals, not entries, since each group holds one entry per goal: two goals give
        // 0.95, three give 0.7.
        const float scale = collectable < 3 ? ENTRY_SCALE_FEW_GOALS : ENTRY_SCALE_MANY_GOALS;
        for (const Core::Node* group : {goalGroup, opponentGoalGroup}) {
            ForEachEntry(group, [&](GoalUiElement& entry) {
                entry.GetNode().localScale = {scale, scale, 1.0f};
            });
        }
    }
    // Comes last, when the entries are all present and have their final scale.
    for (Core::Node* group : {goalGroup, opponentGoalGroup}) {
        if (group) {
            Core::PopupLayout::ArrangeInRow(*group);
        }
    }

    // New goals start in the single-player view, so a duel has to call SetTurnMode(true)
    // afterwards to show the opponent's entries.
    multiplayerGroup->SetLive(false);
}

void GameUi::ShowReconnecting(bool shown) {
    if (reconnectingNotice) {
        reconnectingNotice->SetLive(shown);
    }
}

void GameUi::SetTurnMode(bool turnModeOn) {
    if (turnModeOn) {
        auto* target = multiplayerGoalGroupPosition->Find<Core::RectLayout>();
        auto* moved = goalGroup->Find<Core::RectLayout>();
        if (target && moved) {
            // Both elements are children of the top bar laid out in the same way, so copying the
            // offset puts the group on the marker: its x goes from 0 to -160.
            moved->offset = target->offset;
        } else {
            // Without a layout on both nodes there is no offset to copy, so the plain position is
            // used.
            goalGroup->localPosition = multiplayerGoalGroupPosition->localPosition;
        }
    }
    opponentEnabled = turnModeOn;
    turnItem->SetLive(turnModeOn);
    multiplayerGroup->SetLive(turnModeOn);
    singlePlayerGoalLabel->SetLive(!turnModeOn);
}

// Changes the text and its colour but not whether the label shows; that is up to SetTurnMode.
void GameUi::SetTurn(bool myTurn) {
    turnText->SetText(myTurn ? "Your Turn" : "Opponent Turn");
    turnText->SetColor(myTurn ? myTurnTextColor : opponentTurnTextColor);
}

void GameUi::InitializeProgressBar(int score1, int score2, int score3) {
    progressBar->Fill(score1, score2, score3);
}

void GameUi::SetProgressBar(int score) {
    progressBar->UpdateProgressBar(score);
}

void GameUi::UpdateGoals(const Common::GameState& state) {
    ForEachEntry(goalGroup, [&](GoalUiElement& entry) { entry.UpdateGoal(state); });
}

// These entries were filled from the same goals as the local ones, so the state passed in is what
// makes their progress differ.
void GameUi::UpdateOpponentGoals(const Common::GameState& state) {
    ForEachEntry(opponentGoalGroup, [&](GoalUiElement& entry) { entry.UpdateGoal(state); });
}

// The height both bars cover, in screen units. Bars of 440 and 200 at a scale of 0.5 give 320; a
// missing bar counts as 0.
float GameUi::GetOccupiedHeight() const {
    const float top =
        topBarBoundsSrite ? Core::CurrentRect(topBarBoundsSrite->GetNode()).height : 0.0f;
    const float bottom =
        bottomBarBoundsSprite ? Core::CurrentRect(bottomBarBoundsSprite->GetNode()).height : 0.0f;
    return (top + bottom) * CanvasScale(gameUICanvas);
}

float GameUi::GetOccupiedTopHeight() const {
    const float top =
        topBarBoundsSrite ? Core::CurrentRect(topBarBoundsSrite->GetNode()).height : 0.0f;
    return top * CanvasScale(gameUICanvas);
}

// Goes from canvas to screen to world: the rectangle's centre is scaled to a screen point, which
// the engine converts. A rectangle at x = 260, 560 wide, at a scale of 0.5 gives a screen x of
// 270. A null group gives the zero vector.
Core::Vector3 GameUi::WorldCentreOf(const Core::Node* group) const {
    if (!group) {
        return {};
    }
    const Core::Rect rect = Core::CurrentRect(*group);
    const float scale = CanvasScale(gameUICanvas);
    const Core::Vector3 screenPoint{(rect.x + rect.width * 0.5f) * scale,
                                    (rect.y + rect.height * 0.5f) * scale, 0.0f};
    return GetNode().GetEngine().ScreenToWorld(screenPoint);
}

// Worked out anew at each call, so the answer follows the group when SetTurnMode has moved it.
Core::Vector3 GameUi::GetGoalGroupPosition() const {
    return WorldCentreOf(goalGroup);
}

Core::Vector3 GameUi::GetOpponentGoalGroupPosition() const {
    return WorldCentreOf(opponentGoalGroup);
}

} // namespace Tessel::Game::UI
