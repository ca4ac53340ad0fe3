// Loads the game's scenes by name. A scene is the tree of objects that one factory builds under
// the scene's root; loading another scene destroys that tree and builds the new one, then wakes
// and starts its behaviours. Objects under the persistent root survive every load: the player's
// data, the sound manager and music, the account wrapper, a running transition's overlay.
#pragma once

#include "core/node.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Tessel::Core {

class Engine;
struct Color;

class SceneManager {
public:
    // Builds a scene's objects under its root.
    using SceneFactory = std::function<void(Node& sceneRoot)>;

    explicit SceneManager(Engine& engine);
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;
    // Destroys the current scene, then the persistent objects.
    ~SceneManager();

    Engine& GetEngine() const { return engine_; }

    // A later registration under the same name replaces the earlier one.
    void RegisterScene(std::string name, SceneFactory factory);
    bool HasScene(std::string_view name) const;

    // A blocking load: destroys the current scene's objects, builds the named scene, then wakes
    // and starts its behaviours. An unknown name is logged as an error and changes nothing.
    void LoadScene(std::string_view name);
    // Fades the screen to `fadeColor`, loads the scene, and fades back, over `duration` seconds.
    void LoadSceneWithFade(std::string_view name, double duration, const Color& fadeColor);

    Node& PersistentRoot() { return *persistentRoot_; }
    // Nothing before the first load.
    Node* CurrentSceneRoot() { return sceneRoot_.get(); }
    std::string_view CurrentSceneName() const { return sceneName_; }

    // The first active object of that name, depth first, in the current scene and then among
    // the persistent objects.
    Node* FindObject(std::string_view name);

    // Moves the object and its subtree under the persistent root, so that it survives scene
    // loads. An object already there stays where it is.
    void KeepAcrossScenes(Node& object);
    bool IsPersistent(const Node& object) const;

private:
    Engine& engine_;
    std::unique_ptr<Node> persistentRoot_;
    std::unique_ptr<Node> sceneRoot_;
    std::string sceneName_;
    std::map<std::string, SceneFactory, std::less<>> factories_;
};

} // namespace Tessel::Core
