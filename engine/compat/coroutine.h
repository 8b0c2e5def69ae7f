#pragma once
// The coroutine support types, from <coroutine> where the standard library has
// it and from <experimental/coroutine> where it is older (the libc++ 14 of the
// browser build's Emscripten), under the same std names either way.
//   #include "engine/compat/coroutine.h"   // instead of <coroutine>
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
