/*
 * Shows one goal of a level as a picture with a remaining amount, and swaps the amount for a tick
 * or a cross when the outcome is known. BuildTemplate makes the parts, and CopyTo records where
 * they sit as child indices, from which EnsureCreated finds the matching parts in a copied tree.
 * Fill then picks the picture and the target by the goal's type, and UpdateGoal compares the
 * goal's progress with that target. The entry points call EnsureCreated first, because a copy has
 * no part pointers until it has run.
 */
#include "game/ui/goal_ui_element.h"

#include "core/engine.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/rect_layout.h"
#include "core/sprite_catalogue.h"
#include "game/common/game_state.h"
#include "game/common/goal.h"

#include <algorithm>
#include <string>
#include <type_traits>

namespace Tessel::Game::UI {
namespace {

constexpr std::string_view GOAL_ACHIEVED_TRIGGER = "GoalAchieved";
constexpr std::string_view REACHED_GOAL_SOUND = "ReachedGoal";

// The template's layout, in canvas units.
constexpr Core::Vector2 ENTRY_SIZE{160.0f, 160.0f};
constexpr float AMOUNT_FONT_SIZE = 40.0f;
// The amount's badge holds two characters; each further one widens it by about a digit.
constexpr Core::Vector2 BADGE_SIZE{88.0f, 52.0f};
constexpr std::size_t BADGE_CHARACTERS = 2;
constexpr float BADGE_WIDTH_PER_CHARACTER = 30.0f;

// The child indices from `root` down to `part`; nothing when `part` is not in root's subtree.
std::optional<std::vector<std::size_t>> PathBelow(const Core::Node& root, const Core::Node* part) {
    if (!part) {
        return std::nullopt;
    }
    std::vector<std::size_t> path;
    // The walk goes upwards, so the indices are gathered deepest first and reversed at the end.
    // For a part that is child 0 of root's child 1 it gathers 0, 1 and returns 1, 0. When part is
    // root itself the loop does not run and the path is empty, which is a valid place and differs
    // from nothing.
    for (const Core::Node* node = part; node != &root; node = node->GetParent()) {
        const Core::Node* parent = node->GetParent();
        // The top of the tree was reached without meeting root, so part lies elsewhere.
        if (!parent) {
            return std::nullopt;
        }
        const auto& siblings = parent->Children();
        const auto found = std::find_if(siblings.begin(), siblings.end(),
                                        [&](const auto& sibling) { return sibling.get() == node; });
        path.push_back(static_cast<std::size_t>(found - siblings.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// The reverse of PathBelow: follows the indices down from root and returns the part there. The
// result is null when there is no path, when a child index is out of range, or when the node
// reached has no T.
template <class T>
T* ComponentAt(Core::Node& root, const std::optional<std::vector<std::size_t>>& path) {
    if (!path) {
        return nullptr;
    }
    Core::Node* node = &root;
    for (const std::size_t index : *path) {
        if (index >= node->Children().size()) {
            return nullptr;
        }
        node = node->Children()[index].get();
    }
    // A node is the end of the path itself; anything else is an attachment that must be looked up
    // on that node.
    if constexpr (std::is_same_v<T, Core::Node>) {
        return node;
    } else {
        return node->Find<T>();
    }
}

// Gives PathBelow a node to start from, whether the part is a node or an attachment on one; null
// stays null.
template <class T>
const Core::Node* NodeOf(const T* part) {
    if constexpr (std::is_same_v<T, Core::Node>) {
        return part;
    } else {
        return part ? &part->GetNode() : nullptr;
    }
}

// Tolerates a missing part as well as a part whose node has no animator, so callers need no checks
// of their own.
void FireGoalAchieved(const Core::Graphic* graphic) {
    if (!graphic) {
        return;
    }
    if (Core::Animator* animator = graphic->GetNode().Find<Core::Animator>()) {
        animator->SetTrigger(GOAL_ACHIEVED_TRIGGER);
    }
}

std::string CandyPicture(Common::CandyColor color) {
    return "Game/" + std::string(Core::EnumName(color)) + "Candy";
}

Core::Image& PlaceImage(Core::Node& parent, std::string name, Core::Vector2 centre,
                        Core::Vector2 size, const Core::SpriteCatalogue& sprites,
                        std::string_view picture) {
    return Core::PopupLayout::Picture(
        parent, std::move(name), centre, size,
        sprites.LoadCanvasSprite(picture).value_or(Core::Sprite{std::string(picture)}));
}

} // namespace

std::unique_ptr<Core::Node> GoalUiElement::BuildTemplate(Core::Engine& engine,
                                                         const Core::SpriteCatalogue& sprites) {
    auto root = std::make_unique<Core::Node>(engine, "Goal");
    root->Attach<Core::RectLayout>().extraSize = ENTRY_SIZE;
    GoalUiElement& element = root->Attach<GoalUiElement>();
    element.sprites = &sprites;

    element.image = &PlaceImage(*root, "Image", {0.0f, 20.0f}, {110.0f, 110.0f}, sprites, "");
    element.image->GetNode().Attach<Core::Animator>();

    Core::Image& badge =
        PlaceImage(*root, "Amount", {0.0f, -52.0f}, BADGE_SIZE, sprites, "Game/GoalAmountBadge");
    element.amountObject = &badge.GetNode();
    element.amountText =
        &Core::PopupLayout::Label(badge.GetNode(), "AmountText", {}, BADGE_SIZE, AMOUNT_FONT_SIZE);
    element.amountText->GetNode().Attach<Core::Animator>();

    element.tickImage =
        &PlaceImage(*root, "Tick", {44.0f, -44.0f}, {64.0f, 64.0f}, sprites, "Game/GoalTick");
    element.tickImage->GetNode().Attach<Core::Animator>();
    element.tickImage->GetNode().SetLive(false);
    element.crossImage =
        &PlaceImage(*root, "Cross", {44.0f, -44.0f}, {64.0f, 64.0f}, sprites, "Game/GoalCross");
    element.crossImage->GetNode().SetLive(false);
    return root;
}

std::unique_ptr<Core::Attachment> GoalUiElement::Clone() const {
    auto copy = std::make_unique<GoalUiElement>();
    CopyTo(*copy);
    return copy;
}

// Pointers to this entry's parts are not copied, since they would make the copy draw on the
// original; their places are passed on instead. The completed flag is left out too, so the copy
// keeps its default of false.
void GoalUiElement::CopyTo(GoalUiElement& copy) const {
    copy.sprites = sprites;
    copy.currentGoal = currentGoal;
    copy.targetAmount = targetAmount;
    copy.currentAmount = currentAmount;
    if (copiedParts_) {
        // Copied before it found its own parts: the places are the same.
        copy.copiedParts_ = copiedParts_;
        return;
    }
    // The paths start at the entry's own node, so they hold wherever the copy is placed in a
    // larger tree.
    const Core::Node& root = GetNode();
    auto parts = std::make_shared<PartPaths>();
    parts->image = PathBelow(root, NodeOf(image));
    parts->amountText = PathBelow(root, NodeOf(amountText));
    parts->amountObject = PathBelow(root, NodeOf(amountObject));
    parts->tickImage = PathBelow(root, NodeOf(tickImage));
    parts->crossImage = PathBelow(root, NodeOf(crossImage));
    copy.copiedParts_ = std::move(parts);
}

void GoalUiElement::EnsureCreated() {
    // Creation must not run twice: if OnCreated came after SetCompletedTick and ran it again, it
    // would hide the tick or cross just shown.
    if (created_) {
        return;
    }
    created_ = true;
    if (copiedParts_) {
        Core::Node& root = GetNode();
        image = ComponentAt<Core::Image>(root, copiedParts_->image);
        amountText = ComponentAt<Core::Text>(root, copiedParts_->amountText);
        amountObject = ComponentAt<Core::Node>(root, copiedParts_->amountObject);
        tickImage = ComponentAt<Core::Image>(root, copiedParts_->tickImage);
        crossImage = ComponentAt<Core::Image>(root, copiedParts_->crossImage);
        // From here on the pointers are the record of the parts, and a copy of this entry works
        // out its paths from them.
        copiedParts_.reset();
    }
    if (tickImage) {
        tickImage->GetNode().SetLive(false);
    }
    if (crossImage) {
        crossImage->GetNode().SetLive(false);
    }
}

void GoalUiElement::OnCreated() {
    EnsureCreated();
}

void GoalUiElement::Fill(Common::Goal* goal) {
    using namespace Common;
    EnsureCreated();
    currentGoal = goal;
    // Without a goal the picture, the text and the amounts stay as they were; UpdateGoal then
    // reads the progress as 0.
    if (!goal) {
        return;
    }
    std::string picture;
    std::string amount;
    // For goals with a number: sets the picture's name, the target that UpdateGoal counts towards,
    // and the text, which at first is the whole target.
    auto collect = [&](std::string pictureName, int goalAmount) {
        picture = std::move(pictureName);
        targetAmount = goalAmount;
        amount = std::to_string(targetAmount);
    };
    if (const auto* candy = dynamic_cast<const CollectCandyGoal*>(goal)) {
        collect(CandyPicture(candy->candyType), candy->amount);
    } else if (const auto* element = dynamic_cast<const CollectElementGoal*>(goal)) {
        const std::string name(Core::EnumName(element->elementType));
        // Ice has a picture of its own for the interface; the board's is a see-through layer.
        collect(element->elementType == ElementType::Ice ? "Game/" + name + "UI" : "Game/" + name,
                element->amount);
    } else if (const auto* block = dynamic_cast<const CollectSpecialBlockGoal*>(goal)) {
        collect("Game/" + std::string(Core::EnumName(block->specialBlockType)), block->amount);
    } else if (const auto* collectable = dynamic_cast<const CollectCollectableGoal*>(goal)) {
        collect("Game/" + std::string(Core::EnumName(collectable->collectableType)),
                collectable->amount);
    } else if (dynamic_cast<const DestroyAllChocolateGoal*>(goal)) {
        // This goal has no count, so targetAmount is left alone. On a fresh entry both amounts are
        // 0, and UpdateGoal settles the goal by the chocolate flag before it compares them.
        picture = "Game/Chocolate";
        amount = "All";
    } else if (const auto* reward = dynamic_cast<const CollectableRewardGoal*>(goal)) {
        collect(CandyPicture(reward->candyType), reward->amount);
    } else {
        return; // a goal without a picture, such as the score
    }
    if (image && sprites) {
        // A picture the catalogue does not have leaves the image's present sprite in place.
        if (const std::optional<Core::Sprite> sprite = sprites->LoadSprite(picture)) {
            image->SetSprite(*sprite);
        }
    }
    ShowAmount(amount);
}

void GoalUiElement::ShowAmount(const std::string& amount) {
    if (!amountText) {
        return;
    }
    amountText->SetText(amount);
    const std::size_t extra =
        amount.size() > BADGE_CHARACTERS ? amount.size() - BADGE_CHARACTERS : 0;
    // "25" fits the base width of 88, while "100" has one character more and gives 88 + 30 = 118.
    // The width is always worked out from the base, so the badge narrows again when the text gets
    // shorter.
    const float width = BADGE_SIZE.x + BADGE_WIDTH_PER_CHARACTER * static_cast<float>(extra);
    // The badge and the text inside it have layouts of their own, and both must widen for the text
    // to have the room.
    for (Core::Node* part : {amountObject, &amountText->GetNode()}) {
        if (auto* layout = part ? part->Find<Core::RectLayout>() : nullptr) {
            layout->extraSize.x = width;
        }
    }
}

void GoalUiElement::UpdateGoal(const Common::GameState& state) {
    EnsureCreated();
    Core::SoundPlayer& sounds = GetNode().GetEngine().GetSoundPlayer();
    // Handled ahead of the amounts, which for this goal would compare equal and end the call
    // early.
    if (auto* chocolate = dynamic_cast<Common::DestroyAllChocolateGoal*>(currentGoal)) {
        if (state.destroyedAllChocolates && !chocolate->completed) {
            // The flag lives in the level's goal, so it counts for every entry showing it.
            chocolate->completed = true;
            SetCompletedTick(true);
            sounds.PlaySound(REACHED_GOAL_SOUND);
            return;
        }
    }
    // Once the target is met the two amounts are equal, so later calls stop here and the tick and
    // the sound come just once.
    if (currentAmount == targetAmount) {
        return;
    }
    const int amount = currentGoal ? currentGoal->Progress(state).reached : 0;
    // An unchanged tally must not set off the text's animation again.
    if (amount == currentAmount) {
        return;
    }
    currentAmount = amount;
    if (amount >= targetAmount) {
        // Progress may overshoot: with a target of 10 and 12 reached, the amount is held at 10.
        // The remainder below is then 0 instead of -2, and the equality test above ends later
        // updates.
        currentAmount = targetAmount;
        SetCompletedTick(true);
        sounds.PlaySound(REACHED_GOAL_SOUND);
    }
    if (amountText) {
        ShowAmount(std::to_string(targetAmount - currentAmount));
        // When the goal has just been met, SetCompletedTick has already hidden this text, so the
        // trigger is for partial progress.
        if (amountText->GetNode().IsLive()) {
            if (auto* animator = amountText->GetNode().Find<Core::Animator>()) {
                animator->SetTrigger(GOAL_ACHIEVED_TRIGGER);
            }
        }
    }
}

void GoalUiElement::SetCompletedTick(bool completed) {
    // A copy may get its outcome before OnCreated; its parts must be found and its marks hidden
    // now, or that later call would undo what is shown here.
    EnsureCreated();
    isCompleted = completed;
    if (amountObject) {
        amountObject->SetLive(false);
    }
    if (amountText) {
        amountText->GetNode().SetLive(false);
    }
    if (completed) {
        if (tickImage) {
            tickImage->GetNode().SetLive(true);
        }
        FireGoalAchieved(image);
        FireGoalAchieved(tickImage);
    } else if (crossImage) {
        crossImage->GetNode().SetLive(true);
    }
}

} // namespace Tessel::Game::UI
