#include "ui/picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "ui/font_engine.h"
#include "ui/text.h"

namespace ui {

namespace {

// The box of a cubic Bézier curve itself, from its ends and the extremes
// between them: its control points may lie far outside (a relation between
// distant topics bows out a long way less than its control points do).
base::Rect bezier_box(const base::Vec2* p) {
    base::Rect box{p[0], p[0]};
    box = box.united({p[3], p[3]});
    auto extend = [&](float a, float b, float c, float d, bool x) {
        // B'(t) / 3 = (−a + 3b − 3c + d) t² + 2 (a − 2b + c) t + (b − a)
        const float qa = -a + 3.0f * b - 3.0f * c + d, qb = 2.0f * (a - 2.0f * b + c), qc = b - a;
        float roots[2];
        int n = 0;
        if (std::fabs(qa) < 1e-6f) {
            if (std::fabs(qb) > 1e-6f) roots[n++] = -qc / qb;
        } else if (const float disc = qb * qb - 4.0f * qa * qc; disc >= 0.0f) {
            const float r = std::sqrt(disc);
            roots[n++] = (-qb + r) / (2.0f * qa);
            roots[n++] = (-qb - r) / (2.0f * qa);
        }
        for (int i = 0; i < n; ++i) {
            const float t = roots[i];
            if (!(t > 0.0f && t < 1.0f)) continue;
            const float u = 1.0f - t;
            const float v = u * u * u * a + 3.0f * u * u * t * b + 3.0f * u * t * t * c + t * t * t * d;
            const base::Vec2 q = x ? base::Vec2{v, box.min.y} : base::Vec2{box.min.x, v};
            box = box.united({q, q});
        }
    };
    extend(p[0].x, p[1].x, p[2].x, p[3].x, true);
    extend(p[0].y, p[1].y, p[2].y, p[3].y, false);
    return box;
}

}  // namespace

void Picture::add(Shape s, const base::Vec2* pts, std::size_t n) {
    if (s.kind == ShapeKind::Bezier && n == 4) s.bounds = bezier_box(pts).expand(s.stroke.width);
    s.first = static_cast<std::uint32_t>(points.size());
    s.count = static_cast<std::uint32_t>(n);
    points.insert(points.end(), pts, pts + n);
    bounds = bounds.united(s.bounds);
    shapes.push_back(s);
}

void Picture::add(Shape s, std::initializer_list<base::Vec2> pts) { add(s, pts.begin(), pts.size()); }

namespace {

std::uint32_t picture_face(Picture& p, const FaceFile& f) {
    for (std::size_t i = 0; i < p.faces.size(); ++i) {
        const PictureFace& k = p.faces[i];
        if (k.path == f.path && k.index == f.index && k.bytes == f.bytes) return static_cast<std::uint32_t>(i);
    }
    p.faces.push_back({f.path, f.bytes, f.index, f.color});
    return static_cast<std::uint32_t>(p.faces.size() - 1);
}

}  // namespace

// Every glyph is played back from the face and glyph id the layout shaped
// it with, at the position it gave; clusters pair the glyphs with the bytes
// of the text they show, so that PDF readers copy and search the real text.
void add_text(Picture& picture, base::Vec2 pos, const Galley& g, float scale, base::Rgba color) {
    if (!g.engine || color.a == 0 || g.rows.empty() || !(scale > 0.0f)) return;
    // The bytes the glyphs' clusters point into: a long text was laid out
    // from its shown part only.
    std::string cut;
    std::string_view src = g.job.text;
    if (src.size() > MAX_SHOWN_BYTES) {
        assign_shown(cut, src);
        src = cut;
    }
    const float size = g.job.size * scale;
    PictureText text;
    text.size = size;
    text.color = color;
    text.italic = g.slant;
    // Faces by id, looked up once per text.
    std::vector<std::pair<FaceId, std::uint32_t>> known;
    auto face_index = [&](FaceId id) -> std::optional<std::uint32_t> {
        for (auto [k, v] : known) {
            if (k == id) return v;
        }
        const std::optional<FaceFile> f = face_file(*g.engine, id);
        if (!f) return std::nullopt;
        const std::uint32_t v = picture_face(picture, *f);
        known.emplace_back(id, v);
        return v;
    };
    for (std::size_t r = 0; r < g.rows.size(); ++r) {
        const GalleyRow& row = g.rows[r];
        const base::Vec2 origin{pos.x + row.x * scale, pos.y + (row.y + g.ascent) * scale};
        const std::uint32_t end = std::min<std::uint32_t>(row.first + row.count, static_cast<std::uint32_t>(g.glyphs.size()));
        // The row's bytes: from its first cluster to the next row's.
        std::uint32_t lo = static_cast<std::uint32_t>(src.size()), hi = 0;
        for (std::uint32_t i = row.first; i < end; ++i) lo = std::min<std::uint32_t>(lo, g.glyphs[i].cluster);
        std::uint32_t row_end = static_cast<std::uint32_t>(src.size());
        for (std::size_t n = r + 1; n < g.rows.size(); ++n) {
            const GalleyRow& next = g.rows[n];
            if (next.count == 0 || next.first >= g.glyphs.size()) continue;
            row_end = g.glyphs[next.first].cluster;
            for (std::uint32_t i = next.first; i < next.first + next.count && i < g.glyphs.size(); ++i)
                row_end = std::min<std::uint32_t>(row_end, g.glyphs[i].cluster);
            break;
        }
        hi = std::max(lo, std::min<std::uint32_t>(row_end, static_cast<std::uint32_t>(src.size())));
        lo = std::min(lo, hi);
        std::string row_text(src.substr(lo, hi - lo));
        while (!row_text.empty() && (row_text.back() == '\n' || row_text.back() == '\r')) row_text.pop_back();
        text.rows.push_back({origin, row.width * scale, row_text});

        const float rise = g.rise_unit() * scale;
        // Runs of one face; clusters only while they grow along the row (left to right).
        std::uint32_t i = row.first;
        while (i < end) {
            const PlacedGlyph& first = g.glyphs[i];
            const std::optional<std::uint32_t> face = first.face == NO_FACE ? std::nullopt : face_index(first.face);
            std::uint32_t j = i + 1;
            while (j < end && g.glyphs[j].face == first.face) ++j;
            if (face) {
                GlyphRun run;
                run.face = *face;
                run.size = size;
                bool ordered = true;
                for (std::uint32_t k = i; k < j; ++k) {
                    const PlacedGlyph& pg = g.glyphs[k];
                    run.glyphs.push_back({pg.glyph, {origin.x + pg.x * scale, origin.y + float(pg.rise) * rise}});
                    if (k > i && pg.cluster < g.glyphs[k - 1].cluster) ordered = false;
                }
                const std::uint32_t from = g.glyphs[i].cluster;
                const std::uint32_t to = j < end ? g.glyphs[j].cluster : hi;
                if (ordered && from < to && to <= src.size()) {
                    run.utf8 = src.substr(from, to - from);
                    for (std::uint32_t k = i; k < j;) {
                        std::uint32_t m = k + 1;
                        while (m < j && g.glyphs[m].cluster == g.glyphs[k].cluster) ++m;
                        const std::uint32_t next = m < j ? g.glyphs[m].cluster : to;
                        run.clusters.emplace_back(static_cast<int>(next - g.glyphs[k].cluster), static_cast<int>(m - k));
                        k = m;
                    }
                }
                text.runs.push_back(std::move(run));
            }
            i = j;
        }
    }

    Shape s;
    s.kind = ShapeKind::Text;
    s.bounds = base::Rect::from_min_size(pos, g.size * scale);
    s.text = static_cast<std::uint32_t>(picture.texts.size());
    picture.texts.push_back(std::move(text));
    picture.add(s);

    if (g.job.underline || g.job.strike) {
        const FaceMetrics& m = g.engine->metrics(g.face);
        const float w = std::max(0.5f, m.stroke * size);
        for (const GalleyRow& row : g.rows) {
            if (row.width <= 0) continue;
            const float ox = pos.x + row.x * scale, baseline = pos.y + (row.y + g.ascent) * scale, row_width = row.width * scale;
            auto line = [&](float y) {
                Shape l;
                l.kind = ShapeKind::Polyline;
                l.stroke = {w, color};
                l.bounds = base::Rect{{ox, y}, {ox + row_width, y}}.expand(w);
                picture.add(l, {{ox, y}, {ox + row_width, y}});
            };
            if (g.job.underline) line(baseline + std::max(m.underline_pos * size, w));
            if (g.job.strike) line(baseline - m.strike_pos * size);
        }
    }
}

}  // namespace ui
