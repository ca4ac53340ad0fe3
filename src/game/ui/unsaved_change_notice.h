// What the player is shown when a change of theirs could not be stored: the store has logged
// why, the change was not made, and the player is told so rather than finding it gone later.
#pragma once

#include <string_view>

namespace Tessel::Core {
class BaseScene;
class SceneManager;
} // namespace Tessel::Core

namespace Tessel::Game::UI {

inline constexpr std::string_view UNSAVED_CHANGE_TITLE = "Not saved";
inline constexpr std::string_view UNSAVED_PURCHASE_TEXT =
    "The purchase could not be saved, so nothing was bought or paid. Please try again.";
inline constexpr std::string_view UNSAVED_PROGRESS_TEXT =
    "The result of this level could not be saved.";
inline constexpr std::string_view UNSAVED_PRIZE_TEXT = "The prize could not be saved.";
inline constexpr std::string_view UNSAVED_SETTINGS_TEXT = "The settings could not be saved.";
inline constexpr std::string_view UNSAVED_COINS_TEXT =
    "The coins could not be saved. Please try again later.";

// Opens an alert over `scene` (nothing without one) with `text`, which says what was not kept.
void ShowUnsavedChange(Core::BaseScene* scene, std::string_view text);
// The same over the scene loaded now, for an answer that may come after its pop-up has gone.
void ShowUnsavedChange(Core::SceneManager& scenes, std::string_view text);

} // namespace Tessel::Game::UI
