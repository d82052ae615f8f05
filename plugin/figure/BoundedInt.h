// A double as an integer without undefined behaviour: a cast of a value its type cannot hold
// (an infinity, not a number, or a coordinate of a drawing drawn thousands of kilometres wide)
// is undefined, so every conversion of a computed double goes through BoundedInt.
#pragma once

#include <limits>
#include <type_traits>

// v cut toward zero, as a cast cuts it, where that lies between lo and hi; lo at or below lo,
// hi at or above hi, and lo for not a number. lo must not exceed hi.
template <typename T>
constexpr T BoundedInt(double v, T lo = std::numeric_limits<T>::lowest(), T hi = std::numeric_limits<T>::max()) {
    static_assert(std::is_integral_v<T>);
    // The bounds as doubles: the type's own limits are powers of two or one below (rounding up
    // to one), so v below hi's double always fits.
    if (!(v > static_cast<double>(lo))) return lo;
    if (v >= static_cast<double>(hi)) return hi;
    return static_cast<T>(v);
}
