// SHA-256 of a file, for tests that check extracted data.
#pragma once

#include <string>

namespace karvel::test {

// Lower-case hex SHA-256 of the file at `path`; "" when it cannot be read.
std::string Sha256File(const std::string& path);

}  // namespace karvel::test
