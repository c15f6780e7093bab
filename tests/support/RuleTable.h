// Tables of rules that a subsystem keeps, one row each: a name, what the
// calls give as text, and what they must give. A failing row names itself.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace karvel::test {

struct RuleRow {
  const char* name;
  std::function<std::string()> seen;
  std::string expected;
};

inline void ExpectRules(const std::vector<RuleRow>& rows) {
  for (const RuleRow& row : rows) EXPECT_EQ(row.seen(), row.expected) << row.name;
}

}  // namespace karvel::test
