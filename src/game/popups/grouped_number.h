// Coin balances are shown as whole numbers with their thousands grouped: 1250 reads "1,250".
#pragma once

#include <string>

namespace Tessel::Game::Popups {

// The decimal number with a "," between each group of three digits and no fraction.
std::string GroupedNumber(int value);

} // namespace Tessel::Game::Popups
