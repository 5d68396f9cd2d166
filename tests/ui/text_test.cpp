// Text layout: wrapping, line feeds, alignment, invisible characters, real
// faces and fallbacks, painting at a zoom, and the galley cache.
#include <gtest/gtest.h>

#include <cstdint>

#include "imgui.h"
#include "support/headless.h"
#include "ui/painter.h"
#include "ui/text.h"
#include "ui/text_field.h"

namespace {

struct TextLayout : ::testing::Test {
    support::Headless h;
    void SetUp() override { h.install_default_fonts(); }
    template <class F>
    void in_frame(F&& f) {
        h.frame([&](ui::Frame&) { f(); });
    }
    ui::TextJob job(std::string text, float wrap = INFINITY) {
        ui::TextJob j;
        j.text = std::move(text);
        j.size = 20.0f;
        j.wrap_width = wrap;
        return j;
    }
    // The characters a row shows: from its first glyph's cluster to the next row's.
    static std::string row_text(const ui::Galley& g, std::size_t r) {
        if (g.rows[r].count == 0) return {};
        const std::size_t from = g.glyphs[g.rows[r].first].cluster;
        std::size_t to = g.job.text.size();
        for (std::size_t n = r + 1; n < g.rows.size(); ++n) {
            if (g.rows[n].count > 0) {
                to = g.glyphs[g.rows[n].first].cluster;
                break;
            }
        }
        std::string s = g.job.text.substr(from, to - from);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }
};

TEST_F(TextLayout, WrapsAtWhiteSpaceAndNeverInsideAWord) {
    in_frame([&] {
        const ui::Galley one_row = h.text.layout_uncached(job("alpha beta gamma"));
        ASSERT_EQ(one_row.rows.size(), 1u);
        const float full = one_row.size.x;

        const ui::Galley wrapped = h.text.layout_uncached(job("alpha beta gamma", full * 0.45f));
        ASSERT_EQ(wrapped.rows.size(), 3u);
        EXPECT_EQ(row_text(wrapped, 0), "alpha ");
        EXPECT_EQ(row_text(wrapped, 1), "beta ");
        EXPECT_EQ(row_text(wrapped, 2), "gamma");
        for (const ui::GalleyRow& r : wrapped.rows) EXPECT_LE(r.width, full * 0.45f);
        EXPECT_FLOAT_EQ(wrapped.size.y, 3 * wrapped.row_height);
        // Each wrapped row starts at its own left edge.
        EXPECT_FLOAT_EQ(wrapped.glyphs[wrapped.rows[1].first].x, 0.0f);
    });
}

// A word wider than the row breaks between characters (as overflow-wrap:
// anywhere does), and texts of scripts without spaces break between characters.
TEST_F(TextLayout, LongWordsAndSpacelessScriptsBreakBetweenCharacters) {
    in_frame([&] {
        const std::string word = "Donaudampfschifffahrtsgesellschaft";
        const ui::Galley g = h.text.layout_uncached(job(word, 60.0f));
        ASSERT_GT(g.rows.size(), 3u);
        std::string joined;
        for (std::size_t r = 0; r < g.rows.size(); ++r) {
            EXPECT_LE(g.rows[r].width, 60.0f + 1e-3f) << r;
            EXPECT_GT(g.rows[r].count, 0u);
            joined += row_text(g, r);
        }
        EXPECT_EQ(joined, word);
        // The words before it still wrap at the space.
        const ui::Galley mixed = h.text.layout_uncached(job("Eine " + word, 60.0f));
        EXPECT_EQ(row_text(mixed, 0), "Eine ");

        const ui::Galley chinese = h.text.layout_uncached(job("我们一起去北京旅游吧，好吗", 85.0f));
        ASSERT_GT(chinese.rows.size(), 1u);
        for (const ui::GalleyRow& r : chinese.rows) EXPECT_LE(r.width, 85.0f + 1e-3f);
        for (std::size_t r = 1; r < chinese.rows.size(); ++r)
            EXPECT_FALSE(row_text(chinese, r).starts_with("，")) << "closing punctuation never starts a row";
    });
}

// Rows of scripts without spaces break where their readers expect it:
// between Thai words (which need a dictionary), never before small kana;
// a spaced word next to them still moves to the next row whole.
TEST_F(TextLayout, SpacelessScriptsBreakAtTheirOwnOpportunities) {
    struct Case {
        const char* what;
        std::string text;
        std::string fits;  // the wrap width takes this much and not one character more
        std::string first_row;
    };
    const Case cases[] = {
        {"Thai words", "สวัสดีครับ", "สวัสดีค", "สวัสดี"},
        {"small kana never starts a row", "あいうえおっか", "あいうえお", "あいうえ"},
        {"closing punctuation stays with its ideograph", "我们去北京。好吗", "我们去北京", "我们去北"},
        {"a hyphenated word beside ideographs stays whole", "北京 Kraft-Wärme", "北京 Kraft-", "北京 "},
        {"an emoji stays with its word", "北京 Fertig✅", "北京 Fertig", "北京 "},
    };
    in_frame([&] {
        for (const Case& c : cases) {
            const float width = h.text.layout_uncached(job(c.fits)).size.x;
            const ui::Galley g = h.text.layout_uncached(job(c.text, width + 0.5f));
            ASSERT_GT(g.rows.size(), 1u) << c.what;
            EXPECT_EQ(row_text(g, 0), c.first_row) << c.what;
        }
    });
}

TEST_F(TextLayout, LineFeedsStartRowsAndEmptyLinesKeepTheirHeight) {
    in_frame([&] {
        const ui::Galley g = h.text.layout_uncached(job("eins\n\ndrei\r\n"));
        ASSERT_EQ(g.rows.size(), 4u);
        EXPECT_EQ(row_text(g, 0), "eins");
        EXPECT_EQ(g.rows[1].count, 0u);
        EXPECT_EQ(row_text(g, 2), "drei");
        EXPECT_FLOAT_EQ(g.rows[3].y, 3 * g.row_height);
        EXPECT_FLOAT_EQ(g.size.y, 4 * g.row_height);
    });
}

TEST_F(TextLayout, RowsAreAlignedInsideTheWidestRow) {
    in_frame([&] {
        for (auto [align, expect_center, expect_right] :
             {std::tuple{ui::TextAlign::Left, false, false}, {ui::TextAlign::Center, true, false}, {ui::TextAlign::Right, false, true}}) {
            ui::TextJob j = job("a\nbreiter Text");
            j.align = align;
            const ui::Galley g = h.text.layout_uncached(j);
            const float slack = g.size.x - g.rows[0].width;
            ASSERT_GT(slack, 1.0f);
            const float expected = expect_center ? slack / 2 : expect_right ? slack : 0.0f;
            EXPECT_NEAR(g.rows[0].x, expected, 1e-3f);
            EXPECT_NEAR(g.rows[1].x, 0.0f, 1e-3f);
        }
    });
}

TEST_F(TextLayout, SelectorsTakeNoRoomAndBrokenUtf8IsReplaced) {
    in_frame([&] {
        const ui::Galley plain = h.text.layout_uncached(job("🏷 Label"));
        const ui::Galley selector = h.text.layout_uncached(job("🏷\xEF\xB8\x8F Label"));  // U+FE0F after the emoji
        EXPECT_FLOAT_EQ(plain.size.x, selector.size.x);

        const ui::Galley broken = h.text.layout_uncached(job(std::string("a\xC3") + "\xFF" + "b\xF0\x9F"));
        const ui::Galley replacement = h.text.layout_uncached(job("\uFFFD"));
        ASSERT_EQ(broken.rows.size(), 1u);
        ASSERT_EQ(broken.glyphs.size(), 5u);
        EXPECT_EQ(broken.glyphs[1].glyph, replacement.glyphs[0].glyph);
        EXPECT_EQ(broken.glyphs[1].cluster, 1u);
        EXPECT_EQ(broken.glyphs[4].glyph, replacement.glyphs[0].glyph);
    });
}

// Bad input is drawn or replaced, never a crash or a hang: private use and
// unassigned characters, lone marks, many emoji, a long text.
TEST_F(TextLayout, BadInputLaysOutToDrawableGlyphs) {
    in_frame([&] {
        const ui::Galley replacement = h.text.layout_uncached(job("\uFFFD"));
        for (const std::string& t : {std::string("\uE000\U000F0000"), std::string("\U0003FFFD\u0378")}) {
            const ui::Galley g = h.text.layout_uncached(job(t));
            ASSERT_EQ(g.glyphs.size(), 2u) << t;
            for (const ui::PlacedGlyph& p : g.glyphs) EXPECT_EQ(p.glyph, replacement.glyphs[0].glyph) << t;
        }
        const ui::Galley marks = h.text.layout_uncached(job("\u0301\u0308 x"));
        EXPECT_GT(marks.size.x, 0.0f);
        std::string emoji;
        for (int i = 0; i < 500; ++i) emoji += "😀";
        const ui::Galley many = h.text.layout_uncached(job(emoji, 300.0f));
        EXPECT_EQ(many.glyphs.size(), 500u);
        EXPECT_GT(many.rows.size(), 10u);
        const ui::Galley longer = h.text.layout_uncached(job(std::string(12000, 'w'), 260.0f));
        EXPECT_EQ(longer.glyphs.size(), 12000u);
    });
}

// Real faces and fallbacks: CJK and emoji come from faces that have them, and
// the bold family is wider and darker than the regular one.
TEST_F(TextLayout, EveryScriptFindsAFaceAndBoldIsBolder) {
    in_frame([&] {
        ui::FontEngine& fe = h.text.engine();
        for (const char* t : {"東京", "🚣", "서울", "العربية", "👨‍👩‍👧", "🇩🇪"}) {
            const ui::Galley g = h.text.layout_uncached(job(t));
            ASSERT_FALSE(g.glyphs.empty()) << t;
            ASSERT_EQ(g.advances.size(), g.glyphs.size()) << t;
            for (std::size_t i = 0; i < g.glyphs.size(); ++i) {
                EXPECT_NE(g.glyphs[i].face, ui::NO_FACE) << t;
                EXPECT_NE(g.glyphs[i].glyph, 0u) << t << ": the face's missing-glyph box";
                EXPECT_GT(g.advances[i], 0.0f) << t;
            }
            if (std::string_view(t) == "🚣") {
                EXPECT_TRUE(fe.is_color(g.glyphs[0].face)) << "emoji are drawn from the colour face";
                ASSERT_TRUE(ui::face_file(fe, g.glyphs[0].face));
                EXPECT_NE(ui::face_file(fe, g.glyphs[0].face)->path.find("Emoji"), std::string::npos);
            }
        }
        // One glyph each for a family (joined), a flag and a skin tone.
        EXPECT_EQ(h.text.layout_uncached(job("👨‍👩‍👧")).glyphs.size(), 1u);
        EXPECT_EQ(h.text.layout_uncached(job("🇩🇪")).glyphs.size(), 1u);
        EXPECT_EQ(h.text.layout_uncached(job("👍🏽")).glyphs.size(), 1u);
    });
}

// Dear ImGui's widgets (tabs, titles, text fields) draw through the toolkit
// fonts, which have no fontconfig fallback: every script must be merged in,
// in the regular and in the bold font.
TEST(ToolkitFonts, WidgetsDrawEveryScriptFromARealGlyph) {
    support::Headless h({400, 120});
    ui::install_fonts(support::fonts_with_bold(), h.text);
    h.frame([&](ui::Frame&) {
        ImFont* regular = ImGui::GetIO().FontDefault;
        ImFont* bold = h.text.font_for(ui::FontFamily::named("Standard-b"));
        ASSERT_NE(bold, regular) << "the bold family is a font of its own";
        for (ImFont* font : {regular, bold}) {
            ImFontBaked* baked = font->GetFontBaked(14.0f);
            // Latin, Hanzi, kana, Hangul, Arabic, Hebrew.
            for (const ImWchar c :
                 {ImWchar(u'A'), ImWchar(u'东'), ImWchar(u'京'), ImWchar(u'か'), ImWchar(u'한'), ImWchar(u'ع'), ImWchar(u'ש')}) {
                const ImFontGlyph* g = baked->FindGlyphNoFallback(c);
                ASSERT_NE(g, nullptr) << static_cast<unsigned>(c);
                EXPECT_TRUE(g->Visible) << static_cast<unsigned>(c);
                EXPECT_GT(g->AdvanceX, 0.0f) << static_cast<unsigned>(c);
            }
        }
        // The bold font's Hanzi come from the bold CJK face: heavier strokes, not the regular ones.
        const ImFontGlyph* r = regular->GetFontBaked(14.0f)->FindGlyphNoFallback(u'东');
        const ImFontGlyph* b = bold->GetFontBaked(14.0f)->FindGlyphNoFallback(u'东');
        ASSERT_TRUE(r && b);
        EXPECT_NE(r->SourceIdx, 0);
        EXPECT_NE(b->SourceIdx, 0);
        const ImFontConfig* bold_src = bold->Sources[b->SourceIdx];
        EXPECT_NE(std::string(bold_src->Name).find("NotoSansCJK-Bold"), std::string::npos) << bold_src->Name;
    });
}

// When the atlas is full, loading a glyph makes room by dropping the sizes
// not used for a few frames, and each of their sources is told so from inside
// the loading glyph's call, its own source among them. Every size still
// draws its glyphs afterwards.
TEST(ToolkitFonts, SizesDroppedWhileAGlyphLoadsLeaveEveryFontWhole) {
    support::Headless h({1440, 900});
    ui::install_fonts(support::fonts_with_bold(), h.text);
    const auto texts_at = [&](float from, float to, float step, const char* text) {
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            ImGui::Begin("sizes");
            for (float size = from; size <= to; size += step) {
                ImGui::PushFont(nullptr, size);
                ImGui::TextUnformatted(text);
                ImGui::PopFont();
            }
            ImGui::End();
        });
    };
    texts_at(8.0f, 40.0f, 1.0f, "Hallo Welt, 東京");
    for (int i = 0; i < 4; ++i) h.frame([](ui::Frame&) {});
    const int texture = ImGui::GetIO().Fonts->TexData->UniqueID;
    // Large sizes until the atlas had to make room.
    for (float size = 60.0f; size < 400.0f && ImGui::GetIO().Fonts->TexData->UniqueID == texture; size += 40.0f)
        texts_at(size, size + 30.0f, 10.0f, "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 東京大阪");
    ASSERT_NE(ImGui::GetIO().Fonts->TexData->UniqueID, texture) << "the atlas never had to make room";
    h.frame([&](ui::Frame&) {
        for (float size : {8.0f, 14.0f, 33.0f, 120.0f}) {
            ImFontBaked* baked = ImGui::GetIO().FontDefault->GetFontBaked(size);
            for (const ImWchar c : {ImWchar(u'H'), ImWchar(u'東')}) {
                const ImFontGlyph* g = baked->FindGlyphNoFallback(c);
                ASSERT_NE(g, nullptr) << size << " " << static_cast<unsigned>(c);
                EXPECT_TRUE(g->Visible) << size << " " << static_cast<unsigned>(c);
            }
        }
    });
}

TEST(TextFaces, BoldRunIsWiderAndDarker) {
    support::Headless h({400, 120});
    ui::FontDefinitions defs = support::default_fonts();
    std::optional<ui::FaceSource> bold = ui::find_system_face("Noto Sans", true, false);
    ASSERT_TRUE(bold);
    defs.files["bold"] = *bold;
    defs.families["Fett"] = {"bold"};
    ui::install_fonts(defs, h.text);
    float widths[2] = {0, 0};
    h.frame([&](ui::Frame& f) {
        ui::begin_gui(f);
        ui::Painter p(ImGui::GetForegroundDrawList(), {{0, 0}, {400, 120}});
        for (int i = 0; i < 2; ++i) {
            ui::TextJob j;
            j.text = "Umzug planen";
            j.size = 20.0f;
            j.color = base::Rgba::rgb(0, 0, 0);
            if (i == 1) j.family = ui::FontFamily::named("Fett");
            const ui::Galley& g = f.text.layout(j);
            widths[i] = g.size.x;
            p.text({10.0f, 10.0f + 50.0f * static_cast<float>(i)}, g);
        }
    });
    EXPECT_GT(widths[1], widths[0] * 1.03f);
    const ui::Image img = h.render(base::Rgba::rgb(255, 255, 255));
    double ink[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        for (int y = 50 * i; y < 50 * i + 50; ++y)
            for (int x = 0; x < 400; ++x) ink[i] += 255 - img.at(x, y)[0];
    EXPECT_GT(ink[1], ink[0] * 1.2) << "bold strokes cover more of the row";
}

TEST_F(TextLayout, SizeScalesTheLayoutContinuously) {
    in_frame([&] {
        ui::TextJob a = job("Zentrales Thema");
        ui::TextJob b = a;
        b.size = 20.2f;
        const float wa = h.text.layout_uncached(a).size.x;
        const float wb = h.text.layout_uncached(b).size.x;
        EXPECT_NEAR(wb / wa, 20.2f / 20.0f, 1e-3f);
    });
}

// Positions are exact map units: a text laid out at three times the size has
// every position three times as large, and painting the small one at zoom 3
// puts every vertex where painting the large one does.
TEST_F(TextLayout, PositionsScaleExactlyWithTheZoom) {
    std::vector<ImDrawVert> zoomed, large;
    h.frame([&](ui::Frame& f) {
        ui::begin_gui(f);
        ui::TextJob a = job("Wäre Kaffee zu Vietnamesisch: Tổ chức, fi ffl 東京 🚣", 150.0f);
        a.size = 14.0f;
        ui::TextJob b = a;
        b.size = 42.0f;
        b.wrap_width = 450.0f;
        const ui::Galley ga = h.text.layout_uncached(a);
        const ui::Galley gb = h.text.layout_uncached(b);
        ASSERT_EQ(ga.glyphs.size(), gb.glyphs.size());
        ASSERT_EQ(ga.rows.size(), gb.rows.size());
        for (std::size_t i = 0; i < ga.glyphs.size(); ++i) {
            EXPECT_NEAR(gb.glyphs[i].x, 3.0f * ga.glyphs[i].x, 1e-3f) << i;
            EXPECT_NEAR(gb.advances[i], 3.0f * ga.advances[i], 1e-3f) << i;
        }
        EXPECT_NEAR(gb.size.x, 3.0f * ga.size.x, 1e-3f);
        EXPECT_NEAR(gb.size.y, 3.0f * ga.size.y, 1e-3f);

        ImDrawList* dl = ImGui::GetForegroundDrawList();
        ui::Painter p(dl, {{0, 0}, {1440, 900}});
        int at = dl->VtxBuffer.Size;
        p.text({30.0f, 60.0f}, ga, 3.0f);
        zoomed.assign(dl->VtxBuffer.begin() + at, dl->VtxBuffer.end());
        at = dl->VtxBuffer.Size;
        p.text({30.0f, 60.0f}, gb);
        large.assign(dl->VtxBuffer.begin() + at, dl->VtxBuffer.end());
    });
    ASSERT_FALSE(zoomed.empty());
    ASSERT_EQ(zoomed.size(), large.size());
    for (std::size_t i = 0; i < zoomed.size(); ++i) {
        EXPECT_NEAR(zoomed[i].pos.x, large[i].pos.x, 1e-2f) << i;
        EXPECT_NEAR(zoomed[i].pos.y, large[i].pos.y, 1e-2f) << i;
    }
}

// A combining mark sits where the font's anchors put it on its base: an
// acute over a capital is drawn higher than over a small letter (neither
// has a precomposed form).
TEST_F(TextLayout, MarksArePaintedAtTheirRise) {
    std::vector<float> tops;
    h.frame([&](ui::Frame& f) {
        ui::begin_gui(f);
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        ui::Painter p(dl, {{0, 0}, {1440, 900}});
        for (const char* t : {"X\u0301", "x\u0301"}) {
            const ui::Galley g = h.text.layout_uncached(job(t));
            ASSERT_EQ(g.glyphs.size(), 2u) << t;
            if (t[0] == 'X') {
                EXPECT_TRUE(g.rises) << "the font raises the mark over a capital";
            }
            const int at = dl->VtxBuffer.Size;
            p.text({30.0f, 60.0f}, g);
            ASSERT_EQ(dl->VtxBuffer.Size - at, 8) << t;
            tops.push_back(dl->VtxBuffer[at + 4].pos.y);  // the mark's top edge
        }
    });
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_LT(tops[0], tops[1] - 2.0f);
}

// When the atlas fills up it moves to a larger texture, and every glyph's
// place in it may change: glyphs painted afterwards still show their own
// pixels.
TEST_F(TextLayout, GlyphsFollowTheAtlasToANewTexture) {
    // The ink under each quad's texture rectangle, quad by quad.
    const auto inks = [](const ImDrawList* dl, int from) {
        ImTextureData* tex = ImGui::GetIO().Fonts->TexData;
        std::vector<long> out;
        for (int v = from; v + 3 < dl->VtxBuffer.Size; v += 4) {
            const ImVec2 a = dl->VtxBuffer[v].uv, b = dl->VtxBuffer[v + 2].uv;
            long sum = 0;
            for (int y = int(a.y * float(tex->Height)); y < int(b.y * float(tex->Height)); ++y)
                for (int x = int(a.x * float(tex->Width)); x < int(b.x * float(tex->Width)); ++x)
                    sum += static_cast<const unsigned char*>(tex->GetPixelsAt(x, y))[tex->BytesPerPixel - 1];
            out.push_back(sum);
        }
        return out;
    };
    const ui::TextJob word = job("Hamburg");
    const auto paint = [&] {
        std::vector<long> ink;
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            ImDrawList* dl = ImGui::GetForegroundDrawList();
            ui::Painter p(dl, {{0, 0}, {1440, 900}});
            const int at = dl->VtxBuffer.Size;
            p.text({30.0f, 60.0f}, h.text.layout(word));
            ink = inks(dl, at);
        });
        return ink;
    };
    const std::vector<long> before = paint();
    ASSERT_EQ(before.size(), 7u);
    const int texture = ImGui::GetIO().Fonts->TexData->UniqueID;
    // Large glyphs of many characters until the atlas moves.
    for (char32_t c = 0x4E00; ImGui::GetIO().Fonts->TexData->UniqueID == texture && c < 0x4E00 + 2000; c += 40) {
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            ui::Painter p(ImGui::GetForegroundDrawList(), {{0, 0}, {1440, 900}});
            std::string text;
            for (char32_t k = c; k < c + 40; ++k) {  // three bytes of UTF-8 each
                text += char(0xE0 | (k >> 12));
                text += char(0x80 | ((k >> 6) & 0x3F));
                text += char(0x80 | (k & 0x3F));
            }
            ui::TextJob big = job(text);
            big.size = 120.0f;
            p.text({0.0f, 0.0f}, h.text.layout(big));
        });
    }
    ASSERT_NE(ImGui::GetIO().Fonts->TexData->UniqueID, texture) << "the atlas never moved";
    EXPECT_EQ(paint(), before);
}

// A glyph loaded in the middle of a text may move the atlas to a new
// texture, and the draw list then starts a command for it while room for the
// text's further glyphs is reserved. Every index must still belong to exactly
// one command (a command that claims room it lost sends the renderer past
// its buffers), and the glyphs after the move come from the new texture.
// Wrapped texts reserve once for all rows, long single rows once per row.
TEST_F(TextLayout, ATextThatMovesTheAtlasKeepsItsDrawCommandsWhole) {
    int moves = 0;
    for (char32_t c = 0x4E00; moves < 4 && c < 0x4E00 + 6000; c += 40) {
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            ImDrawList* dl = ImGui::GetForegroundDrawList();
            const int texture = ImGui::GetIO().Fonts->TexData->UniqueID;
            ui::Painter p(dl, {{0, 0}, {1440, 900}});
            // Spaces between the characters: glyphs without pixels leave reserved room unused.
            std::string text;
            for (char32_t k = c; k < c + 40; ++k) {
                text += char(0xE0 | (k >> 12));
                text += char(0x80 | ((k >> 6) & 0x3F));
                text += char(0x80 | (k & 0x3F));
                text += ' ';
            }
            const bool wrapped = (c / 40) % 2 == 0;
            ui::TextJob big = job(text, wrapped ? 1400.0f : INFINITY);
            big.size = 100.0f;
            p.text({0.0f, 0.0f}, h.text.layout(big));
            if (ImGui::GetIO().Fonts->TexData->UniqueID == texture) return;
            ++moves;
            std::uint64_t expected = 0;  // wide: a count below zero must not wrap back into range
            for (const ImDrawCmd& cmd : dl->CmdBuffer) {
                ASSERT_EQ(cmd.IdxOffset, expected) << "a command that does not start where the one before ends";
                expected += cmd.ElemCount;
            }
            ASSERT_EQ(expected, static_cast<std::uint64_t>(dl->IdxBuffer.Size)) << (wrapped ? "wrapped" : "one row");
            ASSERT_GT(dl->IdxBuffer.Size, 0);
            const unsigned last = static_cast<unsigned>(dl->IdxBuffer.Size) - 1;
            for (const ImDrawCmd& cmd : dl->CmdBuffer) {
                if (cmd.IdxOffset <= last && last < cmd.IdxOffset + cmd.ElemCount) {
                    EXPECT_EQ(cmd.TexRef._TexData, ImGui::GetIO().Fonts->TexData)
                        << "the last glyph is drawn from the texture before the move";
                }
            }
        });
    }
    EXPECT_GE(moves, 2) << "the atlas moved too seldom to test both ways of reserving";
}

// A text field keeps its scroll and its caret in its window's state storage.
// Adding the second entry may make the storage grow and move the first: a
// field new to a window whose storage is just full, at each of the storage's
// growth steps, still keeps both.
TEST_F(TextLayout, AFieldNewToAFullWindowStorageKeepsItsState) {
    for (int fill = 0; fill < 30; ++fill) {
        h.frame([&](ui::Frame& f) {
            ui::begin_gui(f);
            ImGui::Begin(("fields " + std::to_string(fill)).c_str());
            ImGuiStorage* storage = ImGui::GetStateStorage();
            for (int k = 1; k <= fill; ++k) storage->SetInt(static_cast<ImGuiID>(k), k);
            std::string text = "Hallo";
            ui::TextFieldLook look;
            look.job = job("");
            look.size = {200.0f, 30.0f};
            ui::Painter p(ImGui::GetWindowDrawList(), {{0, 0}, {1440, 900}});
            (void)ui::text_field("field", text, look, {}, p, h.text);
            // The field's two entries beside ours: no caret (-1) and no scroll (0), both zero bits but one.
            ASSERT_EQ(storage->Data.Size, fill + 2);
            int caret = 0, scroll = 0;
            for (const ImGuiStoragePair& e : storage->Data) {
                if (e.key <= static_cast<ImGuiID>(fill)) continue;
                if (e.val_i == -1) ++caret;
                if (e.val_i == 0) ++scroll;
            }
            EXPECT_EQ(caret, 1) << fill;
            EXPECT_EQ(scroll, 1) << fill;
            for (int k = 1; k <= fill; ++k) EXPECT_EQ(storage->GetInt(static_cast<ImGuiID>(k)), k) << fill;
            ImGui::End();
        });
    }
}

// A one-megabyte word wraps into rows, and painting it draws (and reserves
// room for) only the glyphs inside the clip.
TEST_F(TextLayout, PaintingAHugeWordCostsWhatIsVisible) {
    h.frame([&](ui::Frame& f) {
        ui::begin_gui(f);
        const ui::Galley g = h.text.layout_uncached(job(std::string(1 << 20, 'm'), 260.0f));
        ASSERT_GT(g.rows.size(), 500u);
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        const int capacity = dl->VtxBuffer.Capacity;
        const int at = dl->VtxBuffer.Size;
        ui::Painter p(dl, {{0, 0}, {200, 100}});
        p.text({-40.0f, -5000.0f}, g);
        const int drawn = (dl->VtxBuffer.Size - at) / 4;
        EXPECT_GT(drawn, 0);
        EXPECT_LT(drawn, 200) << "only the rows and glyphs inside the clip";
        EXPECT_LT(dl->VtxBuffer.Capacity, std::max(capacity, at + 4096) * 2);
    });
}

// A text of many megabytes lays out its beginning and an ellipsis: the
// galley, and the caret places of a field editing it, stay bounded by what a
// box can show, whatever the shape of the text.
TEST_F(TextLayout, LongTextsLayOutTheirBeginningAndAnEllipsis) {
    struct Case {
        const char* what;
        std::string text;
        float wrap;
    };
    std::string words;
    for (int i = 0; i < 2'000'000; ++i) words += "Wort ";
    const Case cases[] = {
        // NOLINTBEGIN(bugprone-string-constructor): the huge texts are the point
        {"one word", std::string(50'000'000, 'w'), 260.0f},
        {"one word, no wrap", std::string(50'000'000, 'w'), INFINITY},
        // NOLINTEND(bugprone-string-constructor)
        {"words", words, 260.0f},
        {"line feeds", std::string(1'000'000, '\n'), 260.0f},
        {"umlauts",
         [] {
             std::string u;
             for (int i = 0; i < 100'000; ++i) u += "\xC3\xA4";
             return u;
         }(),
         260.0f},
    };
    in_frame([&] {
        for (const Case& c : cases) {
            const ui::Galley g = h.text.layout_uncached(job(c.text, c.wrap));
            EXPECT_LE(g.glyphs.size(), ui::MAX_SHOWN_BYTES + 3) << c.what;
            EXPECT_LE(g.rows.size(), ui::MAX_SHOWN_ROWS + 1) << c.what;
            ASSERT_FALSE(g.rows.empty()) << c.what;
            // The last row ends in the ellipsis, which stands for the first byte left out.
            const ui::GalleyRow& last = g.rows.back();
            ASSERT_GT(last.count, 0u) << c.what;
            const ui::PlacedGlyph& tail = g.glyphs[last.first + last.count - 1];
            EXPECT_LT(tail.cluster, c.text.size()) << c.what;
            EXPECT_GT(tail.cluster, 0u) << c.what;
            EXPECT_NE(tail.face, ui::NO_FACE) << c.what;
            if (c.wrap < INFINITY) {
                for (const ui::GalleyRow& r : g.rows) EXPECT_LE(r.width, c.wrap + 1e-3f) << c.what;
            }
            // Fields: one place per shown character and one for the very end.
            std::vector<ui::TextStop> stops;
            ui::text_stops(g, c.text, stops);
            EXPECT_LE(stops.size(), ui::MAX_SHOWN_BYTES + 2) << c.what;
            EXPECT_EQ(stops.back().byte, c.text.size()) << c.what;
        }
        // The shown part ends at a character boundary, and its text is what a job shows.
        std::string shown;
        ui::assign_shown(shown, cases[4].text);
        EXPECT_TRUE(shown.ends_with("\xC3\xA4\u2026"));
        EXPECT_EQ(ui::shown_prefix(shown), ui::shown_prefix(cases[4].text)) << "showing the shown text changes nothing";
        const ui::Galley same = h.text.layout_uncached(job(shown, 260.0f));
        EXPECT_EQ(same.glyphs.size(), h.text.layout_uncached(job(cases[4].text, 260.0f)).glyphs.size());
        // Short texts are untouched.
        ui::assign_shown(shown, "kurz");
        EXPECT_EQ(shown, "kurz");
        const ui::Galley exact = h.text.layout_uncached(job(std::string(ui::MAX_SHOWN_ROWS, '\n')));
        EXPECT_EQ(exact.rows.size(), ui::MAX_SHOWN_ROWS + 1) << "no ellipsis when nothing is left out";
        EXPECT_TRUE(exact.glyphs.empty());
    });
}

TEST_F(TextLayout, CacheAnswersRepeatedJobsAndForgetsUnusedOnes) {
    const ui::Galley* first = nullptr;
    in_frame([&] { first = &h.text.layout(job("Wiederholt")); });
    in_frame([&] {
        EXPECT_EQ(&h.text.layout(job("Wiederholt")), first);
        ui::TextJob other = job("Wiederholt");
        other.italic = true;
        EXPECT_NE(&h.text.layout(other), first);  // any field of the job counts
    });
    EXPECT_EQ(h.text.cached_count(), 2u);
    for (int i = 0; i < 8; ++i) in_frame([] {});
    EXPECT_EQ(h.text.cached_count(), 0u);
}

// A sweep that drops some galleys from a large cache takes them out of the
// table one by one: every other text is still found as it was, also those
// that were added after the dropped ones and sit behind them in the table.
TEST_F(TextLayout, DroppingSomeGalleysLeavesTheOthersFound) {
    constexpr int KEPT = 2000;
    std::vector<const ui::Galley*> kept(KEPT);
    in_frame([&] {
        for (int i = 0; i < KEPT; ++i) {
            if (i % 8 == 0) (void)h.text.layout(job("Einmal " + std::to_string(i)));
            kept[std::size_t(i)] = &h.text.layout(job("Bleibt " + std::to_string(i)));
        }
    });
    EXPECT_EQ(h.text.cached_count(), std::size_t(KEPT + KEPT / 8));
    for (int round = 0; round < 8; ++round) {
        in_frame([&] {
            for (int i = 0; i < KEPT; ++i) ASSERT_EQ(&h.text.layout(job("Bleibt " + std::to_string(i))), kept[std::size_t(i)]) << i;
        });
    }
    EXPECT_EQ(h.text.cached_count(), std::size_t(KEPT));
}

// A handle kept from an earlier frame must never answer for another text,
// neither after its galley was dropped and the entry reused, nor when the
// caller's text changed in between; and many texts must survive the table
// growing and being swept.
TEST_F(TextLayout, HandlesOnlyAnswerForTheirOwnText) {
    ui::GalleyHandle hint;
    in_frame([&] { EXPECT_EQ(h.text.layout(job("Alt"), hint).job.text, "Alt"); });
    in_frame([&] { EXPECT_EQ(h.text.layout(job("Neu"), hint).job.text, "Neu"); });
    const ui::GalleyHandle stale = hint;
    for (int i = 0; i < 8; ++i) in_frame([] {});
    in_frame([&] {
        (void)h.text.layout(job("Fremd"));  // takes the dropped entry's place
        ui::GalleyHandle again = stale;
        EXPECT_EQ(h.text.layout(job("Neu"), again).job.text, "Neu");
    });
    for (int i = 0; i < 8; ++i) in_frame([] {});
    std::vector<ui::GalleyHandle> hints(500);
    for (int frame = 0; frame < 3; ++frame) {
        in_frame([&] {
            for (int i = 0; i < 500; ++i) {
                const std::string t = "Thema " + std::to_string(i);
                ASSERT_EQ(h.text.layout(job(t), hints[std::size_t(i)]).job.text, t);
                if (i % 2 == 0) {
                    ASSERT_EQ(h.text.layout(job(t + "!")).job.text, t + "!");
                }
            }
        });
    }
    EXPECT_EQ(h.text.cached_count(), 750u);
}

}  // namespace
