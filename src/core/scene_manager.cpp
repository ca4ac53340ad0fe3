/*
 * Keeps two separate node trees, one replaced by each successful scene load and one that lasts as
 * long as the manager. A load looks up the factory, destroys the old tree, lets the factory fill a
 * new root and only then notifies it, so the created and ready handlers find what the factory
 * built already in place. Lookups by name try the scene tree before the persistent one.
 */
#include "core/scene_manager.h"

#include "core/behaviour.h"
#include "core/engine.h"
#include "core/transition.h"

namespace Tessel::Core {
namespace {

Node* FindActive(Node& node, std::string_view name) {
    // A node that is not live ends the search of its whole subtree, even if a child of that name
    // is live itself.
    if (!node.IsLiveSelf()) {
        return nullptr;
    }
    if (node.name == name) {
        return &node;
    }
    for (const auto& child : node.Children()) {
        if (Node* found = FindActive(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

SceneManager::SceneManager(Engine& engine)
    : engine_(engine), persistentRoot_(std::make_unique<Node>(engine, "PersistentRoot")) {}

SceneManager::~SceneManager() {
    // Resetting here destroys the nodes while factories_ and sceneName_ still exist; members die
    // in reverse order of declaration, so those two would otherwise go first.
    sceneRoot_.reset();
    persistentRoot_.reset();
}

void SceneManager::RegisterScene(std::string name, SceneFactory factory) {
    factories_.insert_or_assign(std::move(name), std::move(factory));
}

bool SceneManager::HasScene(std::string_view name) const {
    return factories_.find(name) != factories_.end();
}

void SceneManager::LoadScene(std::string_view name) {
    const auto factory = factories_.find(name);
    if (factory == factories_.end()) {
        engine_.GetLog().Error("Scene " + std::string(name) + " cannot be loaded: no such scene");
        return;
    }
    // The old scene's code may be running (a button that leads away); its memory outlives
    // this step, but it leaves the tree now.
    Node::Destroy(std::move(sceneRoot_));
    sceneRoot_ = std::make_unique<Node>(engine_, "SceneRoot");
    sceneName_ = factory->first;
    factory->second(*sceneRoot_);
    NotifyCreated(*sceneRoot_);
    NotifyReady(*sceneRoot_);
}

void SceneManager::LoadSceneWithFade(std::string_view name, double duration,
                                     const Color& fadeColor) {
    Transition::LoadLevel(*this, name, duration, fadeColor);
}

Node* SceneManager::FindObject(std::string_view name) {
    if (sceneRoot_) {
        if (Node* found = FindActive(*sceneRoot_, name)) {
            return found;
        }
    }
    return FindActive(*persistentRoot_, name);
}

bool SceneManager::IsPersistent(const Node& object) const {
    // The walk starts at the object itself, so the persistent root counts as persistent too and
    // KeepAcrossScenes leaves it alone.
    for (const Node* node = &object; node; node = node->GetParent()) {
        if (node == persistentRoot_.get()) {
            return true;
        }
    }
    return false;
}

void SceneManager::KeepAcrossScenes(Node& object) {
    if (IsPersistent(object) || object.IsDestroyed()) {
        return;
    }
    Node* parent = object.GetParent();
    if (!parent) {
        return; // a root of its own, which no scene load touches
    }
    persistentRoot_->AddChild(parent->DetachChild(object));
}

} // namespace Tessel::Core
