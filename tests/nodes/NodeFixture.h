// A world for the node tree tests: a fixed clock (31 Jan 2024 09:05:07,
// local = UTC), the machine name "TESTBOX", a temporary current folder,
// recorded message boxes and captured log echo.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "karvel/nodes/RootPlainNode.h"
#include "karvel/platform/Clock.h"
#include "karvel/platform/Env.h"
#include "karvel/platform/MessageBox.h"
#include "support/TempDir.h"

namespace karvel::test {

class NodeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDomain = platform::GetEnv("USERDOMAIN");
    platform::SetEnv("USERDOMAIN", "TESTBOX");
    platform::SetClockSeam([] {
      return platform::ClockReading{platform::CivilToSeconds({2024, 1, 3, 31, 9, 5, 7, 0}) * 1000000, 0};
    });
    platform::SetMessageBoxSeam([this](const char* text, const char* caption, unsigned) {
      boxes.push_back(std::string(caption) + ": " + text);
      return platform::kIdOk;
    });
    savedCwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    tree.m_RootNode.SetRootPlain(&tree);
  }
  void TearDown() override {
    std::filesystem::current_path(savedCwd);
    platform::SetMessageBoxSeam({});
    platform::SetClockSeam({});
    platform::SetEnv("USERDOMAIN", savedDomain ? savedDomain->c_str() : nullptr);
  }

  // A child of `parent` with `tag`, `content` and name/value attribute pairs.
  PlainNode* Add(PlainNode* parent, const char* tag, const char* content = nullptr,
                 std::vector<std::pair<const char*, const char*>> attrs = {}) {
    PlainNode* node = parent->AddNode();
    node->SetTag(tag);
    node->SetContent(content);
    for (const auto& [name, value] : attrs) node->AddAttr(name, value);
    return node;
  }
  std::vector<unsigned long> ChildIds(const PlainNode* node) const {
    std::vector<unsigned long> ids;
    for (int i = 0; i < node->GetNumChildren(); ++i) ids.push_back(node->m_arrChildID.GetAt(i));
    return ids;
  }
  static void StartLog() { ::testing::internal::CaptureStdout(); }
  static std::string EndLog() { return ::testing::internal::GetCapturedStdout(); }

  TempDir dir;
  RootPlainNode tree;
  std::vector<std::string> boxes;

 private:
  std::optional<std::string> savedDomain;
  std::filesystem::path savedCwd;
};

// The comment line every save starts with under the fixture's clock and machine.
inline constexpr const char* kSavedHeader = "<!--- Date=\"20240131\" Time=\"090507\" Machine=\"TESTBOX\" -->\r\n";

}  // namespace karvel::test
