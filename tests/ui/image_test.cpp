// PNG encode and decode, resize, compositing and cropping.
#include <gtest/gtest.h>

#include "support/headless.h"
#include "ui/image.h"

namespace {

// Red follows x and green follows y with different factors, so swapped axes or channels change the
// picture. Alpha is 128 in every third column, which makes the round trip cover translucent pixels
// too.
ui::Image checker(int w, int h) {
    ui::Image img = ui::Image::filled(w, h, 0, 0, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 13);
            p[2] = static_cast<std::uint8_t>((x + y) % 2 ? 255 : 0);
            p[3] = static_cast<std::uint8_t>(x % 3 == 0 ? 128 : 255);
        }
    return img;
}

TEST(Image, PngRoundTripIsLossless) {
    const ui::Image img = checker(17, 9);
    auto bytes = ui::encode_png(img);
    ASSERT_TRUE(bytes);
    auto back = ui::decode_png(*bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, img);

    support::TempDir dir;
    const std::string path = (dir.path / "x.png").string();
    ASSERT_TRUE(ui::write_png(img, path));
    auto read = ui::read_png(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, img);
    // The temporary name beside the target must be gone after a successful write.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp~"));
}

TEST(Image, BadInputGivesErrorsNotCrashes) {
    // Starts like the PNG signature but goes wrong after four bytes, and is shorter than the eight
    // the signature needs.
    const std::vector<std::uint8_t> garbage = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(ui::decode_png(garbage));
    EXPECT_FALSE(ui::decode_png({}));
    auto bytes = ui::encode_png(checker(4, 4));
    ASSERT_TRUE(bytes);
    bytes->resize(bytes->size() / 2);  // truncated file
    EXPECT_FALSE(ui::decode_png(*bytes));

    ui::Image short_buffer = checker(4, 4);
    // A 4 x 4 image needs 64 bytes; with 10 left, the size no longer fits the buffer.
    short_buffer.rgba.resize(10);
    auto err = ui::encode_png(short_buffer);
    ASSERT_FALSE(err);
    EXPECT_EQ(err.error(), "Bildgröße ungültig");
    EXPECT_FALSE(ui::write_png(checker(2, 2), "/nonexistent-folder/x.png"));
}

TEST(Image, LanczosKeepsFlatColoursAndSizes) {
    const ui::Image flat = ui::Image::filled(64, 40, 96, 165, 250, 255);
    const ui::Image small = ui::resize_lanczos3(flat, 52, 32);
    ASSERT_EQ(small.width, 52);
    ASSERT_EQ(small.height, 32);
    // Steps by whole RGBA pixels. Colours may be off by one from rounding, but opaque must stay
    // exactly opaque.
    for (std::size_t i = 0; i < small.rgba.size(); i += 4) {
        ASSERT_NEAR(small.rgba[i], 96, 1);
        ASSERT_NEAR(small.rgba[i + 1], 165, 1);
        ASSERT_NEAR(small.rgba[i + 2], 250, 1);
        ASSERT_EQ(small.rgba[i + 3], 255);
    }
    const ui::Image same = checker(8, 8);
    EXPECT_EQ(ui::resize_lanczos3(same, 8, 8), same);
    // Transparent surroundings must not darken the edge of an opaque shape.
    ui::Image spot = ui::Image::filled(32, 32, 0, 0, 0, 0);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x) {
            std::uint8_t* p = spot.at(x, y);
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    const ui::Image half = ui::resize_lanczos3(spot, 16, 16);
    // The square from 8 to 24 halves to 4 to 12, so x from 3 to 12 takes in one pixel beyond each
    // side, and row 8 cuts through its middle.
    for (int x = 3; x < 13; ++x) {
        const std::uint8_t* p = half.at(x, 8);
        // Nearly transparent pixels are left out, since their colour hardly shows.
        if (p[3] > 20) {
            EXPECT_GE(p[0], 250) << "x=" << x;
        }
    }
}

TEST(Image, OverCompositingAndCropping) {
    ui::Image dst = ui::Image::filled(4, 4, 0, 0, 255, 255);
    const ui::Image src = ui::Image::filled(2, 2, 255, 0, 0, 128);
    ui::draw_over(dst, src, 3, -1);  // mostly outside: only (3, 0) is covered
    // Alpha 128 over opaque blue gives red 255 * 128 / 255 = 128 and leaves blue 255 * 127 / 255 =
    // 127.
    EXPECT_NEAR(dst.at(3, 0)[0], 128, 1);
    EXPECT_NEAR(dst.at(3, 0)[2], 127, 1);
    EXPECT_EQ(dst.at(3, 0)[3], 255);
    EXPECT_EQ(dst.at(2, 0)[0], 0);

    ui::Image clear = ui::Image::filled(2, 2, 0, 0, 0, 0);
    ui::draw_over(clear, src, 0, 0);
    EXPECT_EQ(clear.at(0, 0)[0], 255);  // colour stays pure over transparency
    EXPECT_EQ(clear.at(0, 0)[3], 128);

    // Columns 8 to 12 are cut to 8 and 9, rows -2 to 2 to 0 to 2, hence 2 x 3. The result's origin
    // is source pixel (8, 0).
    const ui::Image c = ui::crop(checker(10, 10), 8, -2, 5, 5);
    EXPECT_EQ(c.width, 2);
    EXPECT_EQ(c.height, 3);
    EXPECT_EQ(c.at(0, 0)[0], checker(10, 10).at(8, 0)[0]);
}

}  // namespace
