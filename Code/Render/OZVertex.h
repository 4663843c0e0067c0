#pragma once

#include <cstddef>
#include <cstdint>

/// The vertex of sprites, particles and batches: 24 bytes, interleaved. Colour
/// bytes reach the shaders as 0..255 (not normalised).
struct OZVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;

    /// Byte offsets of the texture coordinates and of the colour inside the vertex.
    static constexpr int kTexCoordOffset = 12;
    static constexpr int kColorOffset = 20;
};

static_assert(sizeof(OZVertex) == 24, "OZVertex is the 24-byte interleaved vertex");
static_assert(offsetof(OZVertex, u) == OZVertex::kTexCoordOffset, "texture coordinates at byte 12");
static_assert(offsetof(OZVertex, red) == OZVertex::kColorOffset, "colour at byte 20");
