// Every key under which the game keeps the player's data in the key-value store between runs,
// and the builders of the keys that carry a number. Nothing else is stored.
#pragma once

#include "game/common/enums.h"

#include <string>
#include <string_view>

namespace Tessel::Game::Common::StoredKeys {

// Coin balance, never below 0; written at the first start with the configured initial coins.
inline constexpr std::string_view NUM_COINS = "num_coins";
// Current lives, 0 to the configured maximum; written at the first start with that maximum.
inline constexpr std::string_view NUM_LIVES = "num_lives";
// When the next life is due: the decimal text of an encoded local date-time. Absent when no
// refill is to be resumed.
inline constexpr std::string_view NEXT_LIFE_TIME = "next_life_time";
// The number of the level being played, written when its board is set up and deleted when it
// ends: a key left at the next start is a level the application was killed in, which costs a
// life as leaving it would have.
inline constexpr std::string_view LEVEL_IN_PLAY = "level_in_play";
// The boosters owned of one type follow this prefix with the type's number; see NumBoostersKey.
inline constexpr std::string_view NUM_BOOSTERS_PREFIX = "num_boosters_";
// The highest unlocked level; 0 reads as level 1.
inline constexpr std::string_view NEXT_LEVEL = "next_level";
// The best star count (0 to 3) and best score of one level follow these prefixes with its number.
inline constexpr std::string_view LEVEL_STARS_PREFIX = "level_stars_";
inline constexpr std::string_view LEVEL_SCORE_PREFIX = "level_score_";
// The calendar day of the last daily bonus, in the invariant date-time text; absent when the bonus
// is due.
inline constexpr std::string_view DATE_LAST_PLAYED = "date_last_played";
// The next day of the seven-day bonus cycle, 0 to 6.
inline constexpr std::string_view DAILY_BONUS_DAY = "daily_bonus_day";
// The calendar day of the last spin of the wheel, in the invariant date-time text; absent when the
// next spin is free.
inline constexpr std::string_view DATE_LAST_SPIN = "date_last_spin";
// The spins made on the day of DATE_LAST_SPIN.
inline constexpr std::string_view NUM_SPINS = "num_spins";
// The chosen avatar: 0 girl, 1 boy.
inline constexpr std::string_view AVATAR_SELECTED = "avatar_selected";
// Flags, 1 for on and 0 for off; the first start switches all three on.
inline constexpr std::string_view SOUND_ENABLED = "sound_enabled";
inline constexpr std::string_view MUSIC_ENABLED = "music_enabled";
inline constexpr std::string_view VIBRATION_ENABLED = "vibration_enabled";
// The rate-us pop-up is offered once NEXT_LEVEL exceeds this level; 10 at the first start.
inline constexpr std::string_view NEXT_LEVEL_RATE_US = "next_level_rate_us";
// Flag: the player answered the rate-us pop-up, which is never offered again; 0 at the first start.
inline constexpr std::string_view RATED_US = "rated_us";
// Flag: remember-me was chosen on the login screen.
inline constexpr std::string_view ORVANE_LOGIN_REMEMBER = "OrvaneLoginRemember";
// The identifier that logs a remembered account in again without its password; it is a
// credential, so it is kept encrypted in the protected store, never in the plain key-value store.
inline constexpr std::string_view ORVANE_ID_PASS_GUID = "OrvaneIdPassGuid";
// How the player last logged in, as the number of the account service's authentication type.
inline constexpr std::string_view ORVANE_AUTH_TYPE = "OrvaneAuthType";

// The key of the boosters owned of `type`: the prefix followed by the type's decimal number, so
// the Bomb (1) lives under "num_boosters_1".
std::string NumBoostersKey(BoosterType type);
// "level_stars_" followed by the level's number.
std::string LevelStarsKey(int level);
// "level_score_" followed by the level's number.
std::string LevelScoreKey(int level);

} // namespace Tessel::Game::Common::StoredKeys
