/*
 * Sets the default asset and font paths, lets the command line adjust the options, then hands them
 * to RunTessel, whose result is the exit code.
 */
#include "tessel_app.h"

#include <cstdlib>
#include <iostream>
#include <vector>

int main(int argc, char** argv) {
    Tessel::Desktop::TesselOptions options;
    const char* assets = std::getenv("TESSEL_ASSETS_DIR");
    // A variable that is set but empty counts as unset.
    options.assetsRoot = assets && *assets ? assets : TESSEL_DEFAULT_ASSETS_DIR;
    options.fontFile = TESSEL_DEFAULT_FONT_FILE;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (const auto problem = Tessel::Desktop::ParseTesselOptions(arguments, options)) {
        std::cerr << "tessel: " << *problem << "\n"
                  << "usage: tessel [--assets DIR] [--level N|FILE] [--seed S] [--size WxH]\n"
                     "              [--script FILE] [--screenshot FILE] [--measure-frames N]\n"
                     "              [--font FILE] [--data-dir DIR] [--server URL]\n"
                     "              [--duel-level FILE]\n";
        // Kept apart from the 1 that DesktopRun::Run gives for failed actions or screenshots.
        return 2;
    }
    return Tessel::Desktop::RunTessel(options, std::cout, std::cerr);
}
