/*
 * Forwards the grouping of digits to the Core helper.
 */
#include "game/popups/grouped_number.h"

#include "core/number_text.h"

namespace Tessel::Game::Popups {

std::string GroupedNumber(int value) {
    // The Core:: prefix matters: without it the function would call itself.
    return Core::GroupedNumber(value);
}

} // namespace Tessel::Game::Popups
