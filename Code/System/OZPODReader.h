#pragma once

#include "Code/Core/OZString.h"

#include <cstddef>
#include <cstdint>

struct OZPODScene;

/// Our reader of POD scene files (version "AB.POD.2.0", little-endian, floats),
/// standing in for the platform kit's: nodes with their parents, material and
/// first-frame (and animated) position, rotation and scale; meshes with
/// interleaved vertex data (positions, the first texture-coordinate channel, bone
/// indices and weights) and 16-bit triangle lists; materials with their diffuse
/// texture; texture names. Separate vertex arrays are interleaved on reading;
/// cameras, lights and the other blocks are skipped.
///
/// Every tag, length, count, offset, stride and index is checked against the bytes
/// and the lists: a truncated or damaged file, a cycle of parents or an index out
/// of range fails the whole read. Any thread; nothing is shared.
class OZPODReader {
public:
    /// Vertices a mesh may hold: 16-bit indices reach no more.
    static constexpr uint32_t kMaxVertices = 65536;
    /// Nesting of blocks beyond this is refused (the format nests four deep).
    static constexpr int kMaxDepth = 16;

    /// Fills `scene` from the file's bytes. False, with `scene` empty and one log
    /// line naming `name` and the first fault found, when the bytes are not a POD
    /// scene the engine can draw.
    static bool Read(const uint8_t* data, size_t size, const OZString& name, OZPODScene& scene);
};
