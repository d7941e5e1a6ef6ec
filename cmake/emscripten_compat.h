// Included ahead of every source of the WebAssembly build (see the
// top-level CMakeLists.txt). Debian's emscripten ships libc++ 13, which has
// no std::bit_cast yet; this one is the compiler builtin that every
// standard library's bit_cast is made of, so the sources stay as they are.
#pragma once

#include <type_traits>
#include <version>

#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif
