// Picks the combination that two swapped special pieces set off.
#pragma once

namespace Tessel::Game::Common {

class ComboDetector {};

} // namespace Tessel::Game::Common
