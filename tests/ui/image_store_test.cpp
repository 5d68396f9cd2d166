// Pictures of topics: reading them through gdk-pixbuf, the store's
// textures, levels and budget, and the painter drawing them.
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "imgui.h"
#include "support/headless.h"
#include "ui/image.h"
#include "ui/image_store.h"
#include "ui/painter.h"

namespace {

// A w × h picture, red on the left half and blue on the right, as a PNG file's bytes.
std::string png_bytes(int w, int h) {
    // Every pixel starts as opaque blue; the loop then swaps red for blue in the left half and
    // leaves green and alpha alone. With an odd width, w / 2 rounds down and the middle column
    // stays blue.
    ui::Image img = ui::Image::filled(w, h, 0, 0, 255, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) {
            std::uint8_t* p = img.at(x, y);
            p[0] = 255;
            p[2] = 0;
        }
    const auto bytes = ui::encode_png(img);
    return {reinterpret_cast<const char*>(bytes->data()), bytes->size()};
}

// The same picture in another format gdk-pixbuf writes ("jpeg", "bmp", …).
std::string saved_as(const std::string& png, const char* type) {
    // A limit of 0 decodes at the file's own size.
    auto decoded = ui::decode_image(png, 0);
    const ui::Image& img = decoded->image;
    // The pixbuf borrows the pixels instead of copying them, and the null destroy function means
    // it does not free them either. So decoded has to outlive the pixbuf. Rows are tightly packed
    // at four bytes a pixel.
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_data(img.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, img.width, img.height, img.width * 4, nullptr, nullptr);
    gchar* buffer = nullptr;
    gsize size = 0;
    const bool ok = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, nullptr, nullptr);
    g_object_unref(pixbuf);
    // The bytes are copied out before g_free releases the buffer gdk-pixbuf allocated. If saving
    // fails the result is an empty string, which then fails the caller's decoding checks.
    std::string out = ok ? std::string(buffer, size) : std::string();
    g_free(buffer);
    return out;
}

// A two-frame GIF: 2 × 1, the first frame green.
const unsigned char GIF[] = {'G',  'I', 'F',  '8', '9', 'a', 2, 0,    1, 0, 0x80, 0, 0, 0, 0xFF, 0,    0xFF, 0,   0, 0x21,
                             0xF9, 4,   0,    10,  0,   0,   0, 0x2C, 0, 0, 0,    0, 2, 0, 1,    0,    0,    2,   2, 0x44,
                             0x01, 0,   0x2C, 0,   0,   0,   0, 2,    0, 1, 0,    0, 2, 2, 0x4C, 0x01, 0,    0x3B};

TEST(ImageDecode, ReadsTheCommonFormatsAndTheirSizes) {
    const std::string png = png_bytes(64, 32);
    struct Case {
        const char* what;
        std::string bytes;
        int width, height;
        const char* media_type;
    };
    // The checks after the loop pick the GIF by its place, cases[2], so new cases belong at the
    // end.
    std::vector<Case> cases{
        {"png", png, 64, 32, "image/png"},
        {"jpeg", saved_as(png, "jpeg"), 64, 32, "image/jpeg"},
        {"gif, first frame", std::string(reinterpret_cast<const char*>(GIF), sizeof GIF), 2, 1, "image/gif"},
        {"svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20"><rect width="30" height="20" fill="red"/></svg>)", 30, 20,
         "image/svg+xml"}};
    for (const Case& c : cases) {
        const auto facts = ui::probe_image(c.bytes);
        ASSERT_TRUE(facts) << c.what << ": " << facts.error();
        EXPECT_EQ(facts->width, c.width) << c.what;
        EXPECT_EQ(facts->height, c.height) << c.what;
        EXPECT_EQ(facts->media_type, c.media_type) << c.what;
        const auto full = ui::decode_image(c.bytes, 0);
        ASSERT_TRUE(full) << c.what;
        EXPECT_EQ(full->image.width, c.width) << c.what;
    }
    const auto gif = ui::decode_image(cases[2].bytes, 0);
    EXPECT_EQ(gif->image.at(0, 0)[1], 255) << "the first frame's green";
    EXPECT_EQ(gif->image.at(0, 0)[0], 0);
}

TEST(ImageDecode, ScalesDownWhileDecodingAndKeepsTheAspect) {
    const std::string png = png_bytes(400, 100);
    for (const std::string& bytes : {png, saved_as(png, "jpeg")}) {
        // A width of 400 against a limit of 100 gives a factor of 1/4, so the 100 rows become 25.
        const auto small = ui::decode_image(bytes, 100);
        ASSERT_TRUE(small);
        EXPECT_EQ(small->image.width, 100);
        EXPECT_EQ(small->image.height, 25);
        EXPECT_EQ(small->facts.width, 400) << "the file's own size is still known";
        // In the scaled picture the red ends at x = 50, so this point is well clear of the blended
        // edge. Bounds instead of exact values leave room for JPEG loss.
        const std::uint8_t* left = small->image.at(10, 12);
        EXPECT_GT(left[0], 200);
        EXPECT_LT(left[2], 60);
    }
    EXPECT_EQ(ui::decode_image(png_bytes(20, 10), 100)->image.width, 20) << "never enlarged";
}

TEST(ImageDecode, WhatNoLoaderReadsFailsWithAReason) {
    // Nothing at all, plain text, a PNG cut off shortly after its header, and an SVG claiming
    // 100000 × 100000 pixels.
    for (const std::string& bad : {std::string(), std::string("kein Bild"), png_bytes(8, 8).substr(0, 40),
                                   std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="100000"/>)")}) {
        // Probing alone may succeed, for example when just the header is intact, so only both
        // together count as a failure here. Decoding must refuse each input by itself, as checked
        // next.
        EXPECT_FALSE(ui::probe_image(bad) && ui::decode_image(bad, 64)) << bad.size();
        const auto decoded = ui::decode_image(bad, 64);
        ASSERT_FALSE(decoded);
        EXPECT_TRUE(decoded.error().starts_with("Das Bild")) << decoded.error();
    }
}

// Letter case does not matter, but there must be a dot with something after it: a bare "png" and a
// trailing dot are both refused.
TEST(ImageDecode, KnowsThePictureExtensions) {
    for (const char* name : {"a.png", "B.JPG", "c.jpeg", "d.gif", "e.svg"}) EXPECT_TRUE(ui::has_image_extension(name)) << name;
    for (const char* name : {"a.mindmap", "b.xmind", "png", "c."}) EXPECT_FALSE(ui::has_image_extension(name)) << name;
}

TEST(ImageStore, ShowsSmallPicturesFlatAndLargerOnesAsTexturesOfAFittingSize) {
    support::Headless h({200, 200});
    h.install_default_fonts();
    ui::ImageStore store;
    store.provide("a", std::make_shared<const std::string>(png_bytes(1000, 500)));
    store.provide("kaputt", std::make_shared<const std::string>("kein Bild"));
    h.frame([&](ui::Frame& f) {
        ui::begin_gui(f);
        store.begin_frame();
        const ui::ImageLook tiny = store.look("a", {12.0f, 6.0f});
        EXPECT_EQ(tiny.kind, ui::ImageLook::Kind::Flat);
        EXPECT_EQ(store.texture_bytes(), 0u) << "nothing decoded for a picture a few pixels large";
        const ui::ImageLook shown = store.look("a", {200.0f, 100.0f});
        ASSERT_EQ(shown.kind, ui::ImageLook::Kind::Texture);
        EXPECT_EQ(shown.texture->Width, 256) << "the next size at or above what is shown";
        // A width of 150 is still above 128, half of 256, so the same texture is handed out again
        // and the pointers match.
        EXPECT_EQ(store.look("a", {150.0f, 75.0f}).texture, shown.texture) << "one texture serves sizes up to twice smaller";
        // "kaputt" has bytes that do not decode, "fehlt" was never provided. Both give the same
        // kind; the texts from problem() below tell them apart.
        EXPECT_EQ(store.look("kaputt", {100.0f, 50.0f}).kind, ui::ImageLook::Kind::Broken);
        EXPECT_EQ(store.look("fehlt", {100.0f, 50.0f}).kind, ui::ImageLook::Kind::Broken);
        // The same small size as in the first look, but by now the picture has been decoded. Half
        // red and half blue average to about 127 in each channel, so a bound of 100 leaves some
        // room.
        const ui::ImageLook flat = store.look("a", {12.0f, 6.0f});
        EXPECT_GT(flat.flat.r, 100) << "once decoded, the mean colour (red and blue)";
        EXPECT_GT(flat.flat.b, 100);
    });
    EXPECT_NE(store.problem("kaputt"), "");
    EXPECT_EQ(store.problem("fehlt"), "Das Bild fehlt in der Datei.");
    EXPECT_EQ(store.problem("a"), "");
    EXPECT_EQ(store.bytes("kaputt")->size(), 9u) << "the bytes of a broken picture stay";
}

TEST(ImageStore, TexturesStayWithinTheBudgetTheOldestGoingFirst) {
    support::Headless h({200, 200});
    h.install_default_fonts();
    ui::ImageStore store;
    // That is 3 × 131072 = 393216 bytes, while all eight pictures at this size would need 1048576,
    // so textures have to be given up along the way.
    store.budget_bytes = std::size_t{3} * 256 * 128 * 4;  // three textures of 256 × 128
    // A practically endless time share: no decoding is put off, and each look below must return a
    // texture at once.
    store.decode_ms = 1e9;
    for (int i = 0; i < 8; ++i) store.provide(std::to_string(i), std::make_shared<const std::string>(png_bytes(512, 256)));
    for (int i = 0; i < 8; ++i) {
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            store.begin_frame();
            EXPECT_EQ(store.look(std::to_string(i), {200.0f, 100.0f}).kind, ui::ImageLook::Kind::Texture);
        });
        // A texture given up in this frame still counts until it is freed, so one more than the
        // budget is allowed for: at most 524288 bytes.
        EXPECT_LE(store.texture_bytes(), store.budget_bytes + std::size_t{256} * 128 * 4) << i;
    }
    // The renderer lets go of given-up textures; the store frees them a frame later.
    for (int i = 0; i < 3; ++i)
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            // Nothing is looked up in these frames, so no new texture is added while the old ones
            // are being freed.
            store.begin_frame();
        });
    EXPECT_LE(store.texture_bytes(), store.budget_bytes);
}

TEST(ImageStore, DecodingBeyondAFramesShareWaitsForTheNextFrame) {
    support::Headless h({200, 200});
    h.install_default_fonts();
    ui::ImageStore store;
    // Even with no time to spend, the first look must still decode, or a store with a small share
    // would never get anywhere.
    store.decode_ms = 0.0;  // one picture a frame
    for (int i = 0; i < 3; ++i) store.provide(std::to_string(i), std::make_shared<const std::string>(png_bytes(64, 64)));
    int textures = 0;
    h.frame([&](ui::Frame& f) {
        ui::begin_gui(f);
        store.begin_frame();
        for (int i = 0; i < 3; ++i) textures += store.look(std::to_string(i), {64.0f, 64.0f}).kind == ui::ImageLook::Kind::Texture;
        EXPECT_TRUE(store.busy()) << "the frame asks for another";
    });
    EXPECT_EQ(textures, 1);
}

TEST(ImageStore, ThePainterDrawsThePictureOrAPlaceholder) {
    support::Headless h({200, 120});
    h.install_default_fonts();
    ui::ImageStore store;
    store.provide("a", std::make_shared<const std::string>(png_bytes(80, 40)));
    ui::PaintLog log;
    auto draw = [&](ui::Frame& f) {
        ui::begin_gui(f);
        store.begin_frame();
        // The log is emptied in each frame, so the checks below see the entries of the second
        // frame alone.
        log.clear();
        ui::Painter p(ImGui::GetForegroundDrawList(), {{0, 0}, {200, 120}}, &log);
        p.set_images(&store);
        p.image({{10, 10}, {90, 50}}, "a");
        p.image({{110, 10}, {190, 50}}, "fehlt");
    };
    h.frame(draw);
    h.frame(draw);
    const ui::Image img = h.render(base::Rgba::rgb(255, 255, 255));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].kind, ui::PaintKind::Image);
    EXPECT_EQ(log[0].text, "a");
    // The 80 × 40 picture fills an 80 × 40 rectangle from x = 10, so the colours meet at x = 50.
    // The points at 25 and 75 lie well inside either half.
    EXPECT_GT(img.at(25, 30)[0], 200) << "the left half red";
    EXPECT_LT(img.at(25, 30)[2], 60);
    EXPECT_GT(img.at(75, 30)[2], 200) << "the right half blue";
    // The point lies inside the second rectangle, x 110 to 190. Equal red and blue mean grey, and
    // a value below 250 sets it apart from the white background.
    const std::uint8_t* placeholder = img.at(125, 20);
    EXPECT_EQ(placeholder[0], placeholder[2]) << "a grey placeholder where the picture is missing";
    EXPECT_LT(placeholder[0], 250);
}

}  // namespace
