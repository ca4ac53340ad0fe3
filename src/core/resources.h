// The game's text resources, found by name under one root folder: "Levels/7" is the file
// Levels/7.json and "game_configuration" is game_configuration.json in that folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Core {

class Resources {
public:
    explicit Resources(std::filesystem::path root);

    bool Exists(std::string_view name) const;
    // The resource's whole text; throws ResourceError "<name>: no such resource" when it is
    // missing or cannot be read.
    std::string LoadText(std::string_view name) const;

private:
    // The file of a resource name; nothing for a name that could reach outside the root (empty,
    // absolute or with a ".." component), which counts as missing.
    std::optional<std::filesystem::path> PathOf(std::string_view name) const;

    std::filesystem::path root_;
};

// The whole text of a file named by path, for tools that are handed files rather than resource
// names; throws ResourceError "<path>: cannot be read".
std::string ReadTextFile(const std::filesystem::path& path);

} // namespace Tessel::Core
