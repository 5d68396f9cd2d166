#pragma once
// Small ZIP archives built in memory for the XMind tests.

#include <string>
#include <utility>
#include <vector>

namespace fixture {

// An archive holding the entries in order, Deflate-compressed.
std::string make_zip(const std::vector<std::pair<std::string, std::string>>& entries);

// The entry's bytes, or "<missing>".
std::string zip_entry(const std::string& archive, const std::string& name);

// A fresh empty folder under the build's test scratch folder.
std::string scratch_dir(const std::string& name);

}  // namespace fixture
