// A two-dimensional affine map, for carrying positions, scales and rotations down the node tree
// while drawing.
#pragma once

#include <cmath>
#include <numbers>

namespace Tessel::Platform::Frontend {

struct Affine {
    // x' = a x + c y + tx, y' = b x + d y + ty
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static Affine Translation(float x, float y) { return {1.0f, 0.0f, 0.0f, 1.0f, x, y}; }
    // Scales along the axes, then turns counter-clockwise by `degrees`.
    static Affine ScaleRotate(float scaleX, float scaleY, float degrees) {
        const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
        const auto cosine = static_cast<float>(std::cos(radians));
        const auto sine = static_cast<float>(std::sin(radians));
        return {cosine * scaleX, sine * scaleX, -sine * scaleY, cosine * scaleY, 0.0f, 0.0f};
    }

    // This map applied after `inner`.
    Affine operator*(const Affine& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    void Map(float x, float y, float& outX, float& outY) const {
        outX = a * x + c * y + tx;
        outY = b * x + d * y + ty;
    }
    float ScaleX() const { return std::hypot(a, b); }
    float ScaleY() const { return std::hypot(c, d); }
    // Counter-clockwise turn of the x axis, in degrees.
    float Rotation() const {
        return static_cast<float>(std::atan2(b, a) * 180.0 / std::numbers::pi);
    }
};

} // namespace Tessel::Platform::Frontend
