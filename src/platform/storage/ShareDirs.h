#pragma once

#include <filesystem>
#include <vector>

namespace bv::storage {

// The folders that may hold the files the game ships with, the likeliest first: share/brimvale
// beside the program and beside its parent folder (an install prefix's bin/ or the build's tests/).
std::vector<std::filesystem::path> ShareDirs();

}  // namespace bv::storage
