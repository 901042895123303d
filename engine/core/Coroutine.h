#pragma once
// The coroutine library types under one name for both compilers the game is built with: GCC's
// libstdc++ has <coroutine>; the browser build's libc++ (clang 14) has only the experimental
// header, whose types the compiler looks for in std::experimental.

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#endif
