// The coroutine library types the routines use, under one name for every standard library the
// game is built with: <coroutine> where it exists, and the Coroutines TS header on libc++ 13 (the
// browser build's), which has no <coroutine> yet. clang 14 accepts the TS types there but warns
// at every coroutine that they are deprecated; nothing else is on offer with that library, so
// the warning is turned off for the rest of each file that includes this one (a routine body,
// where clang reports it, comes after the include).
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace host::coro {
using std::coroutine_handle;
using std::suspend_always;
} // namespace host::coro
#else
#include <experimental/coroutine>
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
namespace host::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
} // namespace host::coro
#endif
