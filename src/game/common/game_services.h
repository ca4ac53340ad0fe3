// The services a screen reaches: the engine and its scenes, the resources and the pictures, the
// player's stored data, the device, analytics and the room layer. One bundle is made when the
// application starts and outlives every screen; scenes and pop-ups keep a reference to it.
#pragma once

namespace Tessel::Core {
class Engine;
class PopupRegistry;
class Resources;
class SceneManager;
struct SpriteCatalogue;
} // namespace Tessel::Core

namespace Tessel::Platform {
class Analytics;
class Device;
class KeyValueStore;
class RoomLayer;
} // namespace Tessel::Platform

namespace Tessel::Game::Common {

struct GameServices {
    Core::Engine& engine;
    Core::SceneManager& scenes;
    Core::PopupRegistry& popups;
    const Core::Resources& resources;
    const Core::SpriteCatalogue& sprites; // every picture the screens show
    Platform::KeyValueStore& store;
    Platform::Device& device;
    Platform::Analytics& analytics;
    Platform::RoomLayer& room;
};

} // namespace Tessel::Game::Common
