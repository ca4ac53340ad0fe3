// The pools of effects: bursts of pieces and element layers, striped lines, blasts, the spawn
// effect and the praise texts. Effects return themselves to their pools after their lifetime.
#pragma once

#include "core/object_pool.h"
#include "game/common/enums.h"

#include <vector>

namespace Tessel::Game::Common {

class FxPool final : public Core::Attachment {
public:
    Core::ObjectPool* spawnParticles = nullptr;
    Core::ObjectPool* blueCandyExplosion = nullptr;
    Core::ObjectPool* greenCandyExplosion = nullptr;
    Core::ObjectPool* orangeCandyExplosion = nullptr;
    Core::ObjectPool* purpleCandyExplosion = nullptr;
    Core::ObjectPool* redCandyExplosion = nullptr;
    Core::ObjectPool* yellowCandyExplosion = nullptr;
    Core::ObjectPool* horizontalStripedCandyExplosion = nullptr;
    Core::ObjectPool* verticalStripedCandyExplosion = nullptr;
    Core::ObjectPool* wrappedCandyExplosion = nullptr;
    Core::ObjectPool* colorBombExplosion = nullptr;
    Core::ObjectPool* honeyExplosion = nullptr;
    Core::ObjectPool* iceExplosion = nullptr;
    Core::ObjectPool* syrupExplosion = nullptr;
    Core::ObjectPool* marshmallowExplosion = nullptr;
    Core::ObjectPool* chocolateExplosion = nullptr;
    Core::ObjectPool* collectableExplosion = nullptr;
    Core::ObjectPool* complimentTextPool = nullptr;

    // Filled by Start: the candy bursts in CandyColor order; the element and block effects
    // indexed by ElementType and SpecialBlockType, empty where a kind has none.
    std::vector<Core::ObjectPool*> candyExplosions;
    std::vector<Core::ObjectPool*> elementExplosions;
    std::vector<Core::ObjectPool*> specialBlockExplosions;

    std::unique_ptr<Core::Attachment> Clone() const override { return nullptr; }

    void Start();

    Core::ObjectPool& GetCandyExplosionPool(CandyColor color) const;
    Core::ObjectPool& GetStripedCandyExplosionPool(StripeDirection direction) const;
    Core::ObjectPool* GetElementExplosion(ElementType element) const;
    Core::ObjectPool* GetSpecialBlockExplosion(SpecialBlockType block) const;

    // Takes an effect from `pool`, puts it at `point`, or where the node `at` stands, and hands
    // it back; it runs its time and returns itself. Where nothing draws the engine's nodes
    // (presentation hidden) no effect is taken and nothing is handed back: only its time passes
    // on the clock, as the effect's own return would.
    static Core::Node* Show(Core::ObjectPool& pool, Core::Vector3 point);
    static Core::Node* Show(Core::ObjectPool& pool, const Core::Node& at);
};

} // namespace Tessel::Game::Common
