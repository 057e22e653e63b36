#pragma once
// Whether two names on a command line mean the same file.

#include <string>

namespace vellox::render
{

// True when `a` and `b` name the same file: by identity (device and inode, links followed)
// when both exist, so "op/s3.wav", "./op/s3.wav", "op//s3.wav", an absolute path, a symbolic
// link and a hard link all match; by their absolute paths with links followed otherwise.
// "-" (standard output) matches only itself.
bool sameFile(const std::string& a, const std::string& b);

} // namespace vellox::render
