#pragma once

#include <cstddef>
#include <cstdint>

/// The vertex of the UI's batches: 24 bytes laid out as the sprite vertex. x and
/// y are pixels of the UI camera (y down); z is the draw object's local depth (a
/// label writes its view's draw order index); the colour carries the view's
/// effective alpha, multiplied in by the view.
struct OZUIVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;

    static constexpr int kTexCoordOffset = 12;
    static constexpr int kColorOffset = 20;
};

static_assert(sizeof(OZUIVertex) == 24, "OZUIVertex is the 24-byte interleaved vertex");
static_assert(offsetof(OZUIVertex, u) == OZUIVertex::kTexCoordOffset, "texture coordinates at byte 12");
static_assert(offsetof(OZUIVertex, red) == OZUIVertex::kColorOffset, "colour at byte 20");
