/*
 * Checks how image views and stretch views turn an image, a frame and their options into vertices,
 * and what those vertices look like once drawn. The fixture writes its test images and makes a
 * root view; a test adds views to that root, reads positions and texture coordinates from the draw
 * object, and often calls DrawUI and compares single pixels. Pixels must be read after DrawUI,
 * while vertices can be read as soon as the view is laid out. Many expected numbers follow from
 * images that fill just part of a larger texture. Two tests also raise the global resolution
 * scale.
 */
#include "Code/UI/OZImageView.h"

#include "Code/Core/OZNames.h"
#include "Code/Render/OZTexture.h"
#include "Code/UI/OZStretchView.h"
#include "Code/UI/OZUIDrawObject.h"
#include "Code/UI/OZUIVertex.h"
#include "Code/UI/OZViewInfo.h"
#include "tests/UI/OZUITestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using oztest::NearRGB;
using oztest::RGBA8;
using oztest::UIGLTest;

class OZImageViewTest : public UIGLTest {
protected:
    // Frames and probe points are chosen for this surface: the largest frame, (4, 4, 120, 110),
    // ends at x 124 and y 114.
    OZImageViewTest() : UIGLTest(128, 128) {}

    void SetUp() override
    {
        UIGLTest::SetUp();
        // A skip in the base SetUp leaves that function alone, so without this return the set-up
        // would go on in a test that won't run.
        if (IsSkipped()) {
            return;
        }
        // 200 x 100: the left half red, the right half blue.
        std::vector<unsigned char> pixels;
        for (unsigned y = 0; y < 100; ++y) {
            for (unsigned x = 0; x < 200; ++x) {
                const bool left = x < 100;
                pixels.insert(pixels.end(), {static_cast<unsigned char>(left ? 255 : 0), 0,
                                             static_cast<unsigned char>(left ? 0 : 255), 255});
            }
        }
        // 200 x 100 isn't a power of two, so the image lies in a 256 x 128 texture and its far
        // edges are at u = 200 / 256 and v = 100 / 128, both 0.78125. The tests below count on
        // this padding.
        PutPngPixels("Images/Wide.png", 200, 100, pixels);
        PutPng("Images/Green.png", 8, 8, oztest::Rgba(0, 255, 0));
        mpRoot = MakeRoot();
    }
    OZImageView* Add(OZImageView* view)
    {
        mpRoot->AddChild(view);
        return view;
    }
    /// The image quad's rectangle from its vertices.
    static OZRect QuadOf(OZImageView* view)
    {
        // A quad's vertices run top left, bottom left, top right, bottom right, so 0 and 3 are
        // opposite corners. This holds for a view drawn as one quad, not for one with rounded
        // corners, and the view must have a draw object.
        const OZUIVertex* v = view->GetImageDrawObject()->GetVertices();
        return OZRect(v[0].x, v[0].y, v[3].x - v[0].x, v[3].y - v[0].y);
    }
    // The origin is the bottom left vertex because v runs up the image while y runs down the
    // screen. A mirrored image gives a negative width or height.
    static OZRect UVOf(OZImageView* view)
    {
        const OZUIVertex* v = view->GetImageDrawObject()->GetVertices();
        // Vertex 1 holds (u, v), vertex 2 (u + w, v + h).
        return OZRect(v[1].u, v[1].v, v[2].u - v[1].u, v[2].v - v[1].v);
    }

    OZView* mpRoot = nullptr;
};

// The scale is the smaller of 100 / 200 and 100 / 100, so the image is drawn 100 x 50 and centred
// at y = (100 - 50) / 2 = 25. Rows 10 and 80 are therefore background, rows 30 and 70 image.
TEST_F(OZImageViewTest, AspectFitLetterboxesTheImage)
{
    OZImageView* view = Add(new OZImageView(OZRect(0, 0, 100, 100), "Wide"));
    view->SetContentMode(OZView::AspectFit);
    // The same frame is set again after the mode, so that the quad is laid out under the new mode
    // before it is read.
    view->SetFrame(OZRect(0, 0, 100, 100));
    EXPECT_EQ(QuadOf(view), OZRect(0, 25, 100, 50));
    DrawUI(mpRoot);
    EXPECT_TRUE(NearRGB(Pixel(25, 10), RGBA8{0, 0, 0, 0}, 0));
    EXPECT_TRUE(NearRGB(Pixel(25, 30), RGBA8{255, 0, 0, 0}, 0));
    EXPECT_TRUE(NearRGB(Pixel(75, 70), RGBA8{0, 0, 255, 0}, 0));
    EXPECT_TRUE(NearRGB(Pixel(75, 80), RGBA8{0, 0, 0, 0}, 0));
}

TEST_F(OZImageViewTest, ContentModesPlaceAndCropTheImage)
{
    // Filling takes the larger scale, here 1, which leaves the image twice as wide as the frame.
    // The quad stays within the frame and the texture coordinates do the cropping.
    OZImageView* fill = Add(new OZImageView(OZRect(0, 0, 100, 100), "Wide"));
    fill->SetContentMode(OZView::AspectFillMiddleCenter);
    fill->SetFrame(OZRect(0, 0, 100, 100));
    EXPECT_EQ(QuadOf(fill), OZRect(0, 0, 100, 100));
    // The middle half of the image's width: from 50 to 150 of its 200 texels (of 256).
    const OZRect uv = UVOf(fill);
    EXPECT_FLOAT_EQ(uv.x, 50.0f / 256.0f);
    EXPECT_FLOAT_EQ(uv.width, 100.0f / 256.0f);
    // Drawn while this is the root's one child; the view added next covers the same pixels. Pixel
    // 25 shows texel 75, in the red half, and pixel 75 shows texel 125, in the blue half.
    DrawUI(mpRoot);
    EXPECT_TRUE(NearRGB(Pixel(25, 50), RGBA8{255, 0, 0, 0}, 0));
    EXPECT_TRUE(NearRGB(Pixel(75, 50), RGBA8{0, 0, 255, 0}, 0));

    // Center keeps the image at its own size and doesn't crop: x = (100 - 200) / 2 = -50, so the
    // quad sticks out 50 units on either side of the frame.
    OZImageView* center = Add(new OZImageView(OZRect(0, 0, 100, 100), "Wide"));
    center->SetContentMode(OZView::Center);
    center->SetFrame(OZRect(0, 0, 100, 100));
    EXPECT_EQ(QuadOf(center), OZRect(-50, 0, 200, 100));

    OZImageView* fit = Add(new OZImageView(OZRect(10, 10, 100, 100), "Wide"));
    fit->SetContentMode(OZView::AspectFit);
    // Set before the frame, so that the layout can shrink the frame to the fitted image: 100 x 50,
    // moved down by 25 from y = 10 to 35.
    fit->SetUseContentFrame(true);
    fit->SetFrame(OZRect(10, 10, 100, 100));
    // The frame becomes the drawn image.
    EXPECT_EQ(fit->GetFrame(), OZRect(10, 35, 100, 50));
}

TEST_F(OZImageViewTest, TilesRepeatTheImageAndSwitchClampingOff)
{
    OZImageView* tiled = new OZImageView(OZRect(0, 0, 60, 20), "Wide");
    // The first number counts tiles down, the second across. A repeat is measured in whole
    // textures on both axes, hence 3 by 1 and not multiples of 0.78125.
    tiled->SetTiles(1.0f, 3.0f);
    Add(tiled);
    EXPECT_EQ(UVOf(tiled), OZRect(0, 0, 3, 1));
    // Clamping is a field of the texture, not of the view. It goes off just for the axis that
    // repeats.
    EXPECT_FALSE(tiled->GetTexture()->mClampS);
    EXPECT_TRUE(tiled->GetTexture()->mClampT);

    OZImageView* half = new OZImageView(OZRect(0, 0, 60, 20), "Wide");
    // Half a tile needs no repeat, so it is measured on the image's own part of the texture:
    // 0.78125 * 0.5 = 0.390625.
    half->SetTiles(0.5f, 1.0f);
    Add(half);
    EXPECT_FLOAT_EQ(UVOf(half).height, 100.0f / 128.0f * 0.5f);

    OZImageView* flipped = new OZImageView(OZRect(0, 0, 60, 20), "Wide");
    // Mirroring starts at the image's right edge, u = 0.78125, and runs back to 0. Starting from
    // the texture's edge at 1 would bring in the padding.
    flipped->SetFlip(-1.0f, 1.0f);
    Add(flipped);
    const OZRect uv = UVOf(flipped);
    EXPECT_FLOAT_EQ(uv.x, 200.0f / 256.0f);
    EXPECT_FLOAT_EQ(uv.width, -200.0f / 256.0f);
}

TEST_F(OZImageViewTest, ARoundedCornerIsTransparent)
{
    OZImageView* view = new OZImageView(OZRect(10, 10, 80, 80), "Green");
    view->SetCornerRadius(20);
    Add(view);
    const OZUIDrawObject* object = view->GetImageDrawObject();
    ASSERT_NE(object, nullptr);
    // A radius of 20 gives 20 segments per corner. The counts fit a fan: four arcs of 21 points
    // and a centre make 85 vertices, and the 84 rim points make 84 triangles, or 252 indices.
    EXPECT_EQ(object->GetVertexCount(), 4 * 20 + 5);
    EXPECT_EQ(object->GetIndexCount(), 12 * 20 + 12);
    DrawUI(mpRoot);
    // The arc's centre is (30, 30), and the middle of this pixel is about 24.7 units away from it,
    // outside the radius of 20. The opposite corner is probed in the same way.
    EXPECT_TRUE(NearRGB(Pixel(12, 12), RGBA8{0, 0, 0, 0}, 0));
    EXPECT_TRUE(NearRGB(Pixel(87, 87), RGBA8{0, 0, 0, 0}, 0));
    EXPECT_TRUE(NearRGB(Pixel(50, 50), RGBA8{0, 255, 0, 0}, 0));
    // The edges between the corners are filled.
    EXPECT_TRUE(NearRGB(Pixel(50, 11), RGBA8{0, 255, 0, 0}, 0));
    EXPECT_TRUE(NearRGB(Pixel(11, 50), RGBA8{0, 255, 0, 0}, 0));
    // 20 units into the corner the arc has reached the edge.
    EXPECT_TRUE(NearRGB(Pixel(31, 12), RGBA8{0, 255, 0, 0}, 0));

    // At resolution scale 2, twice the segments.
    gPlatformSettings.mResolutionScale = 2.0f;
    // The frame is unchanged, yet setting it must still rebuild the outline at the new scale: 40
    // segments per corner, 165 vertices.
    view->SetFrame(OZRect(10, 10, 80, 80));
    EXPECT_EQ(view->GetImageDrawObject()->GetVertexCount(), 4 * 40 + 5);
}

TEST_F(OZImageViewTest, ATintMultipliesTheImageAndTheEffectiveAlpha)
{
    OZImageView* view = Add(new OZImageView(OZRect(0, 0, 40, 40), "Green"));
    view->SetColor(OZColor(255, 128, 255, 255));
    // The alpha is set on the parent, so the view has to take it over when drawn. Green becomes
    // 128 by the tint and 64 by the blend over black; the vertex alpha is 255 * 0.5 = 127.5, cut
    // to 127.
    mpRoot->SetAlpha(0.5f);
    DrawUI(mpRoot);
    EXPECT_TRUE(NearRGB(Pixel(20, 20), RGBA8{0, 64, 0, 0}, 2));
    EXPECT_EQ(view->GetImageDrawObject()->GetVertices()[0].alpha, 127);
}

TEST_F(OZImageViewTest, ANewImageKeepsTheTintAndTheSameImageChangesNothing)
{
    OZImageView* view = Add(new OZImageView(OZRect(0, 0, 40, 40), "Green"));
    // The colour goes straight to the draw object and not through the view, so the blue of 3 found
    // after the change of image must have been carried over from the old object.
    view->GetImageDrawObject()->SetColor(OZColor(1, 2, 3, 4));
    OZUIDrawObject* before = view->GetImageDrawObject();
    // The same GL name: nothing happens, the object stays.
    OZTexture* same = new OZTexture();
    // A second texture object for the same image: the view has to compare what the two stand for,
    // as the pointers differ.
    same->InitWithName("Green");
    view->SetImage(same);
    EXPECT_EQ(view->GetImageDrawObject(), before);
    // Gives up the test's own reference.
    same->Release();
    view->SetImageName("Wide");
    ASSERT_NE(view->GetImageDrawObject(), nullptr);
    EXPECT_EQ(view->GetImageDrawObject()->GetVertices()[2].blue, 3);
    EXPECT_EQ(view->GetTexture()->GetName(), "Wide");
    // With no image there is no draw object either, so code that reads vertices has to check for
    // null first.
    view->SetImage(nullptr);
    EXPECT_EQ(view->GetImageDrawObject(), nullptr);
}

TEST_F(OZImageViewTest, ImageKeysOfAViewInfo)
{
    // The colour has three numbers, and the missing alpha is taken as 255.
    PutFile("Info/Views/Picture.json", R"({"Picture": {"Class": "OZImageView", "LayoutFrame": [0, 0, 20, 10],
        "Image": "Wide", "ContentMode": "AspectFit", "Color": [10, 20, 30], "CornerRadius": 4,
        "HorizontalFlip": true, "UseContentFrame": true},
        "Blank": {"Class": "OZImageView", "LayoutFrame": [0, 0, 20, 10]}})");
    // These views never join the root, so the test owns them and the smart pointers delete them.
    std::unique_ptr<OZView> picture(mpViewMgr->CreateViewFromInfo(mpViewMgr->FindViewInfo("Picture")));
    OZImageView* image = dynamic_cast<OZImageView*>(picture.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetContentMode(), OZView::AspectFit);
    EXPECT_EQ(image->GetColor(), OZColor(10, 20, 30, 255));
    EXPECT_EQ(image->GetCornerRadius(), 4u);
    EXPECT_EQ(image->GetTexture()->GetName(), "Wide");
    // Without "Image" the texture cache's default image is shown.
    std::unique_ptr<OZView> blank(mpViewMgr->CreateViewFromInfo(mpViewMgr->FindViewInfo("Blank")));
    OZImageView* missing = dynamic_cast<OZImageView*>(blank.get());
    ASSERT_NE(missing, nullptr);
    ASSERT_NE(missing->GetTexture(), nullptr);
    EXPECT_EQ(missing->GetTexture()->GetName(), "missing");
}

// Reuses the image fixture's surface, root view and "Wide" image under a suite name of its own.
class OZStretchViewTest : public OZImageViewTest {};

// The caps keep their size in pixels and the middle takes up the rest: with caps of 6 and 8, a 100
// x 60 frame leaves 88 x 44 for it and a 40 x 90 frame leaves 28 x 74.
TEST_F(OZStretchViewTest, NineQuadsKeepTheirBordersAtAnySize)
{
    // 32 x 32: a 6-texel red border left and right, 8 texels green top and bottom, blue inside.
    std::vector<unsigned char> pixels;
    for (unsigned y = 0; y < 32; ++y) {
        for (unsigned x = 0; x < 32; ++x) {
            // The side test wins over the cap test below, so the corners are red and green appears
            // only between them.
            const bool side = x < 6 || x >= 26;
            const bool cap = y < 8 || y >= 24;
            pixels.insert(pixels.end(), {static_cast<unsigned char>(side ? 255 : 0),
                                         static_cast<unsigned char>(!side && cap ? 255 : 0),
                                         static_cast<unsigned char>(!side && !cap ? 255 : 0), 255});
        }
    }
    PutPngPixels("Images/Frame.png", 32, 32, pixels);
    for (const OZRect& frame : {OZRect(10, 10, 100, 60), OZRect(20, 20, 40, 90)}) {
        SCOPED_TRACE(frame.width);
        OZStretchView* view = new OZStretchView(frame, "Frame", OZVector2(6, 8), OZVector2());
        mpRoot->AddChild(view);
        ASSERT_EQ(view->GetImageDrawObject()->GetVertexCount(), 36);
        // Column by column, top row first: quad 0 is the top left corner.
        const OZUIVertex* v = view->GetImageDrawObject()->GetVertices();
        // For the frame at (10, 10) the corner quad runs to x = 16 and y = 18, exactly one cap
        // each way.
        EXPECT_EQ(v[0].x, frame.x);
        EXPECT_EQ(v[1].y, frame.y + 8);
        EXPECT_EQ(v[2].x, frame.x + 6);
        DrawUI(mpRoot);
        const int x = static_cast<int>(frame.x);
        const int y = static_cast<int>(frame.y);
        const int w = static_cast<int>(frame.width);
        const int h = static_cast<int>(frame.height);
        EXPECT_TRUE(NearRGB(Pixel(x + 2, y + h / 2), RGBA8{255, 0, 0, 0}, 0));
        EXPECT_TRUE(NearRGB(Pixel(x + w - 3, y + h / 2), RGBA8{255, 0, 0, 0}, 0));
        EXPECT_TRUE(NearRGB(Pixel(x + w / 2, y + 3), RGBA8{0, 255, 0, 0}, 0));
        EXPECT_TRUE(NearRGB(Pixel(x + w / 2, y + h - 4), RGBA8{0, 255, 0, 0}, 0));
        EXPECT_TRUE(NearRGB(Pixel(x + w / 2, y + h / 2), RGBA8{0, 0, 255, 0}, 0));
        // Just inside the 6-pixel side column, and past the filtering at its edge.
        EXPECT_TRUE(NearRGB(Pixel(x + 5, y + h / 2), RGBA8{255, 0, 0, 0}, 0));
        // The middle's 20 texels cover 88 pixels in the wide frame, 4.4 each, so red can blend in
        // for about half a texel, 2.2 pixels, past the column.
        EXPECT_TRUE(NearRGB(Pixel(x + 12, y + h / 2), RGBA8{0, 0, 255, 0}, 0));
        // Taken out before the next frame is tried, so that each view is drawn alone.
        view->RemoveFromParent();
        delete view;
    }
}

// Images whose sides are not powers of two lie in the corner of a larger
// texture: the right and top caps start a cap's width in from the image's own
// edges, not from the texture's, so no border texel shows in the middle.
TEST_F(OZStretchViewTest, CapsOfAPaddedImageStartAtTheImagesOwnEdges)
{
    const struct {
        unsigned side; // the image is side x side, in a texture of textureSide
        unsigned textureSide;
        float capX, capY;
        OZRect frame;
    } cases[] = {
        {24, 32, 6, 8, OZRect(10, 10, 100, 80)},
        {96, 128, 32, 32, OZRect(4, 4, 120, 110)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        // Red side columns capX texels wide, green top and bottom rows capY high, blue inside.
        std::vector<unsigned char> pixels;
        for (unsigned y = 0; y < c.side; ++y) {
            for (unsigned x = 0; x < c.side; ++x) {
                const bool side = x < c.capX || x >= c.side - c.capX;
                const bool cap = y < c.capY || y >= c.side - c.capY;
                pixels.insert(pixels.end(), {static_cast<unsigned char>(side ? 255 : 0),
                                             static_cast<unsigned char>(!side && cap ? 255 : 0),
                                             static_cast<unsigned char>(!side && !cap ? 255 : 0), 255});
            }
        }
        const std::string name = "Padded" + std::to_string(c.side);
        PutPngPixels("Images/" + name + ".png", c.side, c.side, pixels);
        OZStretchView* view = new OZStretchView(c.frame, name, OZVector2(c.capX, c.capY), OZVector2());
        mpRoot->AddChild(view);
        // Makes sure that the image really is padded; in a texture of its own size both ways of
        // placing the caps would give the same coordinates.
        ASSERT_EQ(view->GetTexture()->GetWidth(), c.textureSide);
        ASSERT_EQ(view->GetImageDrawObject()->GetVertexCount(), 36);
        const OZUIVertex* v = view->GetImageDrawObject()->GetVertices();
        const float texture = static_cast<float>(c.textureSide);
        // Quad 6 is the right column's top; its left edge is where the right cap starts.
        EXPECT_FLOAT_EQ(v[4 * 6].u, (c.side - c.capX) / texture);
        // Quad 0's bottom edge is where the top cap ends (v runs up the image).
        EXPECT_FLOAT_EQ(v[1].v, (c.side - c.capY) / texture);
        // Quad 8 is the bottom right corner and vertex 3 its lower right point. The image's bottom
        // edge lies at the texture's origin, so the padding is above and to the right. In the
        // first case the right cap starts at (24 - 6) / 32 = 0.5625; measured from the texture's
        // edge it would be 0.8125.
        EXPECT_FLOAT_EQ(v[4 * 8 + 3].v, 0.0f);

        DrawUI(mpRoot);
        const int x = static_cast<int>(c.frame.x);
        const int y = static_cast<int>(c.frame.y);
        const int w = static_cast<int>(c.frame.width);
        const int h = static_cast<int>(c.frame.height);
        const int ax = static_cast<int>(c.capX);
        const int ay = static_cast<int>(c.capY);
        const RGBA8 red{255, 0, 0, 0};
        const RGBA8 green{0, 255, 0, 0};
        const RGBA8 blue{0, 0, 255, 0};
        EXPECT_TRUE(NearRGB(Pixel(x + ax / 2, y + h / 2), red, 2)) << "left cap";
        // The extra 1 turns the frame's end into its last pixel, which makes this the mirror image
        // of the left probe.
        EXPECT_TRUE(NearRGB(Pixel(x + w - ax / 2 - 1, y + h / 2), red, 2)) << "right cap";
        EXPECT_TRUE(NearRGB(Pixel(x + w / 2, y + ay / 2), green, 2)) << "top cap";
        EXPECT_TRUE(NearRGB(Pixel(x + w / 2, y + h - ay / 2 - 1), green, 2)) << "bottom cap";
        // The middle up to a few pixels from each cap holds no border colour.
        EXPECT_TRUE(NearRGB(Pixel(x + ax + 8, y + h / 2), blue, 2)) << "middle by the left cap";
        // With the first case's frame the probes are at x = 24 and 95, each 8.5 pixels inside the
        // middle. A texel there is about 7.3 pixels wide and 8 high, so blending at the edge ends
        // after 4 pixels at most.
        EXPECT_TRUE(NearRGB(Pixel(x + w - ax - 9, y + h / 2), blue, 2)) << "middle by the right cap";
        EXPECT_TRUE(NearRGB(Pixel(x + w / 2, y + ay + 8), blue, 2)) << "middle below the top cap";
        EXPECT_TRUE(NearRGB(Pixel(x + w / 2, y + h - ay - 9), blue, 2)) << "middle above the bottom cap";
        view->RemoveFromParent();
        delete view;
    }
}

// A zero cap size drops the grid of nine and leaves a single quad. It ends at 5 + 50 = 55 and 5 +
// 30 = 35, and u stops at the image's edge, not the texture's.
TEST_F(OZStretchViewTest, WithoutCapsOneQuadCoversTheFrameWithTheWholeImage)
{
    OZStretchView* view = new OZStretchView(OZRect(5, 5, 50, 30), "Wide", OZVector2(), OZVector2());
    mpRoot->AddChild(view);
    ASSERT_EQ(view->GetImageDrawObject()->GetVertexCount(), 4);
    const OZUIVertex* v = view->GetImageDrawObject()->GetVertices();
    EXPECT_EQ(v[0].x, 5.0f);
    EXPECT_EQ(v[3].x, 55.0f);
    EXPECT_EQ(v[3].y, 35.0f);
    EXPECT_FLOAT_EQ(v[3].u, 200.0f / 256.0f);
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    // Caps are given at resolution scale 1.
    gPlatformSettings.mResolutionScale = 2.0f;
    // The scale must be set before construction, because cap size and outset are checked straight
    // afterwards: (6, 8) becomes (12, 16) and (1, 1) becomes (2, 2).
    OZStretchView scaled(OZRect::Unit, "Wide", OZVector2(6, 8), OZVector2(1, 1));
    EXPECT_EQ(scaled.GetCapSize(), OZVector2(12, 16));
    EXPECT_EQ(scaled.GetOutset(), OZVector2(2, 2));
}

} // namespace
