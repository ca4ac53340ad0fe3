/*
 * Maps resource names to files below the root and reads them whole. Exists and LoadText both go
 * through PathOf, so a refused name looks the same as a missing file. TryReadFile reports failure
 * as an empty optional, which its callers turn into a ResourceError with their own wording.
 */
#include "core/resources.h"

#include "core/resource_error.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace Tessel::Core {

namespace {

std::optional<std::string> TryReadFile(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload keeps a file system failure from throwing; it counts as no file. A
    // folder is turned down here too.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    // Binary mode keeps line endings as they are in the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read that broke off midway must not pass for a shorter text.
    if (in.bad()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

Resources::Resources(std::filesystem::path root) : root_(std::move(root)) {}

bool Resources::Exists(std::string_view name) const {
    const std::optional<std::filesystem::path> path = PathOf(name);
    std::error_code error;
    return path && std::filesystem::is_regular_file(*path, error);
}

std::string Resources::LoadText(std::string_view name) const {
    std::optional<std::string> text;
    if (const std::optional<std::filesystem::path> path = PathOf(name)) {
        text = TryReadFile(*path);
    }
    if (!text) {
        throw ResourceError({std::string(name) + ": no such resource"});
    }
    return std::move(*text);
}

std::optional<std::filesystem::path> Resources::PathOf(std::string_view name) const {
    const std::filesystem::path relative(name);
    if (name.empty() || relative.has_root_path()) {
        return std::nullopt;
    }
    for (const std::filesystem::path& component : relative) {
        if (component == "..") {
            return std::nullopt;
        }
    }
    // The extension is appended to the name as text, so a dot in the name survives: "a.b" becomes
    // "a.b.json".
    return root_ / (std::string(name) + ".json");
}

std::string ReadTextFile(const std::filesystem::path& path) {
    std::optional<std::string> text = TryReadFile(path);
    if (!text) {
        throw ResourceError({path.string() + ": cannot be read"});
    }
    return std::move(*text);
}

} // namespace Tessel::Core
