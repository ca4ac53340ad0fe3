// Counts the program's heap allocations, for the tests and benchmarks that promise none: linking
// allocation_counter.cpp replaces the global allocation functions with counting ones.
#pragma once

#include <cstdint>

namespace Tessel::Testing {

// Allocations made through operator new since the program started.
std::uint64_t AllocationCount();

} // namespace Tessel::Testing
