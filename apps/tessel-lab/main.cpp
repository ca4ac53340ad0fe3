/*
 * Starts the lab from a shell, filling its environment from variables and from which standard
 * streams are terminals.
 */
#include "lab.h"

#include <cstdlib>
#include <iostream>
#include <string_view>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    Tessel::Lab::LabEnvironment environment;
    const char* assets = std::getenv("TESSEL_ASSETS_DIR");
    // A variable set to nothing counts as unset and gives the built-in folder.
    environment.assetsRoot = assets && *assets ? assets : TESSEL_DEFAULT_ASSETS_DIR;
    const char* term = std::getenv("TERM");
    // NO_COLOR turns colours off by being present, even with an empty value.
    environment.colorTerminal = isatty(STDOUT_FILENO) && !std::getenv("NO_COLOR") && term &&
                                std::string_view(term) != "dumb";
    environment.interactiveInput = isatty(STDIN_FILENO);
    environment.progressTerminal = isatty(STDERR_FILENO);
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return Tessel::Lab::RunLab(arguments, environment, std::cin, std::cout, std::cerr);
}
