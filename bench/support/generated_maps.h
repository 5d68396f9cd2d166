// Generated maps for the benchmarks: broad (every topic a main topic), deep
// (one chain) and realistic (3–7 children per topic, texts of a few words,
// some notes, markers, dates, labels, styles and relations).
#pragma once
#include <chrono>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "model/document.h"

namespace bench_maps {

// Selects how make_map grows the tree. Broad and Deep number their topics and draw no random
// values; Realistic takes its words, child counts and extras from one seeded generator, so the
// order of those draws decides the result.
enum class MapShape { Broad, Deep, Realistic };

inline const char* const WORDS[] = {"Planung",  "Budget",  "Angebot", "Termin",    "Kartons", "Umzug",   "Keller", "Küche",
                                    "Internet", "Vertrag", "Strom",   "Schlüssel", "Möbel",   "Behörde", "Ideen",  "Party"};
inline const char* const MARKERS[] = {"prio-1", "prio-2", "task-50", "task-100", "flag-orange", "emo-bulb", "sym-question"};

// Takes exactly count draws from rng, so a changed count shifts every later draw of the map. Words
// may repeat, and a count of 0 gives an empty text.
inline std::string make_words(std::mt19937& rng, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i) text += ' ';
        text += WORDS[rng() % std::size(WORDS)];
    }
    return text;
}

inline model::Document make_map(MapShape shape, int topics) {
    // The fixed seed makes runs comparable: the same shape and count give the same map on each
    // call.
    std::mt19937 rng(42);
    model::Document doc;
    model::Sheet& sheet = doc.sheets[0];
    switch (shape) {
        case MapShape::Broad:
            for (int i = 1; i < topics; ++i) sheet.add_child(sheet.root, "Thema " + std::to_string(i));
            break;
        case MapShape::Deep: {
            model::TopicId last = sheet.root;
            // Each new topic becomes the next parent, so the last one sits topics - 1 levels below
            // the root.
            for (int i = 1; i < topics; ++i) last = sheet.add_child(last, "Schritt " + std::to_string(i));
            break;
        }
        case MapShape::Realistic: {
            // Breadth-first growth: each topic gets 3–7 children until the count
            // is reached, so depth grows like a real map's (about 6 levels at 10^5).
            std::vector<model::TopicId> queue{sheet.root};
            // The queue cannot run dry: below the target, each parent visited adds at least one
            // child.
            for (std::size_t next = 0; int(sheet.topics.size()) < topics; ++next) {
                const model::TopicId parent = queue[next];
                const int children = 3 + int(rng() % 5);
                // The size is checked again per child so the last family stops on the exact count:
                // for 5 topics, a root with 3 children leaves one for the next parent.
                for (int c = 0; c < children && int(sheet.topics.size()) < topics; ++c) {
                    const model::TopicId id = sheet.add_child(parent, make_words(rng, 1 + int(rng() % 4)));
                    queue.push_back(id);
                    model::Topic& t = *sheet.get_mut(id);
                    if (rng() % 10 == 0)
                        t.note = make_words(rng, 12).append("\n- ").append(make_words(rng, 3)).append("\n- ").append(make_words(rng, 3));
                    if (rng() % 5 == 0) t.markers.push_back(MARKERS[rng() % std::size(MARKERS)]);
                    if (rng() % 20 == 0)
                        t.date =
                            model::add_days(model::Date{std::chrono::year{2025}, std::chrono::March, std::chrono::day{7}}, int(rng() % 60));
                    if (rng() % 25 == 0) t.labels = {"Pflicht", "Büro"};
                    if (rng() % 30 == 0) {
                        t.fill = model::Rgb{std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng())};
                        t.bold = true;
                        t.font_size = 14.5f;
                    }
                    // A collapsed topic stays in the queue and still gets children, so fewer
                    // topics can be visible than the map holds.
                    if (rng() % 40 == 0) t.collapsed = true;
                }
            }
            // Integer division: 1000 topics ask for 5 relations, fewer than 200 for none.
            for (int r = 0; r < topics / 200; ++r) sheet.add_relation(1 + rng() % std::uint64_t(topics), 1 + rng() % std::uint64_t(topics));
            break;
        }
    }
    return doc;
}

}  // namespace bench_maps
