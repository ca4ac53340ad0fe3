// The platform log: debug messages and warnings that change nothing in the game.
#pragma once

#include <string_view>

namespace Tessel::Core {

enum class LogLevel {
    Debug,   // tracing for developers
    Warning, // something was refused or looked wrong, and play goes on
    Error,   // something failed that the player or operator should know of
};

class Log {
public:
    virtual void Write(LogLevel level, std::string_view message) = 0;
    void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    void Error(std::string_view message) { Write(LogLevel::Error, message); }

protected:
    ~Log() = default;
};

// Warnings and errors to standard error; debug messages are dropped.
Log& StandardErrorLog();

} // namespace Tessel::Core
