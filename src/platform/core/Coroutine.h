#pragma once

// The one place that names the coroutine header, so a toolchain that keeps it elsewhere changes only this
// file. Code uses the names through zintor::coro. The C++ library of the web build (emscripten's libc++)
// still has the coroutine types under <experimental/coroutine> only.
#if __has_include(<coroutine>)
#include <coroutine>
namespace zintor::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace zintor::coro
#else
#include <experimental/coroutine>
namespace zintor::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace zintor::coro
#endif
