/*
 * Checks the two text forms of a local date and time: a month-first readable form with whole
 * seconds, and a run of digits counting ticks from the start of year 1. Sample times come from one
 * helper, and the tests format, parse and compare them, then feed the parsers texts they must
 * refuse. The readable form drops the fraction of a second, while the digit form keeps it to the
 * microsecond.
 */
#include "game/common/local_date_time_text.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::Common {
namespace {

using namespace std::chrono;
using Platform::LocalDateTime;

LocalDateTime At(year_month_day date, hours h, minutes m, seconds s,
                 microseconds fraction = microseconds{0}) {
    return LocalDateTime{local_days{date} + h + m + s + fraction};
}

TEST(LocalDateTimeText, WritesTheInvariantFormWithTwoDigitFieldsAndAFourDigitYear) {
    EXPECT_EQ(LocalDateTimeText::FormatInvariant(At(2024y / March / 7, 0h, 0min, 0s)),
              "03/07/2024 00:00:00");
    // The fraction is cut, not rounded: 58.999999 s stays 58, so the text cannot tip over into the
    // next minute, day or year.
    EXPECT_EQ(LocalDateTimeText::FormatInvariant(
                  At(2023y / December / 31, 23h, 59min, 58s, microseconds{999'999})),
              "12/31/2023 23:59:58");
    EXPECT_EQ(LocalDateTimeText::FormatInvariant(At(987y / July / 4, 9h, 5min, 1s)),
              "07/04/0987 09:05:01");
}

TEST(LocalDateTimeText, ReadsBackTheInvariantForm) {
    const LocalDateTime time = At(2024y / February / 29, 13h, 4min, 5s);

    EXPECT_EQ(LocalDateTimeText::ParseInvariant(LocalDateTimeText::FormatInvariant(time)), time);
    EXPECT_EQ(LocalDateTimeText::ParseInvariant("01/02/2003 04:05:06"),
              At(2003y / January / 2, 4h, 5min, 6s));
}

TEST(LocalDateTimeText, RefusesInvariantTextsThatAreMisshapenOrNameNoRealTime) {
    // The first eight texts break the layout, one with a letter O in place of a zero. The rest
    // have the right layout but a field out of range, such as 29 February in the non-leap year
    // 2023 or second 60.
    const std::vector<std::string> texts{
        "",
        "03/07/2024",
        "3/7/2024 00:00:00",
        "03-07-2024 00:00:00",
        "03/07/2024T00:00:00",
        "03/07/2024 00:00:00 ",
        "2024/03/07 00:00:00",
        "O3/07/2024 00:00:00",
        "13/01/2024 00:00:00",
        "00/01/2024 00:00:00",
        "02/30/2024 00:00:00",
        "02/29/2023 00:00:00",
        "01/01/0000 00:00:00",
        "03/07/2024 24:00:00",
        "03/07/2024 23:60:00",
        "03/07/2024 23:59:60",
    };
    for (const std::string& text : texts) {
        EXPECT_FALSE(LocalDateTimeText::ParseInvariant(text)) << '"' << text << '"';
    }
}

TEST(LocalDateTimeText, EncodesTicksOfAHundredNanosecondsFromTheStartOfYearOne) {
    EXPECT_EQ(LocalDateTimeText::Encode(At(1y / January / 1, 0h, 0min, 0s)), 0);
    // One day and one second is 86,401 s, or 864,010,000,000 ticks; the extra microsecond adds 10.
    // The 64-bit factor keeps the product from overflowing an int.
    EXPECT_EQ(LocalDateTimeText::Encode(At(1y / January / 2, 0h, 0min, 1s, microseconds{1})),
              (86'400 + 1) * std::int64_t{10'000'000} + 10);
    const std::int64_t daysBefore1970 = 719'162;
    EXPECT_EQ(LocalDateTimeText::Encode(LocalDateTime{}),
              daysBefore1970 * 86'400 * std::int64_t{10'000'000});
}

TEST(LocalDateTimeText, EncodedTextReadsBackToTheSameMicrosecond) {
    // The two ends of the accepted range, and between them a fraction whose last digit would be
    // lost at any step coarser than a microsecond.
    const std::vector<LocalDateTime> times{
        At(1y / January / 1, 0h, 0min, 0s),
        At(2024y / March / 7, 18h, 30min, 12s, microseconds{700'001}),
        At(9999y / December / 31, 23h, 59min, 59s, microseconds{999'999}),
    };
    for (const LocalDateTime& time : times) {
        const std::string text = LocalDateTimeText::FormatEncoded(time);
        EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
        EXPECT_EQ(LocalDateTimeText::ParseEncoded(text), time) << text;
    }
}

TEST(LocalDateTimeText, RefusesEncodedTextsThatAreNotPlainDigitsOfAKnownYear) {
    const std::int64_t afterYear9999 =
        LocalDateTimeText::Encode(At(10000y / January / 1, 0h, 0min, 0s));
    // The twenty nines exceed the 64-bit range; the last entry fits it but is the first tick of
    // year 10000.
    const std::vector<std::string> texts{
        "",
        "-10",
        "+10",
        " 10",
        "10 ",
        "12ab",
        "1.5",
        "99999999999999999999",
        std::to_string(afterYear9999),
    };
    for (const std::string& text : texts) {
        EXPECT_FALSE(LocalDateTimeText::ParseEncoded(text)) << '"' << text << '"';
    }
    // One tick earlier still belongs to year 9999, which pins the limit from both sides.
    EXPECT_TRUE(LocalDateTimeText::ParseEncoded(std::to_string(afterYear9999 - 1)));
}

TEST(LocalDateTimeText, DecodingDropsTicksBelowAMicrosecond) {
    const LocalDateTime time = At(2024y / March / 7, 1h, 2min, 3s, microseconds{4});
    const std::int64_t ticks = LocalDateTimeText::Encode(time);

    // Ten ticks make a microsecond, so nine extra ticks (900 ns) must vanish without rounding up.
    EXPECT_EQ(LocalDateTimeText::Decode(ticks + 9), time);
}

} // namespace
} // namespace Tessel::Game::Common
