/*
 * Reads the command line as pairs of an option and its value, writing each value into the options
 * as soon as it passes its check. The first problem ends the reading and is returned as text,
 * while the options before it stay written, so the result is only complete when nothing is
 * returned. An option given twice keeps its last value.
 */
#include "tessel_options.h"

#include "server_address.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

namespace Tessel::Desktop {

namespace {

// Takes the word only if the number fills it to the end: "12x", "+5", an empty word and a value
// too large for T give nothing. A minus sign is read for a signed T, so callers check the range
// themselves.
template <class T>
std::optional<T> WholeNumber(std::string_view word) {
    T value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::string> ParseTesselOptions(std::span<const std::string_view> arguments,
                                              TesselOptions& options) {
    // Every option is followed by its value.
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const std::string_view argument = arguments[i];
        // False for an option that ends the line: with three arguments, the one at index 2 has no
        // value. An empty value looks the same in `value`, so the two are told apart by this flag.
        const bool hasValue = i + 1 < arguments.size();
        const std::string_view value = hasValue ? arguments[i + 1] : std::string_view();
        if (argument == "--assets" || argument == "--script" || argument == "--screenshot" ||
            argument == "--font" || argument == "--data-dir" || argument == "--duel-level") {
            if (!hasValue) {
                return std::string(argument) + " needs a path";
            }
            // The last branch below takes whatever is left as the font, so a new path option needs
            // its own branch as well as its name in the condition above.
            const std::filesystem::path path{std::string(value)};
            if (argument == "--assets") {
                options.assetsRoot = path;
            } else if (argument == "--script") {
                options.script = path;
            } else if (argument == "--screenshot") {
                options.screenshot = path;
            } else if (argument == "--data-dir") {
                options.dataDirectory = path;
            } else if (argument == "--duel-level") {
                options.duelLevelFile = path;
            } else {
                options.fontFile = path;
            }
        } else if (argument == "--level" && hasValue && !value.empty() &&
                   !std::all_of(value.begin(), value.end(),
                                [](char c) { return c >= '0' && c <= '9'; })) {
            // One character other than a digit makes the value a file: "7" is a level's number,
            // "7.json" and "-7" are paths.
            options.levelFile = std::filesystem::path(std::string(value));
            options.home = false;
        } else if (argument == "--level" || argument == "--seed" ||
                   argument == "--measure-frames") {
            const std::optional<int> number = hasValue ? WholeNumber<int>(value) : std::nullopt;
            // A missing value, a word that is no number and an overflow all arrive here as no
            // number. Zero is a valid seed but no level, and for the frames it already means no
            // measurement.
            if (!number || *number < (argument == "--seed" ? 0 : 1)) {
                return std::string(argument) + (argument == "--seed"
                                                    ? " needs a whole number of 0 or more"
                                                    : " needs a whole number of 1 or more");
            }
            if (argument == "--level") {
                options.level = *number;
                // A file named by an earlier --level would otherwise win over this number, since
                // RunTessel looks at the file first.
                options.levelFile.reset();
                options.home = false;
            } else if (argument == "--seed") {
                options.seed = *number;
            } else {
                options.measureFrames = *number;
            }
        } else if (argument == "--server") {
            if (!hasValue) {
                return "--server needs a URL, such as https://host:8443";
            }
            // Parsed only to report a bad URL before a window opens; the text is what is kept, and
            // RunTessel parses it again.
            if (const ParsedServer parsed = ParseServerUrl(value); !parsed.address) {
                return "--server: " + parsed.error;
            }
            options.server = std::string(value);
        } else if (argument == "--size") {
            // "450x800" splits at index 3 into 450 and 800. In "450x800x2" the second part is
            // "800x2", which is no whole number and is refused.
            const std::size_t cross = value.find('x');
            const auto width = cross == std::string_view::npos
                                   ? std::nullopt
                                   : WholeNumber<int>(value.substr(0, cross));
            const auto height = cross == std::string_view::npos
                                    ? std::nullopt
                                    : WholeNumber<int>(value.substr(cross + 1));
            if (!width || !height || *width < 100 || *height < 100) {
                return "--size needs a window size of at least 100x100 points, as WIDTHxHEIGHT";
            }
            options.windowWidth = *width;
            options.windowHeight = *height;
        } else {
            return "unexpected argument " + std::string(argument);
        }
    }
    return std::nullopt;
}

} // namespace Tessel::Desktop
