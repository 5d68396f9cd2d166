// A large map painted on several threads must come out exactly as painted on
// one: the same triangles with the same vertices, clip rectangles and
// textures, in the same order, whether the lists are copied back into their
// list or spliced into the frame's draw data at a window list's mark.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "canvas/branches.h"
#include "canvas/map_paint.h"
#include "fixture.h"
#include "imgui.h"
#include "ui/work_crew.h"

namespace {

const model::Date TODAY{std::chrono::year{2026}, std::chrono::month{12}, std::chrono::day{18}};

// One drawn corner: where and how it is drawn.
struct Corner {
    ImDrawVert v;
    ImVec4 clip;
    ImTextureID texture;
    // Bit for bit: the parallel painting must give exactly the same floats.
    bool operator==(const Corner& o) const {
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
        return std::memcmp(&v, &o.v, sizeof v) == 0 && std::memcmp(&clip, &o.clip, sizeof clip) == 0 && texture == o.texture;
    }
};

// Everything the lists draw, corner by corner in drawing order.
std::vector<Corner> drawn(const std::vector<const ImDrawList*>& lists) {
    std::vector<Corner> out;
    for (const ImDrawList* l : lists) {
        for (const ImDrawCmd& c : l->CmdBuffer) {
            if (c.UserCallback) continue;
            for (unsigned i = c.IdxOffset; i < c.IdxOffset + c.ElemCount; ++i) {
                out.push_back(
                    {l->VtxBuffer[static_cast<int>(c.VtxOffset + l->IdxBuffer[static_cast<int>(i)])], c.ClipRect, c.TexRef.GetTexID()});
            }
        }
    }
    return out;
}

struct ParallelPaint : layout_test::MapTest {
    ImDrawList serial_list{nullptr};
    ImDrawList spread_list{nullptr};
    canvas::PaintScratch scratch;

    void SetUp() override {
        MapTest::SetUp();
        sheet.show_notes = true;
        // 3 000 topics with everything painting may meet: markers, labels,
        // dates, links, notes, folded branches with counts, empty topics,
        // texts in scripts whose glyphs are loaded only on demand.
        for (int m = 0; m < 12; ++m) {
            const model::TopicId main = sheet.add_child(sheet.root, "Hauptthema " + std::to_string(m));
            for (int s = 0; s < 16; ++s) {
                const model::TopicId sub = sheet.add_child(main, "Unterthema " + std::to_string(s) + " Größe ✓");
                for (int k = 0; k < 15; ++k) {
                    const int n = (m * 16 + s) * 15 + k;
                    const model::TopicId t =
                        sheet.add_child(sub, n % 37 == 0 ? "" : "Punkt " + std::to_string(n) + (n % 11 == 0 ? " 日本語 Ωμέγα" : ""));
                    model::Topic& topic = *sheet.get_mut(t);
                    if (n % 3 == 0) topic.markers = {"prio-" + std::to_string(1 + n % 6), "task-50"};
                    if (n % 5 == 0) topic.labels = {"Label " + std::to_string(n % 7)};
                    if (n % 7 == 0)
                        topic.date = model::Date{std::chrono::year{2026}, std::chrono::month{12},
                                                 std::chrono::day{static_cast<unsigned>(1 + n % 28)}};
                    if (n % 13 == 0) topic.link = "https://example.org";
                    if (n % 17 == 0) topic.note = "Notiz zu " + std::to_string(n);
                }
                if (s % 5 == 0) sheet.get_mut(sub)->collapsed = true;
            }
            if (m % 4 == 0) {
                sheet.get_mut(main)->boundary = true;
                sheet.get_mut(main)->boundary_label = "Rahmen " + std::to_string(m);
            }
        }
        serial_list._Data = ImGui::GetDrawListSharedData();
        spread_list._Data = ImGui::GetDrawListSharedData();
    }
    void TearDown() override {
        serial_list._Data = nullptr;
        spread_list._Data = nullptr;
    }

    // Paints the map into `list` (with a few shapes after it), recording
    // (which keeps painting on this thread) or not.
    void paint(ImDrawList& list, const layout::MapLayout& l, bool one_thread, const canvas::MapMarks& marks = {}) {
        const base::Rect clip = l.bounds.expand(50);
        list._ResetForNewFrame();
        list.PushClipRect({clip.min.x, clip.min.y}, {clip.max.x, clip.max.y});
        list.PushTexture(ImGui::GetIO().Fonts->TexRef);
        ui::PaintLog recorded;
        ui::Painter p(&list, clip, one_thread ? &recorded : nullptr, &list);
        canvas::paint_map(p, h.text, sheet, current_theme(), l, 1.0f, TODAY, marks, scratch);
        p.rect_filled(base::Rect::from_center_size(clip.center(), {40, 20}), base::CornerRadius::same(4), base::Rgba::rgb(1, 2, 3));
        p.circle_stroke(clip.center(), 30, {2.5f, base::Rgba::rgb(200, 0, 0)});
    }
};

TEST_F(ParallelPaint, CopiedBackEqualsOneThreadFromTheFirstFrameOn) {
    if (ui::WorkCrew::shared().size() < 2) GTEST_SKIP() << "one core: painting never spreads";
    const layout::MapLayout l = lay();
    ASSERT_GT(l.geoms.size(), 2000u);
    canvas::MapMarks marks;
    marks.selected = l.geoms[40].id;
    const model::TopicId hits[] = {l.geoms[1000].id, l.geoms[2000].id};
    marks.highlighted = hits;
    h.frame([&](ui::Frame&) {
        // Spread first, on a cache that has never seen the texts painting
        // adds (counts, marker numbers, placeholders) nor their glyphs.
        paint(spread_list, l, false, marks);
        const std::vector<Corner> first = drawn({&spread_list});
        paint(serial_list, l, true, marks);
        const std::vector<Corner> want = drawn({&serial_list});
        ASSERT_GT(want.size(), 100000u);
        EXPECT_TRUE(first == want);
        // Again, now that everything is loaded and the threads paint all of it.
        paint(spread_list, l, false, marks);
        EXPECT_TRUE(drawn({&spread_list}) == want);
        EXPECT_EQ(spread_list.VtxBuffer.Size, serial_list.VtxBuffer.Size);
        EXPECT_EQ(spread_list._VtxCurrentIdx, serial_list._VtxCurrentIdx);
    });
}

TEST_F(ParallelPaint, WindowListsGetTheRunsSplicedAtTheirMarks) {
    if (ui::WorkCrew::shared().size() < 2) GTEST_SKIP() << "one core: painting never spreads";
    const layout::MapLayout l = lay();
    spread_list._OwnerName = "##canvas";
    h.frame([&](ui::Frame&) {
        paint(serial_list, l, true);
        const std::vector<Corner> want = drawn({&serial_list});
        ui::splice_runs(nullptr);  // as every frame does: from now on windows' lists are marked
        for (int pass = 0; pass < 2; ++pass) {
            paint(spread_list, l, false);
            // Only marks and what follows them went into the window's list.
            EXPECT_LT(spread_list.VtxBuffer.Size, serial_list.VtxBuffer.Size / 4);
            ImDrawData data;
            data.CmdLists.push_back(&spread_list);
            ui::splice_runs(&data);
            ASSERT_GT(data.CmdLists.Size, 2);  // the list, runs, what followed
            EXPECT_EQ(data.CmdListsCount, data.CmdLists.Size);
            std::vector<const ImDrawList*> lists(data.CmdLists.begin(), data.CmdLists.end());
            EXPECT_TRUE(drawn(lists) == want) << "pass " << pass;
            int vertices = 0;
            for (const ImDrawList* d : lists) vertices += d->VtxBuffer.Size;
            EXPECT_EQ(data.TotalVtxCount, vertices);
        }
    });
    spread_list._OwnerName = nullptr;
}

TEST_F(ParallelPaint, LongDashedFramesComeOutAsOnOneThread) {
    if (ui::WorkCrew::shared().size() < 2) GTEST_SKIP() << "one core: painting never spreads";
    // A frame of some 8 000 dashes with rounded corners, all on screen and
    // with most of it beside the clip.
    std::vector<base::Vec2> frame;
    for (int k = 0; k <= 40; ++k) {
        const float a = 6.2831853f * float(k) / 40.0f;
        frame.push_back({20000.0f * std::cos(a), 12000.0f * std::sin(a)});
    }
    const base::Stroke stroke{1.2f, base::Rgba::rgb(30, 60, 90)};
    for (const base::Rect clip : {base::Rect{{-21000, -13000}, {21000, 13000}}, base::Rect{{15000, -3000}, {21000, 3000}}}) {
        h.frame([&](ui::Frame&) {
            auto paint = [&](ImDrawList& list, bool one_thread) {
                list._ResetForNewFrame();
                list.PushClipRect({clip.min.x, clip.min.y}, {clip.max.x, clip.max.y});
                list.PushTexture(ImGui::GetIO().Fonts->TexRef);
                ui::PaintLog recorded;
                ui::Painter p(&list, clip, one_thread ? &recorded : nullptr, &list);
                p.dashed(frame, stroke, 6.0f, 4.0f, true);
            };
            paint(serial_list, true);
            paint(spread_list, false);
            const std::vector<Corner> want = drawn({&serial_list});
            EXPECT_GT(want.size(), 1000u);
            EXPECT_TRUE(drawn({&spread_list}) == want);
        });
    }
}

}  // namespace
