/*
 * Sends warnings and errors to standard error, each with a prefix naming its level, through one
 * shared object.
 */
#include "core/log.h"

#include <iostream>

namespace Tessel::Core {
namespace {

class StandardError final : public Log {
public:
    void Write(LogLevel level, std::string_view message) override {
        if (level == LogLevel::Debug) {
            return;
        }
        std::cerr << (level == LogLevel::Warning ? "warning: " : "error: ") << message << '\n';
    }
};

} // namespace

Log& StandardErrorLog() {
    // Constructed once, on the first call.
    static StandardError log;
    return log;
}

} // namespace Tessel::Core
