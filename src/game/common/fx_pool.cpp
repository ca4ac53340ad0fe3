/*
 * Maps a piece's colour, stripe direction or kind to the pool of its burst, and takes effects from
 * such pools. The lookups by colour, element and block index lists that Start copies from the pool
 * fields, so Start must run after those fields are set and before a colour is looked up. Show uses
 * none of this state and works on whichever pool it is handed.
 */
#include "game/common/fx_pool.h"

#include "core/engine.h"

#include <cassert>

namespace Tessel::Game::Common {

void FxPool::Start() {
    candyExplosions = {blueCandyExplosion,   greenCandyExplosion, orangeCandyExplosion,
                       purpleCandyExplosion, redCandyExplosion,   yellowCandyExplosion};
    // Syrup fills indices 3 and 4, so both of those element values burst from one pool; index 0
    // has no effect.
    elementExplosions = {nullptr, honeyExplosion, iceExplosion, syrupExplosion, syrupExplosion};
    specialBlockExplosions = {marshmallowExplosion, chocolateExplosion, nullptr};
}

Core::Node* FxPool::Show(Core::ObjectPool& pool, Core::Vector3 point) {
    if (pool.GetNode().GetEngine().GetPresentation() == Core::Presentation::Hidden) {
        pool.PassUnseen();
        return nullptr;
    }
    Core::Node& effect = pool.GetObject();
    effect.SetPosition(point);
    return &effect;
}

// The presentation is tested before the node's position is read, so a hidden run never asks for
// it.
Core::Node* FxPool::Show(Core::ObjectPool& pool, const Core::Node& at) {
    if (pool.GetNode().GetEngine().GetPresentation() == Core::Presentation::Hidden) {
        pool.PassUnseen();
        return nullptr;
    }
    return Show(pool, at.Position());
}

Core::ObjectPool& FxPool::GetCandyExplosionPool(CandyColor color) const {
    const auto index = static_cast<std::size_t>(color);
    assert(index < candyExplosions.size() && candyExplosions[index]);
    return *candyExplosions[index];
}

Core::ObjectPool& FxPool::GetStripedCandyExplosionPool(StripeDirection direction) const {
    return direction == StripeDirection::Horizontal ? *horizontalStripedCandyExplosion
                                                    : *verticalStripedCandyExplosion;
}

Core::ObjectPool* FxPool::GetElementExplosion(ElementType element) const {
    const auto index = static_cast<std::size_t>(element);
    // An index past the end gives nothing, as does any element before Start, while the list is
    // still empty.
    return index < elementExplosions.size() ? elementExplosions[index] : nullptr;
}

Core::ObjectPool* FxPool::GetSpecialBlockExplosion(SpecialBlockType block) const {
    const auto index = static_cast<std::size_t>(block);
    return index < specialBlockExplosions.size() ? specialBlockExplosions[index] : nullptr;
}

} // namespace Tessel::Game::Common
