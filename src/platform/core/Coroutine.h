// The C++20 coroutine names under std, on every standard library the game builds with: the
// browser build's libc++ 13 ships them only as <experimental/coroutine>.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>  // IWYU pragma: export
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
