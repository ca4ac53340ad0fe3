// The play button of a level's start pop-up: the level becomes the one chosen and the pop-up's
// scene transition leads away, once however often the button is tapped.
#pragma once

namespace Tessel::Core {
class Popup;
}

namespace Tessel::Game::Popups {

// `leaving` is the pop-up's own flag; once set, nothing more happens.
void ChooseLevelAndLeave(Core::Popup& popup, int numLevel, bool& leaving);

} // namespace Tessel::Game::Popups
