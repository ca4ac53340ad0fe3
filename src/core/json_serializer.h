// Turns records into JSON text and back. One procedure reads every kind of record: a level file,
// the "SetLevel" payload and the configuration file all follow the same layout.
#pragma once

#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/resource_error.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Core {

class JsonSerializer {
public:
    // A new record read from `text`. Throws ResourceError with every problem, each naming
    // `resourceName` and the place in the text.
    template <class T>
    T Read(std::string_view text, std::string_view resourceName) const {
        T record{};
        ReadInto(record, text, resourceName);
        return record;
    }

    // Reads `text` over what `record` already holds (see JsonReader), then, if that went without
    // a problem, asks the record's Validate, if it has one, for the problems a reader cannot see
    // (after a misread field it would only report what the file does not say). When it throws,
    // the record may be partly overwritten.
    template <class T>
    void ReadInto(T& record, std::string_view text, std::string_view resourceName) const {
        ResourceProblems problems(resourceName);
        if (const std::optional<JsonDocument> document = ParseJsonDocument(text, problems)) {
            JsonReader(problems, *document).Read(document->root, record, "");
            if constexpr (requires { record.Validate(problems); }) {
                if (problems.IsEmpty()) {
                    record.Validate(problems);
                }
            }
        }
        problems.ThrowIfAny();
    }

    // Compact: no whitespace between tokens.
    template <class T>
    std::string Write(const T& record) const {
        return JsonWriter::ToJson(record).dump(-1, ' ', false,
                                               OrderedJson::error_handler_t::replace);
    }
};

} // namespace Tessel::Core
