#include "ui/text.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "base/utf8.h"
#include "imgui.h"
#include "ui/glyph_atlas.h"
#include "ui/line_breaks.h"

namespace ui {

// Invalid bytes become U+FFFD (the decoder's lenient mode), so no input can
// stall a loop over a text.
char32_t next_code_point(const char*& p, const char* end) {
    const base::CodePoint c = base::decode_utf8({p, static_cast<std::size_t>(end - p)}, 0, base::Utf8Mode::Lenient);
    p += c.length;
    return c.value;
}

using base::ELLIPSIS;

std::string_view shown_prefix(std::string_view text) {
    // Invalid bytes are shown as U+FFFD either way.
    return base::utf8_prefix(text, MAX_SHOWN_BYTES);
}

void assign_shown(std::string& out, std::string_view text) {
    const std::string_view prefix = shown_prefix(text);
    out.assign(prefix);
    if (prefix.size() < text.size()) out.append(ELLIPSIS);
}

namespace {

// A shaped glyph placed at `origin` in a row of em size `size`, written
// where it is kept: a glyph made elsewhere and copied over would be read
// back whole from the halves just written, which stalls the processor.
[[gnu::always_inline]] inline void place(PlacedGlyph& p, const ShapedGlyph& s, float origin, float size, std::uint32_t cluster) {
    p.x = origin + s.x * size;
    // No face numbers more glyphs; one that claims to is not drawn.
    p.glyph = static_cast<std::uint16_t>(s.glyph);
    p.face = s.glyph <= 0xFFFF ? s.face : NO_FACE;
    // Rounded to nearest by hand: a call into the maths library for every glyph shows.
    const float rise = std::clamp(s.y * PlacedGlyph::RISE_PER_EM, -32767.0f, 32767.0f);
    p.rise = static_cast<std::int16_t>(rise + (rise < 0.0f ? -0.5f : 0.5f));
    p.cluster = std::min<std::uint32_t>(cluster, 0x7FFF) & 0x7FFFu;
    p.space = s.space ? 1 : 0;
}

std::uint64_t hash_job(const TextJob& j) {
    std::uint64_t h = std::hash<std::string_view>{}(j.text);
    auto mix = [&h](std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(static_cast<std::uint64_t>(j.family.kind));
    if (!j.family.name.empty()) mix(std::hash<std::string_view>{}(j.family.name));
    std::uint32_t bits;
    std::memcpy(&bits, &j.size, 4);
    mix(bits);
    std::memcpy(&bits, &j.wrap_width, 4);
    mix(bits);
    mix(j.color.packed());
    mix(static_cast<std::uint64_t>(j.align) | (j.italic ? 8u : 0u) | (j.underline ? 16u : 0u) | (j.strike ? 32u : 0u));
    return h;
}

}  // namespace

TextSystem::TextSystem() : engine_(std::make_unique<FontEngine>()) {}
TextSystem::~TextSystem() = default;

void TextSystem::set_fonts(ImFont* proportional, ImFont* monospace, std::unordered_map<std::string, ImFont*> named) {
    proportional_ = proportional;
    monospace_ = monospace ? monospace : proportional;
    named_ = std::move(named);
    clear_cache();
}

ImFont* TextSystem::font_for(const FontFamily& family) const {
    switch (family.kind) {
        case FontKind::Proportional:
            return proportional_;
        case FontKind::Monospace:
            return monospace_;
        case FontKind::Named: {
            auto it = named_.find(family.name);
            return it != named_.end() ? it->second : proportional_;
        }
    }
    return proportional_;
}

Galley TextSystem::layout_uncached(const TextJob& job) const {
    Galley g;
    g.job = job;
    g.engine = engine_.get();
    FontEngine& fe = *engine_;
    const float size = std::max(job.size, 0.0f);
    const FontEngine::Primary primary = fe.primary(job.family, job.italic);
    g.face = primary.face;
    g.slant = primary.slant;
    const FaceMetrics& m = fe.metrics(primary.face);
    g.row_height = m.line_height * size;
    g.ascent = (m.ascent + (m.line_height - m.ascent - m.descent) * 0.5f) * size;

    const float wrap = job.wrap_width > 0.0f ? job.wrap_width : INFINITY;
    // Only the shown part is shaped, so time and memory stay bounded by what
    // a box can show, however long the text. The ellipsis's glyph points at
    // the first byte left out.
    std::string cut;
    std::string_view text = job.text;
    if (text.size() > MAX_SHOWN_BYTES) {
        assign_shown(cut, text);
        text = cut;
    }
    bool full = false;                    // MAX_SHOWN_ROWS rows are laid out; the rest is left out
    std::uint32_t left_out = UINT32_MAX;  // the first byte that was not laid out
    GalleyRow row;
    float x = 0.0f;            // pen in the row
    bool row_has_ink = false;  // the row holds something other than white space
    auto finish_row = [&] {
        const auto end = static_cast<std::uint32_t>(g.glyphs.size());
        row.count = end - row.first;
        float w = 0.0f;
        for (std::uint32_t i = row.first; i < end; ++i) {
            if (!g.glyphs[i].space) w = std::max(w, g.glyphs[i].x + g.advances[i]);
        }
        row.width = w;
        g.rows.push_back(row);
        row = GalleyRow{};
        row.first = end;
        row.y = static_cast<float>(g.rows.size()) * g.row_height;
        x = 0.0f;
        row_has_ink = false;
        full = g.rows.size() >= MAX_SHOWN_ROWS;
    };

    auto append = [&](const ShapedGlyph& s, float origin, std::uint32_t cluster) {
        place(g.glyphs.emplace_back(), s, origin, size, cluster);
        g.advances.push_back(s.advance * size);
    };

    // A piece runs from one break opportunity to the next: a word with the
    // white space after it, or one character of a script without spaces.
    auto place_piece = [&](std::uint32_t from, std::uint32_t to) {
        if (from >= to) return;
        if (full) {
            left_out = std::min(left_out, from);
            return;
        }
        const std::span<const ShapedGlyph> piece = fe.shape_piece(text.substr(from, to - from), primary.face);
        float ink = 0.0f, total = 0.0f;
        for (const ShapedGlyph& s : piece) {
            total = std::max(total, s.x + s.advance);
            if (!s.space) ink = std::max(ink, s.x + s.advance);
        }
        ink *= size;
        total *= size;
        if (row_has_ink && x + ink > wrap) finish_row();
        if (full) {
            left_out = std::min(left_out, from);
            return;
        }
        float origin = x;
        if (ink > wrap) {
            // Wider than a whole row: broken between clusters where it overflows.
            for (std::size_t k = 0; k < piece.size(); ++k) {
                const ShapedGlyph& s = piece[k];
                const bool starts_cluster = k == 0 || s.cluster != piece[k - 1].cluster;
                const float right = origin + (s.x + s.advance) * size;
                if (right > wrap && starts_cluster && row_has_ink && !s.space) {
                    finish_row();
                    if (full) {
                        left_out = std::min(left_out, from + s.cluster);
                        return;
                    }
                    origin = -s.x * size;
                }
                append(s, origin, from + s.cluster);
                row_has_ink = true;
            }
            x = origin + total;
            return;
        }
        const std::size_t at = g.glyphs.size();
        g.glyphs.resize(at + piece.size());
        g.advances.resize(at + piece.size());
        PlacedGlyph* out = g.glyphs.data() + at;
        float* advance = g.advances.data() + at;
        for (const ShapedGlyph& s : piece) {
            place(*out++, s, origin, size, from + s.cluster);
            *advance++ = s.advance * size;
        }
        x = origin + total;
        row_has_ink = row_has_ink || ink > 0.0f;
    };

    g.glyphs.reserve(text.size());
    g.advances.reserve(text.size());
    std::vector<Piece>& pieces = pieces_;
    find_pieces(text, pieces);
    for (const Piece& piece : pieces) {
        if (full) {
            // The rows ran out at a line feed: what follows it is left out.
            if (piece.from < text.size()) left_out = std::min<std::uint32_t>(left_out, piece.from);
            break;
        }
        place_piece(piece.from, piece.to);
        if (piece.row_ends && !full) finish_row();
    }
    if (left_out != UINT32_MAX) {
        // A row of its own after the last one laid out says that more follows.
        for (const ShapedGlyph& s : fe.shape_piece(ELLIPSIS, primary.face)) {
            append(s, 0.0f, left_out);
        }
    }
    finish_row();
    g.rises = std::ranges::any_of(g.glyphs, [](const PlacedGlyph& p) { return p.rise != 0; });

    float width = 0.0f;
    for (const GalleyRow& r : g.rows) width = std::max(width, r.width);
    for (GalleyRow& r : g.rows) {
        switch (job.align) {
            case TextAlign::Left:
                r.x = 0.0f;
                break;
            case TextAlign::Center:
                r.x = (width - r.width) * 0.5f;
                break;
            case TextAlign::Right:
                r.x = width - r.width;
                break;
        }
    }
    g.size = {width, static_cast<float>(g.rows.size()) * g.row_height};
    return g;
}

// Epochs are unique across all text systems, so one remembered from another
// text system (its galleys and fonts long gone) never matches by chance.
std::uint64_t TextSystem::fresh_epoch() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

const Galley& TextSystem::found(std::uint32_t index, GalleyHandle* hint) {
    Stamp& st = stamps_[index];
    st.last_used = frame_;
    if (hint) *hint = {index, st.generation};
    // A map asks for its texts in the same order frame after frame, the
    // order they were laid out and stored in: fetch what painting the next
    // ones will read while this one is painted, since thousands of galleys
    // are far from the cache (a thousand or so, about a megabyte, stay in
    // it anyway). An entry is fetched two look-ups before its glyphs are,
    // so that its pointers are at hand by then.
    constexpr std::size_t AHEAD = 2, FEW = 1024;
    if (entries_.size() <= FEW) return entries_[index].galley;
    if (index + 2 * AHEAD < entries_.size()) {
        const char* entry = reinterpret_cast<const char*>(&entries_[index + 2 * AHEAD]);
        for (std::size_t at = 0; at < sizeof(Entry); at += 64) __builtin_prefetch(entry + at);
    }
    if (index + AHEAD < entries_.size()) {
        const Galley& next = entries_[index + AHEAD].galley;
        __builtin_prefetch(next.job.text.data());
        __builtin_prefetch(next.rows.data());
        const char* glyphs = reinterpret_cast<const char*>(next.glyphs.data());
        const std::size_t bytes = std::min<std::size_t>(next.glyphs.size() * sizeof(PlacedGlyph), 768);
        for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(glyphs + at);
    }
    return entries_[index].galley;
}

void TextSystem::rebuild_slots(std::size_t capacity) {
    slots_.assign(capacity, EMPTY);
    const std::size_t mask = capacity - 1;
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        if (stamps_[i].last_used == 0) continue;
        std::size_t s = entries_[i].hash & mask;
        while (slots_[s] != EMPTY) s = (s + 1) & mask;
        slots_[s] = i;
    }
}

const Galley& TextSystem::insert(const TextJob& job, std::uint64_t hash, GalleyHandle* hint) {
    if ((live_ + 1) * 2 > slots_.size()) rebuild_slots(std::max<std::size_t>(64, slots_.size() * 2));
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
        stamps_.emplace_back();
    }
    Entry& e = entries_[index];
    e.galley = layout_uncached(job);
    e.hash = hash;
    ++live_;
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = hash & mask;
    while (slots_[s] != EMPTY) s = (s + 1) & mask;
    slots_[s] = index;
    return found(index, hint);
}

const Galley& TextSystem::look_up(const TextJob& job, std::uint64_t hash, GalleyHandle* hint) {
    if (!slots_.empty()) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = hash & mask; slots_[s] != EMPTY; s = (s + 1) & mask) {
            const Entry& e = entries_[slots_[s]];
            if (e.hash == hash && e.galley.job == job) return found(slots_[s], hint);
        }
    }
    return insert(job, hash, hint);
}

const Galley& TextSystem::layout(const TextJob& job) { return look_up(job, hash_job(job), nullptr); }

const Galley& TextSystem::layout(const TextJob& job, GalleyHandle& hint) {
    const std::uint64_t h = hash_job(job);
    if (hint.index < entries_.size()) {
        const Stamp& st = stamps_[hint.index];
        const Entry& e = entries_[hint.index];
        if (st.generation == hint.generation && st.last_used != 0 && e.hash == h && e.galley.job == job) return found(hint.index, &hint);
    }
    return look_up(job, h, &hint);
}

bool TextSystem::keep(const GalleyHandle& handle) {
    if (handle.index >= entries_.size()) return false;
    Stamp& st = stamps_[handle.index];
    if (st.generation != handle.generation || st.last_used == 0) return false;
    st.last_used = frame_;
    return true;
}

void TextSystem::hold(const GalleyHandle& handle) {
    if (handle.index >= entries_.size()) return;
    Stamp& st = stamps_[handle.index];
    if (st.generation == handle.generation && st.last_used != 0) ++st.holds;
}

void TextSystem::release(const GalleyHandle& handle) {
    if (handle.index >= entries_.size()) return;
    Stamp& st = stamps_[handle.index];
    if (st.generation != handle.generation || st.holds == 0) return;
    // From now on it ages like any other entry.
    if (--st.holds == 0) st.last_used = std::max(st.last_used, frame_);
}

void TextSystem::clear_cache() {
    epoch_ = fresh_epoch();
    entries_.clear();
    stamps_.clear();
    free_.clear();
    slots_.clear();
    live_ = 0;
}

void TextSystem::end_frame() {
    // Keep a galley for a few frames after its last use, so a topic that
    // blinks out of view for a frame (culling, a menu) is not laid out again.
    // The sweep walks the whole cache, so it runs every fourth frame only.
    constexpr std::uint64_t keep_frames = 3;
    constexpr std::uint64_t sweep_every = 4;
    if (frame_ % sweep_every == 0) {
        bool dropped = false;
        for (std::uint32_t i = 0; i < stamps_.size(); ++i) {
            Stamp& st = stamps_[i];
            if (st.last_used == 0 || st.holds > 0 || st.last_used + keep_frames >= frame_) continue;
            entries_[i].galley = Galley{};
            st.last_used = 0;
            ++st.generation;
            free_.push_back(i);
            --live_;
            dropped = true;
        }
        if (dropped) {
            // Probing needs unbroken runs: lay the table out again without the
            // dropped entries, smaller when most of it went.
            std::size_t capacity = slots_.size();
            while (capacity > 64 && live_ * 8 < capacity) capacity /= 2;
            rebuild_slots(capacity);
        }
    }
    engine_->atlas().end_frame();
    ++frame_;
}

}  // namespace ui
