#pragma once

class OZTexture;

/// The texture of the coins a level scene draws as bare sprites: one per level
/// scene, owned by it, which hands the texture to every coin sprite. (Only the
/// texture is used: the class needs nothing of a render target.) Main thread.
class OZCoinTexture {
public:
    /// The texture cache's name of the coins' image.
    static const char* const kTextureName;

    /// A new texture of "Pickups/Coin" (one reference, this object's).
    OZCoinTexture();
    /// Releases the texture at once (not through the deferred release list).
    ~OZCoinTexture();
    OZCoinTexture(const OZCoinTexture&) = delete;
    OZCoinTexture& operator=(const OZCoinTexture&) = delete;

    /// The coins' texture, while this object lives; retain it to keep it longer.
    OZTexture* GetTexture() const { return mpCoinTexture; }

private:
    OZTexture* mpCoinTexture;
};
