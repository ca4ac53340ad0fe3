// The coroutine types the timed sequences are built from, from the standard library where it has
// them and from its experimental edition where only that exists (the C++ library of the
// WebAssembly toolchain), whose types work with the compiler's C++20 coroutines all the same.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace Tessel::Core::Coroutine {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
} // namespace Tessel::Core::Coroutine
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace Tessel::Core::Coroutine {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace Tessel::Core::Coroutine
#else
#error "the C++ library has no coroutine types"
#endif
