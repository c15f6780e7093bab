// The one way the library appends to a file (value table rows, text array
// lines, texts saved with append): in place, never through a copy, so an
// append costs what it appends, not the size of the file.
//
// - The file is opened for appending (created when missing; a symbolic
//   link is followed, a device or FIFO written in place, a FIFO without a
//   reader refused, a folder refused, and so is a read-only file).
// - Appenders of one file take turns through the file's lock, so two
//   processes appending at once lose nothing and never interleave.
// - Each append's bytes go to the file in one write call, then the file is
//   committed to disk.
// - A file of records (lines): a kill during an append may leave its last
//   line torn (without its line feed); the next append cuts that torn line
//   off before it writes, so the file never holds a broken line followed
//   by a good one, and every line before it stays whole.
#pragma once

#include <string>
#include <string_view>

namespace karvel::platform {

struct AppendRules {
  // Written before the bytes, in the same write, when the file is empty.
  std::string_view header;
  // The file holds lines ending in a line feed: a torn last line is cut off
  // first. Only for files the caller alone writes: a last line that some
  // other writer left without its line feed would be lost.
  bool records = false;
};

// Appends `bytes` to the file at `path` (a library path) by the rules
// above. 0; -1 when the file cannot be opened; -2 when the bytes cannot all
// be written or committed (a short write is cut off again where the file
// allows, so the file keeps what it held). On failure errno is set and
// `failure` names the step and the system's reason.
int AppendToFile(const char* path, std::string_view bytes, const AppendRules& rules, std::string& failure);

}  // namespace karvel::platform
