/*
 * Writes and reads ZIP archives through libzip, wholly in memory, and prepares scratch folders on
 * disk. The string make_zip returns can go straight into zip_entry, which reads one entry back.
 */
#include "zip_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <zip.h>

namespace fixture {

std::string make_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close drops the archive's reference to the source; this extra one keeps the written
    // bytes readable until zip_source_free.
    zip_source_keep(out);
    zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    if (zip == nullptr) throw std::runtime_error("zip_open_from_source");
    for (const auto& [name, bytes] : entries) {
        // Nothing is copied here: libzip reads the bytes during zip_close, so entries must stay
        // unchanged until then.
        zip_source_t* data = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(zip, name.c_str(), data, 0);
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    if (zip_close(zip) < 0) throw std::runtime_error("zip_close");
    zip_source_open(out);
    std::string archive;
    char chunk[4096];
    for (zip_int64_t n; (n = zip_source_read(out, chunk, sizeof chunk)) > 0;) archive.append(chunk, std::size_t(n));
    zip_source_close(out);
    zip_source_free(out);
    return archive;
}

std::string zip_entry(const std::string& archive, const std::string& name) {
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, nullptr);
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, nullptr);
    if (zip == nullptr) {
        // A failed open leaves the source with the caller; after a successful one zip_discard
        // releases it.
        zip_source_free(source);
        return "<missing>";
    }
    std::string bytes = "<missing>";
    if (zip_file_t* file = zip_fopen(zip, name.c_str(), 0)) {
        // An entry of zero bytes thus gives "", distinct from "<missing>".
        bytes.clear();
        char chunk[4096];
        for (zip_int64_t n; (n = zip_fread(file, chunk, sizeof chunk)) > 0;) bytes.append(chunk, std::size_t(n));
        zip_fclose(file);
    }
    zip_discard(zip);
    return bytes;
}

std::string scratch_dir(const std::string& name) {
    const char* base = std::getenv("ZM_TEST_TMP");
    const std::filesystem::path dir = std::filesystem::path(base ? base : ZM_BINARY_DIR "/test-tmp") / "io_exchange" / name;
    // A second call with the same name wipes what the first left there.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace fixture
