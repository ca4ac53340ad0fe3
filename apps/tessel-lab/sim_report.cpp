/*
 * Turns the per-level summaries of a simulation into one HTML page, returned as a string and
 * written nowhere. ReportHtml drives everything: it puts a pass rate chart over the levels first,
 * then a table row for each level, then a score histogram for each level. The two chart builders
 * return inline SVG, and the styles sit in the page as well, so it loads no other file to display.
 * No state is kept between calls, and the helpers only read the summaries.
 */
#include "sim_report.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace Tessel::Lab {

namespace {

// Text for HTML and SVG: the five characters that could end or open markup are escaped.
std::string Escaped(std::string_view text) {
    // Builds a second string instead of replacing in place, so the ampersand that starts an
    // inserted entity is not escaped again. Bytes outside the five cases, UTF-8 sequences
    // included, pass through unchanged. Level and bot names must go through here before they enter
    // the page.
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Fixed notation with a set number of decimals keeps coordinates and percentages short and free of
// exponents: 12.345 gives 12.3, or 12 with no decimals. snprintf never writes past the 32 bytes; a
// longer number would be cut off.
std::string Number(double value, int decimals = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The charts and the colour keys in ReportHtml share these constants, so a key matches its bars
// when a colour changes. PLAIN_COLOR serves twice: for all runs in the difficulty chart and for
// won runs in the histograms.
constexpr const char* PLAIN_COLOR = "#4878d0";
constexpr const char* BEST15_COLOR = "#ee854a";
constexpr const char* BEST5_COLOR = "#6acc64";
constexpr const char* STAR_COLOR = "#d65f5f";
constexpr const char* LOSS_COLOR = "#bbbbbb";

// Three bars a level: the pass rate, then that of the best 15 % and 5 % of runs.
std::string DifficultyChart(const std::vector<LevelSummary>& summaries) {
    constexpr double HEIGHT = 220.0;
    constexpr double TOP = 20.0;
    constexpr double LEFT = 44.0;
    constexpr double GROUP = 36.0;
    // The chart grows with the number of levels: ten levels give 44 + 360 + 20 = 424 pixels.
    const double width = LEFT + GROUP * static_cast<double>(summaries.size()) + 20.0;
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Number(width, 0)
        << "\" height=\"" << Number(TOP + HEIGHT + 40.0, 0) << "\" font-size=\"11\">";
    for (int percent = 0; percent <= 100; percent += 25) {
        // SVG counts y downwards, so the percentage is inverted: 0 % lies at 240, 25 % at 185 and
        // 100 % at 20.
        const double y = TOP + HEIGHT * (1.0 - percent / 100.0);
        svg << "<line x1=\"" << LEFT << "\" x2=\"" << Number(width - 10.0, 0) << "\" y1=\""
            << Number(y) << "\" y2=\"" << Number(y) << "\" stroke=\"#ddd\"/>"
            << "<text x=\"" << LEFT - 6.0 << "\" y=\"" << Number(y + 4.0)
            << "\" text-anchor=\"end\">" << percent << " %</text>";
    }
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        const LevelSummary& summary = summaries[i];
        const double x = LEFT + GROUP * static_cast<double>(i) + 4.0;
        // The rates are fractions from 0 to 1. A rate of 0.5 makes a bar 110 high whose top is at
        // y 130, on the 50 % grid line.
        const std::pair<double, const char*> bars[] = {{summary.passRate, PLAIN_COLOR},
                                                       {summary.passRateBest15, BEST15_COLOR},
                                                       {summary.passRateBest5, BEST5_COLOR}};
        for (std::size_t bar = 0; bar < 3; ++bar) {
            const double height = HEIGHT * bars[bar].first;
            svg << "<rect x=\"" << Number(x + 9.0 * static_cast<double>(bar)) << "\" y=\""
                << Number(TOP + HEIGHT - height) << "\" width=\"8\" height=\"" << Number(height)
                << "\" fill=\"" << bars[bar].second << "\"><title>level " << Escaped(summary.level)
                << ": " << Number(100.0 * bars[bar].first) << " %</title></rect>";
        }
        // Three bars of 8 pixels, set 9 apart, span 26 pixels, so an offset of 13 centres the
        // level's name under them.
        svg << "<text x=\"" << Number(x + 13.0) << "\" y=\"" << Number(TOP + HEIGHT + 16.0)
            << "\" text-anchor=\"middle\">" << Escaped(summary.level) << "</text>";
    }
    svg << "</svg>";
    return svg.str();
}

// A histogram of the runs' scores, with the star scores as lines.
std::string ScoreChart(const LevelSummary& summary) {
    constexpr int BINS = 20;
    constexpr double WIDTH = 420.0;
    constexpr double HEIGHT = 120.0;
    constexpr double LEFT = 10.0;
    constexpr double TOP = 10.0;
    // The axis must reach the highest star score too, or its line would fall outside the chart
    // when no run scored that much. The floor of 1 below keeps the bin width above zero when there
    // are no scores or all are 0.
    const int highestStar =
        summary.starScores.empty()
            ? 0
            : *std::max_element(summary.starScores.begin(), summary.starScores.end());
    const int highest = std::max(
        {1, highestStar,
         summary.scores.empty() ? 0
                                : *std::max_element(summary.scores.begin(), summary.scores.end())});
    // The small stretch puts the highest score inside the last bin instead of on its far edge.
    // With a highest score of 20000 a bin is 1000.1 wide, and 20000 / 1000.1 = 19.998 falls in bin
    // 19, where an exact 1000 would give 20. The clamp below still guards both ends of the arrays.
    const double binWidth = static_cast<double>(highest) / BINS * 1.0001;
    int wins[BINS] = {};
    int losses[BINS] = {};
    // scores and won are parallel: the same index means the same run, so won needs an entry for
    // each score.
    for (std::size_t run = 0; run < summary.scores.size(); ++run) {
        const int bin = std::clamp(static_cast<int>(summary.scores[run] / binWidth), 0, BINS - 1);
        ++(summary.won[run] ? wins : losses)[bin];
    }
    // Starting at 1 avoids a division by zero when the level has no runs.
    int tallest = 1;
    for (int bin = 0; bin < BINS; ++bin) {
        tallest = std::max(tallest, wins[bin] + losses[bin]);
    }
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Number(WIDTH + 2 * LEFT, 0)
        << "\" height=\"" << Number(HEIGHT + TOP + 24.0, 0) << "\" font-size=\"10\">";
    // Each bin's wins stand on its losses.
    for (int bin = 0; bin < BINS; ++bin) {
        // Both parts share the scale of the fullest bin. If that bin holds 8 runs, 2 losses and 6
        // wins become 30 and 90 pixels, which together fill the height of 120.
        const double lost = HEIGHT * losses[bin] / tallest;
        const double winning = HEIGHT * wins[bin] / tallest;
        const std::string x = Number(LEFT + WIDTH * bin / BINS);
        const std::string width = Number(WIDTH / BINS - 1.0);
        svg << "<g><title>" << Number(bin * binWidth, 0) << " to "
            << Number((bin + 1) * binWidth, 0) << ": " << wins[bin] << " won, " << losses[bin]
            << " lost</title><rect x=\"" << x << "\" y=\"" << Number(TOP + HEIGHT - lost)
            << "\" width=\"" << width << "\" height=\"" << Number(lost) << "\" fill=\""
            << LOSS_COLOR << "\"/><rect x=\"" << x << "\" y=\""
            << Number(TOP + HEIGHT - lost - winning) << "\" width=\"" << width << "\" height=\""
            << Number(winning) << "\" fill=\"" << PLAIN_COLOR << "\"/></g>";
    }
    for (std::size_t star = 0; star < summary.starScores.size(); ++star) {
        // Uses the stretched range of the bins, not the highest score, so a star line stands at
        // the right place among the bars.
        const double x = LEFT + WIDTH * summary.starScores[star] / (binWidth * BINS);
        svg << "<line x1=\"" << Number(x) << "\" x2=\"" << Number(x) << "\" y1=\"" << TOP
            << "\" y2=\"" << Number(TOP + HEIGHT) << "\" stroke=\"" << STAR_COLOR
            << "\" stroke-dasharray=\"3 2\"/><text x=\"" << Number(x) << "\" y=\""
            << Number(TOP + HEIGHT + 12.0) << "\" text-anchor=\"middle\" fill=\"" << STAR_COLOR
            << "\">" << star + 1 << "&#9733;</text>";
    }
    svg << "<text x=\"" << LEFT << "\" y=\"" << Number(TOP + HEIGHT + 22.0) << "\">0</text>"
        << "<text x=\"" << Number(LEFT + WIDTH) << "\" y=\"" << Number(TOP + HEIGHT + 22.0)
        << "\" text-anchor=\"end\">" << highest << "</text></svg>";
    return svg.str();
}

} // namespace

std::string ReportHtml(const std::vector<LevelSummary>& summaries) {
    std::ostringstream page;
    // The bot's name comes from the first summary alone, so the summaries are expected to share
    // one bot. An empty list still gives a complete page, with a blank name and no level rows or
    // histograms.
    const std::string bot = summaries.empty() ? "" : Escaped(summaries.front().bot);
    page << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         << "<title>Level difficulty, " << bot << " bot</title><style>"
         << "body{font-family:sans-serif;margin:24px;color:#222}"
         << "table{border-collapse:collapse}td,th{padding:3px 10px;text-align:right;"
         << "border-bottom:1px solid "
            "#ddd;white-space:nowrap}th:first-child,td:first-child{text-align:left}"
         << ".key span{display:inline-block;width:10px;height:10px;margin:0 4px 0 12px}"
         << ".level{display:inline-block;margin:0 24px 24px 0;vertical-align:top}"
         << "</style></head><body>\n<h1>Level difficulty, " << bot << " bot</h1>\n"
         << "<h2>Pass rate across the levels</h2>\n<p class=\"key\"><span style=\"background:"
         << PLAIN_COLOR << "\"></span>all runs<span style=\"background:" << BEST15_COLOR
         << "\"></span>best 15 % by goal progress<span style=\"background:" << BEST5_COLOR
         << "\"></span>best 5 %</p>\n"
         << DifficultyChart(summaries) << "\n<h2>Levels</h2>\n<table><tr><th>level</th>"
         << "<th>runs</th><th>passed</th><th>best 15 %</th><th>best 5 %</th><th>used</th>"
         << "<th>median score</th><th>3 stars</th><th>cascades / move</th>"
         << "<th>specials / move</th></tr>\n";
    for (const LevelSummary& summary : summaries) {
        // Sorts a copy for the median, because the summary's own order must keep matching won for
        // the histogram drawn later.
        std::vector<int> sorted = summary.scores;
        std::sort(sorted.begin(), sorted.end());
        page << "<tr><td>" << Escaped(summary.level) << "</td><td>" << summary.runs << "</td><td>"
             << Number(100.0 * summary.passRate) << " %</td><td>"
             << Number(100.0 * summary.passRateBest15) << " %</td><td>"
             << Number(100.0 * summary.passRateBest5) << " %</td><td>" << Number(summary.usedMean)
             << " / " << summary.limit
             << (summary.limitType == Game::Common::LimitType::Moves ? " moves" : " s")
             << "</td><td>" << Quantile(sorted, 0.5) << "</td><td>"
             << Number(100.0 * summary.starShares[3]) << " %</td><td>"
             << Number(summary.cascadesPerMove, 2) << "</td><td>"
             << Number(summary.specialsPerMove, 2) << "</td></tr>\n";
    }
    page << "</table>\n<h2>Score distributions</h2>\n<p class=\"key\"><span style=\"background:"
         << PLAIN_COLOR << "\"></span>won<span style=\"background:" << LOSS_COLOR
         << "\"></span>lost<span style=\"background:" << STAR_COLOR
         << "\"></span>the scores of one, two and three stars</p>\n";
    for (const LevelSummary& summary : summaries) {
        page << "<div class=\"level\"><h3>Level " << Escaped(summary.level) << "</h3>"
             << ScoreChart(summary) << "</div>\n";
    }
    page << "</body></html>\n";
    return page.str();
}

} // namespace Tessel::Lab
