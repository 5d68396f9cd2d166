#include "ui/picture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>

#include "imgui.h"
#include "ui/text.h"

namespace ui {

namespace {

// The box of a cubic Bézier curve itself, from its ends and the extremes
// between them: its control points may lie far outside (a relation between
// distant topics bows out a long way less than its control points do).
Rect bezier_box(const Vec2* p) {
    Rect box{p[0], p[0]};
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
            const Vec2 q = x ? Vec2{v, box.min.y} : Vec2{box.min.x, v};
            box = box.united({q, q});
        }
    };
    extend(p[0].x, p[1].x, p[2].x, p[3].x, true);
    extend(p[0].y, p[1].y, p[2].y, p[3].y, false);
    return box;
}

}  // namespace

void Picture::add(Shape s, const Vec2* pts, std::size_t n) {
    if (s.kind == ShapeKind::Bezier && n == 4) s.bounds = bezier_box(pts).expand(s.stroke.width);
    s.first = static_cast<std::uint32_t>(points.size());
    s.count = static_cast<std::uint32_t>(n);
    points.insert(points.end(), pts, pts + n);
    bounds = bounds.united(s.bounds);
    shapes.push_back(s);
}

void Picture::add(Shape s, std::initializer_list<Vec2> pts) { add(s, pts.begin(), pts.size()); }

namespace {

//----- Faces of the toolkit's fonts -----
// The screen's fonts live in the toolkit's atlas, which may be rebuilt at any
// time; a picture keeps its own copy of each font's bytes (made once per
// font and shared by every picture after), and a FreeType face on it to find
// glyph ids. Only the thread that records pictures comes here; the lock
// keeps a second recording thread (tests, the command line) safe anyway.
struct KnownFace {
    const void* data = nullptr;  // the atlas' bytes this copy was made of
    int size = 0;
    int index = 0;
    PictureFace face;
    FT_Face ft = nullptr;
};

struct FaceTable {
    std::mutex mutex;
    FT_Library library = nullptr;
    std::deque<KnownFace> known;  // a deque: pointers to its entries stay valid as it grows
    std::vector<const KnownFace*> sources;  // scratch of add_text
};

FaceTable& face_table() {
    static FaceTable table;  // never torn down: faces are handed to other threads' pictures
    return table;
}

// Copies of the font's sources, in the order the toolkit asks them for a glyph.
void sources_of(const ImFont* font, std::vector<const KnownFace*>& out) {
    out.clear();
    FaceTable& t = face_table();
    if (!t.library && FT_Init_FreeType(&t.library) != 0) return;
    for (const ImFontConfig* src : font->Sources) {
        if (!src || !src->FontData || src->FontDataSize <= 0) continue;
        const int index = static_cast<int>(src->FontNo);
        auto it = std::find_if(t.known.begin(), t.known.end(), [&](const KnownFace& k) {
            return k.data == src->FontData && k.size == src->FontDataSize && k.index == index;
        });
        if (it == t.known.end()) {
            const auto* bytes = static_cast<const unsigned char*>(src->FontData);
            auto copy = std::make_shared<const std::vector<unsigned char>>(bytes, bytes + src->FontDataSize);
            FT_Face ft = nullptr;
            if (FT_New_Memory_Face(t.library, copy->data(), static_cast<FT_Long>(copy->size()), index, &ft) != 0) continue;
            KnownFace k{src->FontData, src->FontDataSize, index, {copy, index, FT_HAS_COLOR(ft) != 0}, ft};
            t.known.push_back(std::move(k));
            it = t.known.end() - 1;
        }
        out.push_back(&*it);
    }
}

std::uint32_t picture_face(Picture& p, const PictureFace& f) {
    for (std::size_t i = 0; i < p.faces.size(); ++i) {
        if (p.faces[i].bytes == f.bytes && p.faces[i].index == f.index) return static_cast<std::uint32_t>(i);
    }
    p.faces.push_back(f);
    return static_cast<std::uint32_t>(p.faces.size() - 1);
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// The galley holds code points placed by the toolkit's font: each is drawn
// from the first source of that font that has it, which is where the
// screen takes it from too.
void add_text(Picture& picture, Vec2 pos, const Galley& g, float zoom, Rgba color) {
    if (!g.font || color.a == 0 || g.glyphs.empty()) return;
    ImFontBaked* baked = g.font->GetFontBaked(g.baked_size);
    if (!baked || baked->Size <= 0.0f) return;
    const float z = zoom > 0.0f ? zoom : 1.0f;
    const float size = g.job.size * z;
    const float ascent = baked->Ascent * (size / baked->Size);

    std::lock_guard lock(face_table().mutex);
    std::vector<const KnownFace*>& sources = face_table().sources;
    sources_of(g.font, sources);
    if (sources.empty()) return;

    PictureText text;
    text.size = size;
    text.color = color;
    text.italic = g.job.italic;
    const float stroke_w = std::max(1.0f, size / 14.0f);
    // The toolkit's advances are rounded to its rasterised pixels; drawn
    // from outlines, glyphs would stand unevenly on them. Each row keeps the
    // start and width the layout gave it, and its glyphs follow the font's
    // own advances, stretched to that width.
    struct Found {
        const KnownFace* face = nullptr;
        FT_UInt id = 0;
        float advance = 0.0f;
        float em = 0.0f;
    };
    std::vector<Found> found;
    for (const GalleyRow& row : g.rows) {
        const Vec2 origin{pos.x + row.x * z, pos.y + row.y * z + ascent};
        const float row_width = row.width * z;
        PictureText::Row out_row{origin, row_width, {}};
        const std::uint32_t end = std::min<std::uint32_t>(row.first + row.count, static_cast<std::uint32_t>(g.glyphs.size()));
        found.assign(end > row.first ? end - row.first : 0, Found{});
        float own_width = 0.0f, own_x = 0.0f;
        for (std::uint32_t i = row.first; i < end; ++i) {
            const PlacedGlyph& pg = g.glyphs[i];
            Found& f = found[i - row.first];
            f.advance = pg.advance * z;
            for (const KnownFace* k : sources) {
                if ((f.id = FT_Get_Char_Index(k->ft, pg.c)) != 0) {
                    f.face = k;
                    break;
                }
            }
            if (f.face) {
                // The toolkit sizes a face by its ascender plus descender, not by its em.
                const FT_Face ft = f.face->ft;
                const float real_dim = static_cast<float>(ft->ascender - ft->descender);
                const float upem = static_cast<float>(ft->units_per_EM);
                f.em = FT_IS_SCALABLE(ft) && real_dim > 0.0f && upem > 0.0f ? size * upem / real_dim : size;
                FT_Fixed adv = 0;
                if (pg.advance > 0.0f && upem > 0.0f && FT_Get_Advance(ft, f.id, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &adv) == 0) {
                    f.advance = static_cast<float>(adv) * f.em / upem;
                }
            }
            own_x += f.advance;
            if (pg.c != ' ' && pg.c != '\t') own_width = own_x;
        }
        const float stretch = own_width > 0.0f && row_width > 0.0f ? std::clamp(row_width / own_width, 0.8f, 1.25f) : 1.0f;
        GlyphRun* run = nullptr;
        float x = 0.0f;
        for (std::uint32_t i = row.first; i < end; ++i) {
            const PlacedGlyph& pg = g.glyphs[i];
            const Found& f = found[i - row.first];
            const float at = x;
            x += f.advance * stretch;
            append_utf8(out_row.text, pg.c);
            if (!f.face) {
                // Nothing to draw; its bytes still belong to the text around it.
                if (run && !run->clusters.empty()) {
                    const std::size_t before = run->utf8.size();
                    append_utf8(run->utf8, pg.c);
                    run->clusters.back().first += static_cast<int>(run->utf8.size() - before);
                }
                continue;
            }
            const std::uint32_t face = picture_face(picture, f.face->face);
            if (!run || run->face != face) {
                text.runs.push_back({face, f.em, {}, {}, {}});
                run = &text.runs.back();
            }
            const std::size_t before = run->utf8.size();
            append_utf8(run->utf8, pg.c);
            run->glyphs.push_back({f.id, {origin.x + at, origin.y}});
            run->clusters.emplace_back(static_cast<int>(run->utf8.size() - before), 1);
        }
        text.rows.push_back(std::move(out_row));
    }

    Shape s;
    s.kind = ShapeKind::Text;
    s.bounds = Rect::from_min_size(pos, g.size * z);
    s.text = static_cast<std::uint32_t>(picture.texts.size());
    picture.texts.push_back(std::move(text));
    picture.add(s);

    if (g.job.underline || g.job.strike) {
        for (const GalleyRow& row : g.rows) {
            if (row.width <= 0) continue;
            const float ox = pos.x + row.x * z, oy = pos.y + row.y * z, row_width = row.width * z;
            auto line = [&](float y) {
                Shape l;
                l.kind = ShapeKind::Polyline;
                l.stroke = {stroke_w, color};
                l.bounds = Rect{{ox, y}, {ox + row_width, y}}.expand(stroke_w);
                picture.add(l, {{ox, y}, {ox + row_width, y}});
            };
            if (g.job.underline) line(oy + ascent + stroke_w * 1.5f);
            if (g.job.strike) line(oy + g.row_height * z * 0.55f);
        }
    }
}

}  // namespace ui
