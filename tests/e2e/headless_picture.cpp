// The picture the headless driver paints of a fresh editor, and a tolerant
// comparison of two pictures: the real-window test holds the editor's own
// screenshot against it, so the window is known to paint what the unit tests
// and benchmarks see.
//
//   headless_picture paint OUT.png [CHANGE]   a first start (the sample map), as in
//                                             `zindrel-mind --screenshot` at 1440 × 900
//   headless_picture compare A.png B.png [MARKS.png]
//                                             exit 0 when alike, 1 when they differ;
//                                             MARKS shows A with the differing pixels red
//
// CHANGE paints a deliberately different state, to show the comparison
// notices it: no-topic (a leaf topic left out), text (one letter of a topic
// changed), moved (the map 2 points to the right), order (two main topics
// swapped), no-selection (the selection's mark missing).
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app.h"
#include "support/headless.h"
#include "ui/image.h"
#include "ui/services.h"

namespace {

// GL and our CPU rasteriser agree on geometry but not to the last bit: an
// anti-aliased edge or a glyph's coverage may come out a few levels apart,
// and a steep edge may land on the neighbouring pixel. So a pixel matches
// when a pixel within one step of it in the other picture is within
// kLevels on every channel, and the pictures are alike when fewer than
// kPixels pixels fail. A left-out topic, a changed letter or an element
// moved by two points fails many times that.
constexpr int kLevels = 24;
constexpr int kPixels = 40;

bool near(const std::uint8_t* a, const std::uint8_t* b) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > kLevels) return false;
    return true;
}

// Pixels of `a` with no close match around the same place in `b`; they are
// painted red in `marks` (a copy of `a`, for the person who looks).
int unmatched(const ui::Image& a, const ui::Image& b, ui::Image& marks) {
    int count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    if (u >= 0 && v >= 0 && u < b.width && v < b.height) found = near(a.at(x, y), b.at(u, v));
                }
            }
            if (found) continue;
            ++count;
            std::uint8_t* m = marks.at(x, y);
            m[0] = 255;
            m[1] = m[2] = 0;
        }
    }
    return count;
}

int compare(const char* path_a, const char* path_b, const char* marks_path) {
    auto a = ui::read_png(path_a);
    auto b = ui::read_png(path_b);
    if (!a || !b) {
        std::fprintf(stderr, "headless_picture: %s\n", (!a ? a.error() : b.error()).c_str());
        return 2;
    }
    if (a->width != b->width || a->height != b->height) {
        std::printf("differ: %dx%d against %dx%d\n", a->width, a->height, b->width, b->height);
        return 1;
    }
    // Both ways: a topic only one picture has must count whichever side it is on.
    ui::Image marks = *a;
    const int ab = unmatched(*a, *b, marks), ba = unmatched(*b, *a, marks);
    const bool alike = ab < kPixels && ba < kPixels;
    std::printf("%s: %d and %d pixels without a match (limit %d, %d levels)\n", alike ? "alike" : "differ", ab, ba, kPixels, kLevels);
    if (marks_path) {
        if (auto saved = app::save_png(marks, marks_path); !saved) std::fprintf(stderr, "headless_picture: %s\n", saved.error().c_str());
    }
    return alike ? 0 : 1;
}

// A topic without children, away from the centre.
model::TopicId some_leaf(const model::Sheet& sheet) {
    model::TopicId id = sheet.root;
    while (!sheet.get(id)->children.empty()) id = sheet.get(id)->children.back();
    return id;
}

int paint(const char* out, std::string_view change) {
    support::Headless h{{1440, 900}};
    h.services.fixed_today = ui::SystemServices{}.today();  // the sample map's dates count from today, as in the editor
    // The screenshot path puts the app in the window's screenshot mode (no
    // autosave, a frame at once after each); the picture is ours to take.
    app::App a(h.text, h.services, std::filesystem::path(out), support::default_fonts());
    model::Sheet& sheet = a.sheet();
    if (change == "no-topic") {
        sheet.delete_topic(some_leaf(sheet));
    } else if (change == "text") {
        sheet.get_mut(some_leaf(sheet))->text += "x";
    } else if (change == "order") {
        std::vector<model::TopicId>& main = sheet.get_mut(sheet.root)->children;
        if (main.size() >= 2) std::swap(main[0], main[1]);
    } else if (change == "no-selection") {
        a.sel.topic.reset();
    } else if (!change.empty() && change != "moved") {
        std::fprintf(stderr, "headless_picture: unknown change '%.*s'\n", int(change.size()), change.data());
        return 2;
    }
    // As many frames as the window's screenshot mode waits for.
    for (int i = 0; i < 120; ++i) {
        if (change == "moved" && i == 60) a.view.pan.x += 2.0f;
        h.frame([&](ui::Frame& f) { a.update(f); });
    }
    if (auto saved = app::save_png(h.render(ui::kPanelFill), out); !saved) {
        std::fprintf(stderr, "headless_picture: %s\n", saved.error().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "paint" && (argc == 3 || argc == 4)) return paint(argv[2], argc == 4 ? argv[3] : "");
    if (command == "compare" && (argc == 4 || argc == 5)) return compare(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    std::fputs(
        "usage: headless_picture paint OUT.png [no-topic|text|moved|order|no-selection]\n"
        "       headless_picture compare A.png B.png [MARKS.png]\n",
        stderr);
    return 2;
}
