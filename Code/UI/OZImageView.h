#pragma once

#include "Code/Core/OZColor.h"
#include "Code/UI/OZView.h"

class OZMaterial;
class OZTexture;
class OZUIDrawState;

/// A view that draws one texture in its frame as one UI quad, or as a rounded
/// rectangle, tinted by a colour, with six content modes (ViewContentMode),
/// tiling, mirroring and an option to shrink the frame to the drawn image. The
/// parts of image buttons, icon labels and background layers. Main thread only.
class OZImageView : public OZView {
public:
    /// Segments per corner of a rounded rectangle at resolution scale 1.
    static constexpr int kCornerSegments = 20;

    /// No texture, the unit frame: the view factory's default.
    OZImageView();
    /// The texture of the name through the texture cache (its default image for a
    /// name no file supplies).
    OZImageView(const OZRect& frame, const OZString& imageName);
    /// Holds a reference to the texture; none for null.
    OZImageView(const OZRect& frame, OZTexture* texture);
    /// The view's copy holding its own reference to the texture, a material of its
    /// own when the source has one, and no image draw object.
    OZImageView(const OZImageView& other);
    /// Deletes the image draw object; releases the texture and the material.
    ~OZImageView() override;

    /// The view's keys, then "Image" (a texture by name, the empty name when
    /// missing), "ContentMode", "Color", "CornerRadius", "XTile" and "YTile" (1 when
    /// missing), "HorizontalFlip", "VerticalFlip" and "UseContentFrame" (each only
    /// switches its option on).
    void ApplyInfo(OZViewInfo* info) override;
    /// The background, then the image quad (nothing more without a texture).
    void CreateDrawObjects() override;
    void DestroyDrawObjects() override;
    /// The background, then the image tinted with mColor, its alpha times `alpha`.
    void ApplyDrawAlpha(float alpha) override;

    /// Nothing when both textures exist with the same GL name. Otherwise holds the
    /// new one (given to the material when there is one) and, while attached,
    /// rebuilds the image keeping its tint, or deletes it for no texture.
    void SetImage(OZTexture* texture);
    /// A texture of the name through SetImage.
    void SetImageName(const OZString& name);
    void SetColor(const OZColor& color);
    const OZColor& GetColor() const { return mColor; }
    /// -1 mirrors an axis, 1 leaves it; from the next build.
    void SetFlip(float horizontal, float vertical);
    /// Corner radius in pixels (0: a plain quad); from the next build.
    void SetCornerRadius(unsigned int radius) { mCornerRadius = radius; }
    unsigned int GetCornerRadius() const { return mCornerRadius; }
    void SetTiles(float xTile, float yTile);
    void SetUseContentFrame(bool use) { mUseContentFrame = use; }
    /// The view draws through a material of its own made from its texture.
    void AcquireDrawState();

    /// Reads the image keys of an info other than "Image" (for views that forward them).
    void ApplyImageKeys(const OZViewInfo* info);

    OZTexture* GetTexture() const { return mpTexture; }
    OZMaterial* GetMaterial() const { return mpMaterial; }
    OZUIDrawObject* GetImageDrawObject() const { return mpImageDrawObject; }

    /// The quad's rectangle and UV rectangle of a content mode for an image of
    /// `imageSize` texels with the UV rectangle `uv`, in a view of `viewSize`;
    /// `offset` receives the quad's position inside the view.
    static void PlaceImage(int contentMode, const OZSize& imageSize, const OZSize& viewSize, OZRect& uv,
                           OZSize& quadSize, OZVector2& offset);

protected:
    /// A new UI draw state of the view's texture or material at the content depth.
    OZUIDrawState* MakeDrawState();
    /// The rounded rectangle of radius mCornerRadius over the rectangle.
    void CreateRoundedDrawObject(const OZRect& rect);

    OZTexture* mpTexture = nullptr;
    OZMaterial* mpMaterial = nullptr;
    OZUIDrawObject* mpImageDrawObject = nullptr;
    OZColor mColor{255, 255, 255, 255};
    unsigned int mCornerRadius = 0;
    float mXTile = 1.0f;
    float mYTile = 1.0f;
    float mHorizontalFlip = 1.0f;
    float mVerticalFlip = 1.0f;
    bool mUseContentFrame = false;
};

template <> struct OZParentClassOf<OZImageView> {
    using Type = OZView;
};
