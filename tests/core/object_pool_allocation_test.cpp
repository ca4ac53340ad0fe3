/*
 * Measures that a pool which has already made enough copies serves further takes and returns
 * without touching the heap. One cycle warms the pool, the allocation count is noted, and two more
 * cycles must leave it unchanged.
 */
#include "board_rig.h"
#include "core/object_pool.h"
#include "support/allocation_counter.h"

#include <gtest/gtest.h>

namespace Tessel::Core {
namespace {

TEST(ObjectPoolAllocationTest, AWarmPoolHandsOutAndTakesBackPiecesWithoutAllocating) {
    Lab::BoardRig rig{TESSEL_TEST_ASSETS_DIR};
    ObjectPool& pool = *rig.Board().tilePool->redCandyPool;
    std::vector<Node*> taken;
    // Reserved up front, and clear() keeps the capacity, so the vector adds no allocations of its
    // own to the count.
    taken.reserve(64);
    auto cycle = [&] {
        for (int i = 0; i < 64; ++i) {
            taken.push_back(&pool.GetObject());
        }
        for (Node* node : taken) {
            pool.ReturnObject(*node);
        }
        taken.clear();
    };
    cycle(); // warms the pool up to 64 copies
    const std::uint64_t before = Testing::AllocationCount();
    cycle();
    cycle();
    EXPECT_EQ(Testing::AllocationCount(), before);
    EXPECT_EQ(pool.ReadyCount(), pool.CopyCount());

    // Past its copies the pool grows, and the counter sees it.
    for (std::size_t i = 0, ready = pool.ReadyCount(); i <= ready; ++i) {
        pool.GetObject();
    }
    EXPECT_GT(Testing::AllocationCount(), before);
}

} // namespace
} // namespace Tessel::Core
