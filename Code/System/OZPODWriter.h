#pragma once

#include "Code/Core/OZArray.h"

#include <cstdint>

struct OZPODScene;

/// Writes a scene record as a POD file of the subset OZPODReader reads: the
/// version, the counts, textures, materials, meshes (interleaved or as separate
/// arrays) and nodes with their frames. The record is written as it stands, even
/// where it breaks the reader's rules, so that tools and tests can make damaged
/// files too. Any thread.
class OZPODWriter {
public:
    enum class Layout {
        /// One interleaved vertex block; each element block holds its offset.
        Interleaved,
        /// Each element block holds its own tightly packed array.
        SeparateArrays,
    };

    static OZArray<uint8_t> Write(const OZPODScene& scene, Layout layout = Layout::Interleaved);
};
