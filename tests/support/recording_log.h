// A log that keeps every line, for tests that check what was logged.
#pragma once

#include "core/log.h"

#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Testing {

class RecordingLog final : public Core::Log {
public:
    struct Line {
        Core::LogLevel level;
        std::string message;
    };

    void Write(Core::LogLevel level, std::string_view message) override {
        lines.push_back({level, std::string(message)});
    }

    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const Line& line : lines) {
            messages.push_back(line.message);
        }
        return messages;
    }

    std::vector<Line> lines;
};

} // namespace Tessel::Testing
