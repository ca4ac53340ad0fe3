// Plays the player's script on the game's key-value store at the path given, from its first step,
// and prints each step's number once the step was stored. The kill test kills it at random
// moments and checks that the store holds the state of a step it printed or of the one after,
// never a mix of two.
//   tessel_player STORE_FILE
#include "backends/sqlite/sqlite_key_value_store.h"
#include "player_script.h"

#include <cstdio>
#include <iostream>

int main(int argumentCount, char** arguments) {
    using namespace Tessel;
    if (argumentCount != 2) {
        std::cerr << "usage: tessel_player STORE_FILE\n";
        return 2;
    }
    auto opened = Platform::Sqlite::SqliteKeyValueStore::Open(arguments[1]);
    if (!opened) {
        std::cerr << opened.error << '\n';
        return 1;
    }
    Testing::PlayerScript script(*opened.store);
    for (int step = 0; step < Testing::PlayerScript::STEPS; ++step) {
        if (!script.Play(step)) {
            std::cerr << "step " << step << " was not stored\n";
            return 1;
        }
        std::printf("%d\n", step);
        std::fflush(stdout);
    }
    return 0;
}
