/*
 * Keeps pop-up factories in a sorted map keyed by full resource path, so registering takes a class
 * name while finding takes the path.
 */
#include "core/popup_registry.h"

#include "core/node.h"

namespace Tessel::Core {

std::string PopupRegistry::PathOf(std::string_view className) {
    std::string path(PATH_PREFIX);
    path.append(className);
    return path;
}

void PopupRegistry::Register(std::string_view className, Factory factory) {
    factories_.insert_or_assign(PathOf(className), std::move(factory));
}

// The pointer leads into the map itself; registering the same class again changes the factory
// behind it.
const PopupRegistry::Factory* PopupRegistry::Find(std::string_view path) const {
    const auto found = factories_.find(path);
    return found == factories_.end() ? nullptr : &found->second;
}

std::vector<std::string> PopupRegistry::Paths() const {
    std::vector<std::string> paths;
    paths.reserve(factories_.size());
    for (const auto& [path, factory] : factories_) {
        paths.push_back(path);
    }
    return paths;
}

} // namespace Tessel::Core
