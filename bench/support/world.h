// What the painting and export benchmarks share: a headless window with the
// default fonts, the themes and the font families, made once per program
// (installing fonts takes longer than most measured iterations).
#pragma once
#include <vector>

#include "layout/font_list.h"
#include "support/headless.h"
#include "theme/themes.h"

namespace bench_world {

struct World {
    support::Headless h{{1920, 1080}};
    std::vector<theme::Theme> themes = theme::all_themes();
    layout::Fonts fonts;
    World() { h.install_default_fonts(); }
};

inline World& world() {
    static World w;
    return w;
}

}  // namespace bench_world
