/*
 * Drives the option scanner over a table of argument lists, one call for each expected step, and
 * then checks the final index, the text on standard error and, for some rows, the arguments
 * themselves. The scanner keeps its place between calls, so it is reset before each row. It can
 * also rewrite the arguments, so each row runs on its own writable copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "karvel/base/GetOpt.h"

namespace {

// The letter is '?' for an unknown option or a missing argument and -1 when the scan has ended.
struct Step {
  int letter;
  const char* arg;  // expected optarg; null for none
};

struct OptCase {
  const char* name;
  const char* options;
  std::vector<std::string> args;   // after the program name
  std::vector<Step> steps;         // the results of successive calls
  // Index 0 is the program name: in the first row "file" is number 5, after -a, -bX, -b and Y.
  int nextIndex;                   // GetOptIndex() at the end
  const char* message;             // part of what goes to standard error, or ""
  std::vector<std::string> after;  // the arguments afterwards, when they change
};

// In the option string ':' or '!' after a letter asks for an argument, and with '!' even "-file"
// is taken as one. A star makes digit options come back as '*' and overwrites them in place, so
// -12 takes two calls and becomes -**. The last argument turns into -* although the scan stops
// before it at x-3, so the rewriting reaches beyond the point where the scan ends.
const OptCase kCases[] = {
    {"LettersAndArguments",
     "ab:",
     {"-a", "-bX", "-b", "Y", "file"},
     {{'a', nullptr}, {'b', "X"}, {'b', "Y"}, {-1, nullptr}},
     5,
     "",
     {}},
    {"UnknownLetter", "a", {"-z"}, {{'?', nullptr}, {-1, nullptr}}, 2, "getopt: incorrect option: z", {}},
    {"MissingArgumentEndsTheScan",
     "b:",
     {"-b"},
     {{'?', nullptr}, {-1, nullptr}, {-1, nullptr}},
     2,
     "getopt: the following option requires an argument:",
     {}},
    {"MissingArgumentAfterOtherOptions",
     "ab:",
     {"-a", "-b"},
     {{'a', nullptr}, {'?', nullptr}, {-1, nullptr}},
     3,
     "requires an argument",
     {}},
    {"ClusterThenDoubleDash",
     "abc",
     {"-ab", "-c", "--", "-a"},
     {{'a', nullptr}, {'b', nullptr}, {'c', nullptr}, {-1, nullptr}},
     4,
     "",
     {}},
    {"UnknownLetterInsideCluster",
     "ab",
     {"-axb", "rest"},
     {{'a', nullptr}, {'?', nullptr}, {'b', nullptr}, {-1, nullptr}},
     2,
     "incorrect option: x",
     {}},
    {"ArgumentInCluster",
     "ab:",
     {"-abvalue", "-a"},
     {{'a', nullptr}, {'b', "value"}, {'a', nullptr}, {-1, nullptr}},
     3,
     "",
     {}},
    {"BangTakesAnArgument", "o!", {"-o", "-file"}, {{'o', "-file"}, {-1, nullptr}}, 3, "", {}},
    {"LoneDashIsAnOperand", "a", {"-", "-a"}, {{-1, nullptr}}, 1, "", {}},
    {"OperandEnds", "a", {"x", "-a"}, {{-1, nullptr}}, 1, "", {}},
    {"NoArguments", "a", {}, {{-1, nullptr}}, 1, "", {}},
    {"ColonIsNeverALetter", "b:", {"-:"}, {{'?', nullptr}, {-1, nullptr}}, 2, "incorrect option: :", {}},
    {"DigitPass",
     "*n:",
     {"-12", "-n", "5", "x-3", "-3"},
     {{'*', nullptr}, {'*', nullptr}, {'n', "5"}, {-1, nullptr}},
     4,
     "",
     {"-**", "-n", "5", "x-3", "-*"}},
    {"DigitPassOnlyWithStar", "n", {"-1"}, {{'?', nullptr}, {-1, nullptr}}, 2, "incorrect option: 1", {"-1"}},
};

TEST(GetOpt, ScansArgumentVectors) {
  for (const OptCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> storage{"prog"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of storage, so storage must not change size from here on.
    // The null at the end matches the argv that main receives.
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::string options = c.options;

    karvel::ResetGetOpt();
    testing::internal::CaptureStderr();
    for (const Step& step : c.steps) {
      EXPECT_EQ(karvel::getopt(static_cast<int>(storage.size()), argv.data(), options.data()), step.letter);
      if (step.letter == -1) continue;  // optarg is left as it was
      if (step.arg)
        EXPECT_STREQ(karvel::optarg, step.arg);
      else
        EXPECT_EQ(karvel::optarg, nullptr);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(karvel::GetOptIndex(), c.nextIndex);
    // An empty message demands that nothing at all was printed.
    if (*c.message)
      EXPECT_NE(err.find(c.message), std::string::npos) << err;
    else
      EXPECT_EQ(err, "");
    // An empty list leaves the arguments unchecked; the last row therefore repeats its "-1" to
    // show that it stays as it was.
    if (!c.after.empty()) {
      EXPECT_EQ(std::vector<std::string>(storage.begin() + 1, storage.end()), c.after);
    }
  }
}

}  // namespace
