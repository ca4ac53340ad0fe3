/*
 * Supplies the fallback sink, which prints each report after a prefix; a level other than Warning
 * prints as an error.
 */
#include "backends/sqlite/store_opening.h"

#include <iostream>

namespace Tessel::Platform::Sqlite {

StoreLogSink StandardErrorStoreLog() {
    return [](StoreLogLevel level, std::string_view message) {
        std::cerr << (level == StoreLogLevel::Warning ? "store warning: " : "store error: ")
                  << message << '\n';
    };
}

} // namespace Tessel::Platform::Sqlite
