/*
 * Creates the texture, gives it its image name and drops the reference on destruction.
 */
#include "Game/Core/OZCoinTexture.h"

#include "Code/Render/OZTexture.h"

const char* const OZCoinTexture::kTextureName = "Pickups/Coin";

OZCoinTexture::OZCoinTexture() : mpCoinTexture(new OZTexture())
{
    mpCoinTexture->InitWithName(kTextureName);
}

OZCoinTexture::~OZCoinTexture()
{
    mpCoinTexture->Release();
}
