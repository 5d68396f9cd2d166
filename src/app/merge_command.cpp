/*
 * Reads maps, merges or compares them, and reports through stdout, stderr and an exit code. Each
 * command has a parser that turns raw arguments into paths or an error text, and a runner that
 * takes the parser's result. Both runners load through read_version, so a path that cannot be read
 * ends them with 2 before any output is produced. A merge that finds conflicts still writes its
 * result first and lists the conflicts afterwards.
 */
#include "app/merge_command.h"

#include <cstdio>

#include "io/load_any.h"
#include "io/native/native.h"
#include "io/out_of_memory.h"
#include "model/merge.h"

namespace app {

namespace {

std::expected<model::Document, std::string> read_version(const std::filesystem::path& path) {
    // Compared as a path and not opened. The sheets are cleared explicitly, so the result has none
    // whatever a default Document starts with.
    if (path == "/dev/null") {
        model::Document nothing;
        nothing.sheets.clear();
        return nothing;
    }
    auto loaded = io::guard_memory([&] { return io::load_any(path); });
    if (!loaded) return std::unexpected(path.string() + ": " + loaded.error());
    // Repaired before it is returned, so the merge and the diff work on repaired documents only.
    loaded->repair();
    return std::move(*loaded);
}

void print(std::FILE* to, const std::string& text) { std::fwrite(text.data(), 1, text.size(), to); }

}  // namespace

// Options may stand between the files: "B -o OUT O T" gives base B, ours O and theirs T. The
// argument after -o is taken as it is, even if it starts with a dash, and a lone "-" counts as a
// file name.
std::expected<MergeRequest, std::string> parse_merge(std::span<const std::string_view> args) {
    std::vector<std::string_view> files;
    std::optional<std::string_view> out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" || args[i] == "--output") {
            if (i + 1 >= args.size()) return std::unexpected(std::string(args[i]) + " braucht eine Datei");
            if (out) return std::unexpected("-o steht zweimal da");
            out = args[++i];
        } else if (args[i].starts_with("-") && args[i] != "-") {
            return std::unexpected("unbekannte Option " + std::string(args[i]));
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 3 || !out) return std::unexpected("--merge braucht BASIS, UNSERE und IHRE Fassung und -o AUSGABE");
    return MergeRequest{files[0], files[1], files[2], *out};
}

int run_merge(const MergeRequest& request) {
    std::vector<model::Document> versions;
    // This order fixes the indices used below: 0 is the base, 1 ours, 2 theirs.
    for (const std::filesystem::path* path : {&request.base, &request.ours, &request.theirs}) {
        auto doc = read_version(*path);
        if (!doc) {
            std::fprintf(stderr, "zindrel-mind: Öffnen fehlgeschlagen: %s\n", doc.error().c_str());
            return 2;
        }
        versions.push_back(std::move(*doc));
    }
    auto merged = io::guard_memory(
        [&]() -> std::expected<model::MergeOutcome, std::string> { return model::merge(versions[0], versions[1], versions[2]); });
    if (!merged) {
        std::fprintf(stderr, "zindrel-mind: Zusammenführen fehlgeschlagen: %s\n", merged.error().c_str());
        return 2;
    }
    if (auto written = io::save_doc(merged->doc, request.out); !written) {
        std::fprintf(stderr, "zindrel-mind: Schreiben fehlgeschlagen: %s\n", written.error().c_str());
        return 2;
    }
    if (merged->conflicts.empty()) return 0;
    for (const std::string& conflict : merged->conflicts) std::fprintf(stderr, "Konflikt: %s\n", conflict.c_str());
    const std::size_t n = merged->conflicts.size();
    std::fprintf(stderr, "%zu %s; die andere Fassung steht in der Notiz der Themen mit dem Label „Konflikt“.\n", n,
                 n == 1 ? "Konflikt" : "Konflikte");
    return 1;
}

std::expected<std::vector<std::filesystem::path>, std::string> parse_diff(std::span<const std::string_view> args) {
    for (const std::string_view arg : args)
        if (arg.starts_with("--")) return std::unexpected("unbekannte Option " + std::string(arg));
    switch (args.size()) {
        case 1:
        case 2:
            return std::vector<std::filesystem::path>(args.begin(), args.end());
        case 7:
            // For "map old h1 m1 new h2 m2" this picks old and new.
            return std::vector<std::filesystem::path>{args[1], args[4]};
        default:
            return std::unexpected("--diff braucht eine Datei (Übersicht) oder zwei (Änderungen)");
    }
}

// Needs one or two paths, which is what parse_diff returns on success; with any other number the
// indexing below would leave the vector.
int run_diff(const std::vector<std::filesystem::path>& files) {
    std::vector<model::Document> docs;
    for (const std::filesystem::path& path : files) {
        auto doc = read_version(path);
        if (!doc) {
            std::fprintf(stderr, "zindrel-mind: Öffnen fehlgeschlagen: %s\n", doc.error().c_str());
            return 2;
        }
        docs.push_back(std::move(*doc));
    }
    print(stdout, docs.size() == 1 ? model::outline_text(docs[0]) : model::diff_text(model::diff(docs[0], docs[1])));
    return 0;
}

}  // namespace app
