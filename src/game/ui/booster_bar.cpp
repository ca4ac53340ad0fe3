/*
 * Lays out the row of booster slots once and then fills it for a level. Build creates the bar, its
 * icon table and, for every slot, a lock picture and a hidden BuyBoosterButton wired to the level
 * scene. SetData must run before a button can be seen: it walks the booster types, hands each
 * allowed one to the next free slot, and gives the button its type, amount, icon and, for a reward
 * booster, the goal that earns it. UpdateBoosterGoals then passes the game state on to those goal
 * displays.
 */
#include "game/ui/booster_bar.h"

#include "core/animated_button.h"
#include "core/canvas.h"
#include "core/enum_traits.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/rect_layout.h"
#include "core/sprite_catalogue.h"
#include "game/common/boosters.h"
#include "game/common/boosters_system.h"
#include "game/common/goal.h"
#include "game/common/level.h"
#include "game/common/puzzle_match_manager.h"
#include "game/ui/booster_bar_scene.h"
#include "game/ui/booster_icons.h"
#include "game/ui/buy_booster_button.h"
#include "game/ui/goal_ui_element.h"

#include <array>
#include <string>
#include <utility>

namespace Tessel::Game::UI {
namespace {

using Common::BoosterType;

// The layout, in canvas units of the 1080 x 1920 reference screen: the bar stands on the
// display's bottom bar.
constexpr Core::Vector2 BAR_CENTRE{0.0f, -860.0f};
constexpr Core::Vector2 BAR_SIZE{1000.0f, 200.0f};
// Measured centre to centre: with buttons 180 wide this leaves gaps of 50, and four slots span 3 *
// 230 + 180 = 870 of the bar's 1000.
constexpr float SLOT_SPACING = 230.0f;
constexpr Core::Vector2 BUTTON_SIZE{180.0f, 180.0f};
constexpr Core::Vector2 ICON_SIZE{130.0f, 130.0f};
constexpr Core::Vector2 CORNER{60.0f, -60.0f}; // where the amount and the "more" sign stand
constexpr Core::Vector2 BADGE_SIZE{72.0f, 72.0f};
// Measured from the button's centre. The button reaches 90 up, so the goal's centre lies 70 above
// its top edge.
constexpr Core::Vector2 GOAL_CENTRE{0.0f, 160.0f};
constexpr float GOAL_SCALE = 0.6f;

constexpr std::string_view BUTTON_SPRITE = "Game/BoosterButton";
constexpr std::string_view LOCKED_SPRITE = "Game/BoosterLocked";
constexpr std::string_view AMOUNT_BADGE_SPRITE = "Game/BoosterAmountBadge";
constexpr std::string_view MORE_SPRITE = "Game/BoosterMore";

// The picture of every booster type: the rewards look like the boosters they copy.
constexpr std::array<std::pair<BoosterType, std::string_view>, 8> ICONS{{
    {BoosterType::Lollipop, BoosterIcons::LOLLIPOP},
    {BoosterType::Bomb, BoosterIcons::BOMB},
    {BoosterType::Switch, BoosterIcons::SWITCH},
    {BoosterType::ColorBomb, BoosterIcons::COLOR_BOMB},
    {BoosterType::ColorBombTemporary, BoosterIcons::COLOR_BOMB},
    {BoosterType::MagicWand, BoosterIcons::MAGIC_WAND},
    {BoosterType::AcornThief, BoosterIcons::ACORN_THIEF},
    {BoosterType::LollipopTemporary, BoosterIcons::LOLLIPOP},
}};

// A name the catalogue can't resolve still yields a sprite, one that carries just the name, so the
// layout is built all the same.
Core::Sprite CanvasSprite(const Core::SpriteCatalogue& sprites, std::string_view name) {
    return sprites.LoadCanvasSprite(name).value_or(Core::Sprite{std::string(name)});
}

Core::Image& Picture(Core::Node& parent, std::string name, Core::Vector2 centre, Core::Vector2 size,
                     const Core::SpriteCatalogue& sprites, std::string_view sprite) {
    return Core::PopupLayout::Picture(parent, std::move(name), centre, size,
                                      CanvasSprite(sprites, sprite));
}

// Returns the button with its node switched off and its type still the default, so SetData has to
// set it up before it is shown.
BuyBoosterButton& BuildButton(Core::Node& bar, std::size_t slot, Core::Vector2 centre,
                              const Core::SpriteCatalogue& sprites, BoosterBarScene& scene) {
    Core::AnimatedButton& pressable = Core::PopupLayout::Button(
        bar, "BoosterButton" + std::to_string(slot), centre, BUTTON_SIZE, "");
    Core::Node& node = pressable.GetNode();
    node.Find<Core::Image>()->SetSprite(CanvasSprite(sprites, BUTTON_SPRITE));
    BuyBoosterButton& button = node.Attach<BuyBoosterButton>();
    button.gameScene = &scene;
    // The press component and the button sit on the same node, so the captured reference lasts as
    // long as that node does.
    pressable.onClick.AddListener([&button] { button.OnButtonPressed(); });

    // The icon's picture is a placeholder here; SetData supplies the real one through SetIcon.
    button.boosterImage = &Picture(node, "Icon", {0.0f, 10.0f}, ICON_SIZE, sprites, "");
    button.amountGroup = &Core::PopupLayout::Element(node, "AmountGroup", CORNER, BADGE_SIZE);
    Picture(*button.amountGroup, "Badge", {}, BADGE_SIZE, sprites, AMOUNT_BADGE_SPRITE);
    button.amountText =
        &Core::PopupLayout::Label(*button.amountGroup, "AmountText", {}, BADGE_SIZE, 40.0f);
    button.moreGroup = &Core::PopupLayout::Element(node, "MoreGroup", CORNER, BADGE_SIZE);
    Picture(*button.moreGroup, "More", {}, BADGE_SIZE, sprites, MORE_SPRITE);
    button.sparkleParticles =
        &Core::PopupLayout::Element(node, "Sparkles", {}, {}).Attach<Core::ParticleSystem>();

    Core::Node& goal = node.AddChild(GoalUiElement::BuildTemplate(node.GetEngine(), sprites));
    goal.Find<Core::RectLayout>()->offset = GOAL_CENTRE;
    goal.localScale = {GOAL_SCALE, GOAL_SCALE, 1.0f};
    // Stays hidden until SetGoal turns it on, or OnReady does for a booster that can't be bought.
    goal.SetLive(false);
    button.goalElement = &goal;
    node.SetLive(false);
    return button;
}

} // namespace

BoosterBar& BoosterBar::Build(Core::Node& canvas, const Core::SpriteCatalogue& sprites,
                              BoosterBarScene& scene) {
    Core::Node& root = Core::PopupLayout::Element(canvas, "BoosterBar", BAR_CENTRE, BAR_SIZE);
    // The bar keeps to the bottom edge, inside the bottom bar, on a screen of any height.
    Core::RectLayout& layout = *root.Find<Core::RectLayout>();
    layout.anchorMin.y = layout.anchorMax.y = 0.0f;
    // BAR_CENTRE is measured from the middle of the screen, but the anchor is now the bottom edge,
    // so half the height is added: -860 + 960 = 100. The bar is 200 high, so its lower edge meets
    // the bottom of the canvas.
    layout.offset.y = BAR_CENTRE.y + Core::Canvas::REFERENCE_HEIGHT / 2.0f;
    BoosterBar& bar = root.Attach<BoosterBar>();
    for (const auto& [type, sprite] : ICONS) {
        bar.boosterTypeIcons.push_back({type, CanvasSprite(sprites, sprite)});
    }
    // The midpoint of the slot indices, 1.5 for four slots, centres the row: the x positions
    // become -345, -115, 115 and 345.
    const float middle = (static_cast<float>(NUM_BUTTONS) - 1.0f) / 2.0f;
    for (std::size_t slot = 0; slot < NUM_BUTTONS; ++slot) {
        const Core::Vector2 centre{(static_cast<float>(slot) - middle) * SLOT_SPACING, 0.0f};
        // lockedBoosters and buttons grow in step, so one index finds the lock and the button of
        // the same slot.
        bar.lockedBoosters.push_back(&Picture(root, "Locked" + std::to_string(slot), centre,
                                              BUTTON_SIZE, sprites, LOCKED_SPRITE)
                                          .GetNode());
        bar.buttons.push_back(&BuildButton(root, slot, centre, sprites, scene));
    }
    return bar;
}

// The pointer leads into boosterTypeIcons and may go stale when that vector changes. Null means
// the type has no picture.
const Core::Sprite* BoosterBar::IconOf(Common::BoosterType type) const {
    for (const BoosterTypeSprite& icon : boosterTypeIcons) {
        if (icon.boosterType == type) {
            return &icon.sprite;
        }
    }
    return nullptr;
}

void BoosterBar::SetData(const Common::Level& level) {
    for (BuyBoosterButton* button : buttons) {
        // Every button is reset first, because the new level may fill fewer slots, and a leftover
        // button must neither show nor go on refreshing a goal of the previous level.
        button->GetNode().SetLive(false);
        button->ClearGoal();
    }
    const Common::BoostersSystem* inventory =
        Common::PuzzleMatchManager::instance ? &Common::PuzzleMatchManager::instance->boostersSystem
                                             : nullptr;
    // Counts the slots filled, not the types visited: three allowed boosters take slots 0 to 2
    // whatever their values, and with four buttons a fifth booster ends the loop.
    std::size_t j = 0;
    // The members are listed in value order, 0 to 7.
    for (const auto& member : Core::EnumTraits<BoosterType>::members) {
        const BoosterType type = member.value;
        const auto allowed = level.availableBoosters.find(type);
        // A type missing from the map counts as not allowed, the same as one stored as false.
        if (allowed == level.availableBoosters.end() || !allowed->second) {
            continue;
        }
        if (j >= buttons.size()) {
            break;
        }
        if (j < lockedBoosters.size()) {
            lockedBoosters[j]->SetLive(false);
        }
        BuyBoosterButton& button = *buttons[j];
        // Without a manager the amount is 0, which puts up the "more" sign.
        button.UpdateAmount(inventory ? inventory->GetNumBoosters(type) : 0);
        // Set before the node goes live, since presses, inventory notices and OnReady all go by
        // this type.
        button.boosterType = type;
        if (const Core::Sprite* icon = IconOf(type)) {
            button.SetIcon(*icon);
        }
        button.GetNode().SetLive(true);
        if (!Common::BoosterUtils::IsPurchasableBooster(type)) {
            for (const auto& goal : level.goals) {
                // Goals of other kinds cast to null and are passed over. The level keeps ownership
                // of the goal handed to the button.
                auto* reward = dynamic_cast<Common::CollectableRewardGoal*>(goal.get());
                if (reward && reward->boosterReward == type) {
                    button.SetGoal(reward);
                }
            }
        }
        ++j;
    }
}

void BoosterBar::UpdateBoosterGoals(const Common::GameState& state) {
    for (BuyBoosterButton* button : buttons) {
        // A hidden button may still hold the type of an earlier level; UpdateGoal does nothing for
        // it, because ClearGoal has reset its flag.
        if (!Common::BoosterUtils::IsPurchasableBooster(button->boosterType)) {
            button->UpdateGoal(state);
        }
    }
}

} // namespace Tessel::Game::UI
