// The one-pass field reader against the per-field functions: the same
// fields, counts and numbers on random lines built of separators, blanks,
// signs and digits, for every field number the helpers take.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "karvel/base/FieldReader.h"
#include "karvel/base/Fields.h"

namespace karvel {
namespace {

TEST(FieldReader, AgreesWithThePerFieldFunctions) {
  // The fixed seed gives the same lines on every run, so a failure can be repeated.
  std::mt19937 rng(18);
  const std::string alphabet = "0123456789  ,,\t.-+e";
  char out[256];
  for (const char sep : {',', ' ', '\t'}) {
    FieldReader reader(sep);
    for (int i = 0; i < 20000; ++i) {
      std::string line;
      const int n = static_cast<int>(rng() % 24);
      for (int k = 0; k < n; ++k) line += alphabet[rng() % alphabet.size()];
      reader.Read(line);
      // Half the lines are counted before any field is read and half only afterwards, so the
      // result must not depend on that order.
      if (i % 2 == 0) {
        ASSERT_EQ(reader.Count(), FieldCount(line.c_str(), sep)) << '"' << line << '"';
      }
      // A line has at most 23 characters, so 98 and 100 lie past its fields, while 99 stands for
      // the last field and -99 for the first.
      for (const int f : {1, 2, 3, 5, 8, 98, 99, 100, 0, -1, -2, -3, -99, -100}) {
        const int len = strfld(line.c_str(), sep, f, 0, out, sizeof out);
        // strfld leaves no text to compare for 0 or -1; the reader answers both with an empty
        // field.
        ASSERT_EQ(std::string(reader.Field(f)), len > 0 ? std::string(out) : std::string())
            << '"' << line << "\" field " << f;
        ASSERT_EQ(reader.Int(f), FieldInt(line.c_str(), sep, f)) << '"' << line << "\" field " << f;
        ASSERT_EQ(reader.Count(), FieldCount(line.c_str(), sep)) << '"' << line << '"';
        const double want = FieldDouble(line.c_str(), sep, f), got = reader.Double(f);
        ASSERT_TRUE(want == got || (std::isnan(want) && std::isnan(got))) << '"' << line << "\" field " << f;
      }
    }
  }
}

TEST(FieldReader, NumbersAsTheCLibraryReadsThem) {
  for (const char* text :
       {"12", " -7x", "+5", "-+5", "- 5", "\t\n42", "0x1F", "2147483647", "2147483648", "-2147483648", "-2147483649",
        "99999999999999999999999", "-99999999999999999999999", "", "abc", "007", "-0", "3.9"}) {
    const long long c = std::strtoll(text, nullptr, 10);
    // strtoll stops at the limits of long long and this narrows further to int: 2147483648 becomes
    // INT_MAX and -2147483649 becomes INT_MIN.
    const int want = c > INT_MAX ? INT_MAX : c < INT_MIN ? INT_MIN : static_cast<int>(c);
    EXPECT_EQ(FieldReader::ToInt(text), want) << '"' << text << '"';
  }
  for (const char* text : {"1.25", " -0.5", "1e3", ".5", "-.5e-2", "inf", "nan", "0x10", "+2", "1e999", "12abc", ""}) {
    const double want = std::strtod(text, nullptr), got = FieldReader::ToDouble(text);
    // NaN never equals itself, so two NaN results count as agreement.
    EXPECT_TRUE(want == got || (std::isnan(want) && std::isnan(got))) << '"' << text << '"';
  }
  // A zero byte ends the line; a reader serves line after line.
  FieldReader reader(',');
  // The length 7 carries the view past the zero byte; only "a,b" may count, giving 2 fields.
  reader.Read(std::string_view("a,b\0c,d", 7));
  EXPECT_EQ(reader.Count(), 2);
  reader.Read("x");
  // Field is asked before and after Count, so neither may answer from the previous line.
  EXPECT_EQ(reader.Field(1), "x");
  EXPECT_EQ(reader.Count(), 1);
  EXPECT_EQ(reader.Field(1), "x");
  EXPECT_EQ(reader.Field(2), "");
}

}  // namespace
}  // namespace karvel
