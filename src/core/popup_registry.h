// The pop-ups the game can open, found by resource path: "Popups/" followed by the class name
// ("Popups/WinPopup"). Each pop-up class registers the factory that builds its object, the
// pop-up's attachment and its layout; scenes open pop-ups by path through the registry.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Core {

class Engine;
class Node;

class PopupRegistry {
public:
    // Builds a new pop-up object, not yet placed anywhere.
    using Factory = std::function<std::unique_ptr<Node>(Engine& engine)>;

    static constexpr std::string_view PATH_PREFIX = "Popups/";

    // "Popups/" followed by the class name.
    static std::string PathOf(std::string_view className);

    // Registers under "Popups/" + `className`; a later registration of the same class replaces
    // the earlier one (a front end giving a pop-up its own look).
    void Register(std::string_view className, Factory factory);
    // The same, for a pop-up class that names itself in CLASS_NAME.
    template <class T>
    void Register(Factory factory) {
        Register(T::CLASS_NAME, std::move(factory));
    }

    // The factory registered under the resource path, or nothing.
    const Factory* Find(std::string_view path) const;
    // Every registered path, in alphabetical order.
    std::vector<std::string> Paths() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

// The resource path of a pop-up class that names itself in CLASS_NAME.
template <class T>
std::string PopupPath() {
    return PopupRegistry::PathOf(T::CLASS_NAME);
}

} // namespace Tessel::Core
