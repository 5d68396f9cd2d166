#include "ui/text.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "imgui.h"

namespace ui {

// Invalid bytes become U+FFFD, so no input can stall a loop over a text.
char32_t next_code_point(const char*& p, const char* end) {
    const auto b0 = static_cast<unsigned char>(*p++);
    if (b0 < 0x80) return b0;
    int extra = b0 >= 0xF0 && b0 < 0xF8 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0 || b0 >= 0xF8) return 0xFFFD;
    char32_t c = b0 & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if (p == end || (static_cast<unsigned char>(*p) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(*p++) & 0x3F);
    }
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    return c;
}

namespace {

// Characters that only steer how their neighbours look (variation selectors,
// joiners): they take no room and must not show up as a missing-glyph box.
bool is_invisible(char32_t c) {
    return (c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D || c == 0x200C || c == 0x200B || c == 0x2060 ||
           (c >= 0xE0100 && c <= 0xE01EF) || c == 0xFEFF;
}

bool is_space(char32_t c) { return c == ' ' || c == '\t'; }

std::uint64_t hash_job(const TextJob& j) {
    std::uint64_t h = std::hash<std::string_view>{}(j.text);
    auto mix = [&h](std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(static_cast<std::uint64_t>(j.family.kind));
    if (!j.family.name.empty()) mix(std::hash<std::string_view>{}(j.family.name));
    std::uint32_t bits;
    std::memcpy(&bits, &j.size, 4); mix(bits);
    std::memcpy(&bits, &j.wrap_width, 4); mix(bits);
    mix(j.color.packed());
    mix(static_cast<std::uint64_t>(j.align) | (j.italic ? 8u : 0u) | (j.underline ? 16u : 0u) | (j.strike ? 32u : 0u));
    return h;
}

}  // namespace

float baked_size_for(float size) {
    // Half-point steps up to 40 points, then whole points: the eye cannot tell
    // the scaled glyphs apart and zooming rasterises a bounded set of sizes.
    if (!(size > 1.0f)) return 1.0f;
    if (size <= 40.0f) return std::round(size * 2.0f) / 2.0f;
    return std::min(std::round(size), 400.0f);
}

void TextSystem::set_fonts(ImFont* proportional, ImFont* monospace, std::unordered_map<std::string, ImFont*> named) {
    proportional_ = proportional;
    monospace_ = monospace ? monospace : proportional;
    named_ = std::move(named);
    clear_cache();
}

ImFont* TextSystem::font_for(const FontFamily& family) const {
    switch (family.kind) {
    case FontKind::Proportional: return proportional_;
    case FontKind::Monospace: return monospace_;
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
    g.font = font_for(job.family);
    const float size = std::max(job.size, 0.0f);
    g.row_height = size;
    g.baked_size = baked_size_for(size);
    ImFontBaked* baked = g.font ? g.font->GetFontBaked(g.baked_size) : nullptr;
    const float scale = baked && baked->Size > 0 ? size / baked->Size : 0.0f;
    auto advance = [&](char32_t c) -> float {
        if (!baked || is_invisible(c)) return 0.0f;
        return baked->GetCharAdvance(static_cast<ImWchar>(c)) * scale;
    };

    const float wrap = job.wrap_width > 0.0f ? job.wrap_width : INFINITY;
    g.glyphs.reserve(job.text.size());
    GalleyRow row;
    float x = 0.0f;
    // Index of the first glyph after the last break opportunity in the row, and
    // whether the row has any break opportunity yet.
    std::uint32_t word_start = 0;
    bool row_has_break = false;
    auto finish_row = [&](std::uint32_t end) {
        row.count = end - row.first;
        float w = 0.0f;
        for (std::uint32_t i = row.first; i < end; ++i) {
            if (!is_space(g.glyphs[i].c)) w = g.glyphs[i].x + g.glyphs[i].advance;
        }
        row.width = w;
        g.rows.push_back(row);
        row = GalleyRow{};
        row.first = end;
        row.y = g.rows.size() * g.row_height;
    };

    const char* p = job.text.data();
    const char* end = p + job.text.size();
    while (p < end) {
        const char32_t c = next_code_point(p, end);
        if (c == '\n') {
            finish_row(static_cast<std::uint32_t>(g.glyphs.size()));
            x = 0.0f;
            word_start = row.first;
            row_has_break = false;
            continue;
        }
        if (c == '\r') continue;
        const float adv = advance(c);
        if (is_space(c)) {
            g.glyphs.push_back({c, x, adv});
            x += adv;
            word_start = static_cast<std::uint32_t>(g.glyphs.size());
            row_has_break = true;
            continue;
        }
        if (x + adv > wrap && row_has_break && word_start > row.first) {
            // Move the current word to a new row; words are never split.
            const std::uint32_t first_of_word = word_start;
            finish_row(first_of_word);
            const float shift = first_of_word < g.glyphs.size() ? g.glyphs[first_of_word].x : x;
            for (std::uint32_t i = first_of_word; i < g.glyphs.size(); ++i) g.glyphs[i].x -= shift;
            x -= shift;
            word_start = row.first;
            row_has_break = false;
        }
        g.glyphs.push_back({c, x, adv});
        x += adv;
    }
    finish_row(static_cast<std::uint32_t>(g.glyphs.size()));

    float width = 0.0f;
    for (const GalleyRow& r : g.rows) width = std::max(width, r.width);
    for (GalleyRow& r : g.rows) {
        switch (job.align) {
        case TextAlign::Left: r.x = 0.0f; break;
        case TextAlign::Center: r.x = (width - r.width) * 0.5f; break;
        case TextAlign::Right: r.x = width - r.width; break;
        }
    }
    g.size = {width, g.rows.size() * g.row_height};
    return g;
}

namespace {

thread_local std::size_t shared_misses = 0;
const Galley NO_GALLEY{};

std::uint64_t last_used(const std::uint64_t& stamp) {
    return std::atomic_ref<const std::uint64_t>(stamp).load(std::memory_order_relaxed);
}
// Only a first use in a frame writes: threads working at once ask for the
// same few texts again and again, and must not pass the line around.
void mark_used(std::uint64_t& stamp, std::uint64_t frame) {
    if (last_used(stamp) != frame) std::atomic_ref<std::uint64_t>(stamp).store(frame, std::memory_order_relaxed);
}

}  // namespace

// Epochs are unique across all text systems, so one remembered from another
// text system (its galleys and fonts long gone) never matches by chance.
std::uint64_t TextSystem::fresh_epoch() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

std::size_t TextSystem::take_misses() { return std::exchange(shared_misses, 0); }

const Galley& TextSystem::found(std::uint32_t index, GalleyHandle* hint) {
    Stamp& st = stamps_[index];
    mark_used(st.last_used, frame_);
    if (hint) *hint = {index, st.generation};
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
    if (shared_) {
        ++shared_misses;
        return NO_GALLEY;
    }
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
        if (st.generation == hint.generation && last_used(st.last_used) != 0 && e.hash == h && e.galley.job == job)
            return found(hint.index, &hint);
    }
    return look_up(job, h, &hint);
}

bool TextSystem::keep(const GalleyHandle& handle) {
    if (handle.index >= entries_.size()) return false;
    Stamp& st = stamps_[handle.index];
    if (st.generation != handle.generation || last_used(st.last_used) == 0) return false;
    mark_used(st.last_used, frame_);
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
    ++frame_;
}

}  // namespace ui
