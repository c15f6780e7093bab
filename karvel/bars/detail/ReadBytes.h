// The whole of a file as bytes, for the bar layer's readers.
// Internal: included by bars/*.cpp only, never installed.
#pragma once

#include <string>

namespace karvel::detail {

// 0 with `bytes` the file's contents; -1 when it cannot be opened, -2 when
// it cannot be read (`bytes` then empty).
int ReadBytes(const char* path, std::string& bytes);

}  // namespace karvel::detail
