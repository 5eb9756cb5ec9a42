// The storage of picture pixels: a byte vector whose new elements are left uninitialised, so
// that a decoder writing every byte does not pay for zeroing a picture first (for a 1920 × 1080
// stage, about a tenth of decoding its two pictures). Ask for zeros explicitly: PixelBuffer(n, 0).
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace host {

template <class T> struct DefaultInitAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = DefaultInitAllocator<U>; };
    DefaultInitAllocator() = default;
    template <class U> DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using PixelBuffer = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

// The order of the four bytes of a pixel in memory where it is not the textures' own RGBA: a
// renderer's texture memory (BGRA is SDL's ARGB8888 and XRGB8888 on a little-endian machine).
enum class PixelOrder { Rgba, Bgra };

} // namespace host
