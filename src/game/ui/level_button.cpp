/*
 * Builds a level's button for the map, dresses it by the stored progress and answers its taps.
 * Build creates every part in a neutral state with the locked picture, and OnReady then hides or
 * recolours parts once numLevel and the sprites are set. OnButtonPressed relies on the picture
 * OnReady chose to tell whether the level is locked, then asks the map scene to open the fitting
 * pop-up.
 */
#include "game/ui/level_button.h"

#include "core/alert_popup.h"
#include "core/animated_button.h"
#include "core/base_scene.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "core/resources.h"
#include "core/scene_manager.h"
#include "game/common/game_services.h"
#include "game/common/stored_keys.h"
#include "game/ui/level_preview.h"
#include "platform/key_value_store.h"

#include <algorithm>
#include <string>

namespace Tessel::Game::UI {

namespace {

constexpr Core::Vector2 BUTTON_SIZE{180.0f, 180.0f};
constexpr Core::Vector2 STAR_SIZE{60.0f, 60.0f};

// Sprite sizes are the canvas size divided by 100, so 180 units become 1.8.
Core::Sprite ButtonSprite(std::string_view name) {
    return {std::string(name), BUTTON_SIZE.x / 100.0f, BUTTON_SIZE.y / 100.0f};
}

void Show(Core::Node* node, bool shown) {
    if (node) {
        node->SetLive(shown);
    }
}

// Hides or shows the whole node a part sits on. A plain node pointer goes to the overload above,
// and both accept null.
template <class T>
void Show(T* part, bool shown) {
    if (part) {
        part->GetNode().SetLive(shown);
    }
}

} // namespace

int CurrentLevel(const Platform::KeyValueStore& store) {
    return std::max(store.GetInt(Common::StoredKeys::NEXT_LEVEL), 1);
}

void LevelButton::OnReady() {
    const std::string number = std::to_string(numLevel);
    // Both texts get the number; the branches below hide the one that does not suit the state.
    for (Core::Text* text : {numLevelTextCurrent, numLevelTextPast}) {
        if (text) {
            text->SetText(number);
        }
    }
    const int current = CurrentLevel(services_.store);
    Core::Image* stars[] = {star1, star2, star3};
    // With a stored next level of 5, button 5 is current, 4 and lower are played, and 6 and higher
    // are locked.
    if (numLevel == current) {
        if (buttonImage) {
            buttonImage->SetSprite(currentButtonSprite);
        }
        for (Core::Image* star : stars) {
            Show(star, false);
        }
        Show(shineAnimation, true);
        Show(numLevelTextPast, false);
    } else if (numLevel < current) {
        if (buttonImage) {
            buttonImage->SetSprite(playedButtonSprite);
        }
        Show(numLevelTextCurrent, false);
        Show(shineAnimation, false);
        const int earned = services_.store.GetInt(Common::StoredKeys::LevelStarsKey(numLevel));
        for (int i = 0; i < 3; ++i) {
            // Stars not earned keep the grey sprite from Build: with 2 earned, the first two turn
            // yellow and the third stays grey.
            if (stars[i] && i < earned) {
                stars[i]->SetSprite(yellowStarSprite);
            }
        }
    } else {
        if (buttonImage) {
            buttonImage->SetSprite(lockedButtonSprite);
        }
        Show(numLevelTextCurrent, false);
        Show(numLevelTextPast, false);
        Show(shineAnimation, false);
        for (Core::Image* star : stars) {
            Show(star, false);
        }
    }
}

bool LevelButton::IsLocked() const {
    // The state is read from the picture's name, so the locked sprite's name must differ from the
    // other two. A button fresh from Build counts as locked until OnReady, and one without an
    // image counts as unlocked.
    return buttonImage && buttonImage->GetSprite().name == lockedButtonSprite.name;
}

void LevelButton::OnButtonPressed() {
    if (IsLocked()) {
        return;
    }
    Core::Node* mapObject = services_.scenes.FindObject(LEVEL_SCENE_OBJECT);
    Core::BaseScene* map = mapObject ? mapObject->Find<Core::BaseScene>() : nullptr;
    if (!map) {
        return;
    }
    const std::string levelFile = "Levels/" + std::to_string(numLevel);
    // Lives are checked before the file, so with none left the shop opens even for a level that
    // has no file.
    if (services_.store.GetInt(Common::StoredKeys::NUM_LIVES) < 1) {
        map->OpenPopup<Core::Popup>(BUY_LIVES_POPUP);
    } else if (!services_.resources.Exists(levelFile)) {
        map->OpenPopup<Core::AlertPopup>(
            Core::PopupPath<Core::AlertPopup>(),
            [](Core::AlertPopup& alert) { alert.SetText(MISSING_LEVEL_TEXT); });
    } else {
        // The callback takes a copy of the number, so it does not depend on the button when it
        // runs.
        const int level = numLevel;
        map->OpenPopup<LevelPreview>(START_GAME_POPUP,
                                     [level](LevelPreview& popup) { popup.LoadLevelData(level); });
    }
}

LevelButton& LevelButton::Build(Core::Node& parent, const Common::GameServices& services,
                                int numLevel, Core::Vector2 centre) {
    Core::Node& root =
        Core::PopupLayout::Element(parent, "Level" + std::to_string(numLevel), centre, BUTTON_SIZE);
    LevelButton& button = root.Attach<LevelButton>(services);
    button.numLevel = numLevel;
    button.currentButtonSprite = ButtonSprite("UI/LevelButtonCurrent");
    button.playedButtonSprite = ButtonSprite("UI/LevelButtonPlayed");
    button.lockedButtonSprite = ButtonSprite("UI/LevelButtonLocked");
    button.yellowStarSprite = {"UI/StarEnabled", STAR_SIZE.x / 100.0f, STAR_SIZE.y / 100.0f};

    button.shineAnimation = &Core::PopupLayout::Picture(root, "Shine", {}, BUTTON_SIZE * 1.4f,
                                                        ButtonSprite("UI/LevelShine"))
                                 .GetNode();
    button.shineAnimation->Attach<Core::Animator>();

    button.buttonImage = &root.Attach<Core::Image>();
    // OnReady replaces this picture if the level is current or played.
    button.buttonImage->SetSprite(button.lockedButtonSprite);
    root.Attach<Core::Animator>();
    // The lambda refers to the attachment itself, not to a local variable. It stays valid after
    // Build returns, for as long as the button exists.
    root.Attach<Core::AnimatedButton>().onClick.AddListener(
        [&button] { button.OnButtonPressed(); });

    button.numLevelTextCurrent =
        &Core::PopupLayout::Label(root, "NumLevelTextCurrent", {}, BUTTON_SIZE, 72.0f);
    button.numLevelTextPast =
        &Core::PopupLayout::Label(root, "NumLevelTextPast", {}, BUTTON_SIZE, 64.0f);
    const Core::Sprite greyStar{"UI/StarDisabled", STAR_SIZE.x / 100.0f, STAR_SIZE.y / 100.0f};
    Core::Image** stars[] = {&button.star1, &button.star2, &button.star3};
    // The stars stand at x -60, 0 and 60, with the middle one 15 units lower than its neighbours,
    // which makes a shallow arc.
    for (int i = 0; i < 3; ++i) {
        const float x = static_cast<float>(i - 1) * STAR_SIZE.x;
        const float y = i == 1 ? -110.0f : -95.0f;
        *stars[i] = &Core::PopupLayout::Picture(root, "Star" + std::to_string(i + 1), {x, y},
                                                STAR_SIZE, greyStar);
    }
    return button;
}

} // namespace Tessel::Game::UI
