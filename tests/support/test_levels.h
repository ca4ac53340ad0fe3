// The tests' own level files (tests/data/levels), each laid out for what the tests show with it,
// so that the game's levels can be redesigned without changing the tests.
#pragma once

#include "game/common/level.h"

#include <string>

namespace Tessel::Testing {

// The path of the tests' level file NAME.json, as the lab and the client take a level file.
std::string TestLevelFile(const std::string& name);

// The tests' level NAME, read as the game reads a level.
Game::Common::Level LoadTestLevel(const std::string& name);

// 9 x 9, 20 moves, five colours: holes in the corners, marshmallows and honey; an easy level.
inline const std::string MARSHMALLOWS_AND_HONEY = "marshmallows_and_honey";
// 8 x 9, 25 moves: ice, one- and two-layer syrup and a striped candy; a hard level.
inline const std::string ICE_AND_SYRUP = "ice_and_syrup";
// 9 x 9, 90 seconds: a cherry, chocolate, honey, unbreakable blocks and a hole.
inline const std::string TIMED_CHOCOLATE = "timed_chocolate_and_cherries";
// 9 x 9: fixed candies laid out for a row of five, a column of four, a T and an L.
inline const std::string SHAPES_OF_SPECIALS = "shapes_of_specials";
// 9 x 9: pairs of colour bombs, striped and wrapped candies side by side, every combination.
inline const std::string COLOUR_BOMBS = "colour_bombs";
// 9 x 9: a block of chocolate around an unbreakable block, and two marshmallows.
inline const std::string SPREADING_CHOCOLATE = "spreading_chocolate";
// 9 x 9: cherries and a watermelon, on unbreakable blocks and on a marshmallow.
inline const std::string COLLECTABLES = "collectables";
// 7 x 7 of fixed colours without a single possible swap.
inline const std::string STALEMATE = "stalemate";
// 9 x 9, 2 moves, the duel's goals and colours: a duel that ends after one move of each player.
inline const std::string SHORT_DUEL = "short_duel";

} // namespace Tessel::Testing
