// Small value types shared by the kit and the game: vectors, colours and rectangles.
// Arithmetic is per component; adding a number to a vector adds it to both components.
#pragma once

namespace cinder {

template <typename T>
struct Vec2 {
    T x{};
    T y{};

    Vec2() = default;
    Vec2(T x_, T y_) : x(x_), y(y_) {}
    // Explicit so that every double-to-float or float-to-int narrowing is visible at the call.
    template <typename U>
    explicit Vec2(const Vec2<U>& o) : x(static_cast<T>(o.x)), y(static_cast<T>(o.y)) {}

    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(const Vec2& o) const { return {x * o.x, y * o.y}; }
    Vec2 operator*(T s) const { return {x * s, y * s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(T s) { x *= s; y *= s; return *this; }
    Vec2& operator+=(T s) { x += s; y += s; return *this; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
};

template <typename T>
struct Vec3 {
    T x{};
    T y{};
    T z{};

    Vec3() = default;
    Vec3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    Vec3 operator*(T s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
};

using Vec2d = Vec2<double>;
using Vec2f = Vec2<float>;
using Vec2i = Vec2<int>;
using Vec3f = Vec3<float>;

template <typename T>
struct ColorT {
    T r{};
    T g{};
    T b{};

    ColorT() = default;
    ColorT(T r_, T g_, T b_) : r(r_), g(g_), b(b_) {}

    ColorT operator+(const ColorT& o) const { return {r + o.r, g + o.g, b + o.b}; }
    ColorT operator*(T s) const { return {r * s, g * s, b * s}; }
    bool operator==(const ColorT& o) const { return r == o.r && g == o.g && b == o.b; }
};

template <typename T>
struct ColorAT {
    T r{};
    T g{};
    T b{};
    T a{1};

    ColorAT() = default;
    ColorAT(T r_, T g_, T b_, T a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const ColorAT& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

using Color = ColorT<float>;
using ColorA = ColorAT<float>;

// Two corners, kept as given: x1 may exceed x2 (nothing normalises them).
template <typename T>
struct RectT {
    T x1{};
    T y1{};
    T x2{};
    T y2{};

    RectT() = default;
    RectT(T x1_, T y1_, T x2_, T y2_) : x1(x1_), y1(y1_), x2(x2_), y2(y2_) {}
    bool operator==(const RectT& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
};

using Rectd = RectT<double>;
using Rectf = RectT<float>;

}  // namespace cinder
