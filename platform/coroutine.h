// The one place that knows where the standard library keeps coroutines.
#pragma once

#if defined(__EMSCRIPTEN__) && !__has_include(<coroutine>)
#include <experimental/coroutine>
namespace zk::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace zk::co
#elif __has_include(<coroutine>) && !(defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000)
#include <coroutine>
namespace zk::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace zk::co
#else
#include <experimental/coroutine>
namespace zk::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace zk::co
#endif
