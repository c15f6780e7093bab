// Uses the installed package through the umbrella header only.
#include <karvel/karvel.h>
#include <karvel/version.h>

#include <cstdio>
#include <cstring>

namespace {

// Returns the exit status together with the message, so that a check in main can report and leave
// in one statement.
int Fail(const char* what) {
  std::fprintf(stderr, "consumer: %s\n", what);
  return 1;
}

}  // namespace

int main() {
  if (karvel::kVersionMajor != KARVEL_VERSION_MAJOR || std::strlen(karvel::kVersionText) < 5) return Fail("version.h");
  {
    karvel::CRarUnpacker unpacker;  // loads the module from this program's folder
    // A null handle means the module did not load, and m_strError then holds the reason. The inner
    // block ends the unpacker's life before the other checks run.
    if (!unpacker.m_hDll) {
      std::fprintf(stderr, "consumer: %s\n", static_cast<const char*>(unpacker.m_strError));
      return 1;
    }
  }
  karvel::CTxt t("Kar");
  t.AddTxt("vel");
  // The text is target and %s argument at once, so Format has to read the old characters before it
  // replaces them.
  t.Format("%s-%d", t.GetData(), 1);
  if (std::strcmp(t, "Karvel-1") != 0) {
    std::fprintf(stderr, "consumer: CTxt gave '%s'\n", static_cast<const char*>(t));
    return 1;
  }
  karvel::SPtrArray arr;
  int items[3] = {3, 1, 2};
  for (int& i : items) arr.Add(&i);
  // The array goes from items 0, 1, 2 to 2, 0, 1, 2, and RemoveAt then drops the last one. Item 1
  // is therefore at index 2.
  arr.InsertAt(0, &items[2], 1);
  arr.RemoveAt(3, 1);
  if (arr.GetSize() != 3 || arr.GetAt(0) != &items[2] || arr.GetPtrIndex(&items[1]) != 2 || arr.m_nMaxCount != 10) {
    return Fail("SPtrArray");
  }

  char field[16];
  if (karvel::strfld("a,b,c", ',', 2, 3, field, sizeof field) != 3 || std::strcmp(field, "b,c") != 0)
    return Fail("strfld");

  // Writable arrays are needed because argv holds char pointers, which a string literal cannot
  // initialise.
  char prog[] = "consumer", opt[] = "-vx", file[] = "file";
  char* argv[] = {prog, opt, file, nullptr};
  char options[] = "vx:";
  // The || operators keep the calls in order: v is a plain flag, x takes the next word as its
  // value, and the third call finds nothing left.
  if (karvel::getopt(3, argv, options) != 'v' || karvel::getopt(3, argv, options) != 'x' || !karvel::optarg ||
      std::strcmp(karvel::optarg, "file") != 0 || karvel::getopt(3, argv, options) != -1)
    return Fail("getopt");

  const char* probe = "karvel-consumer-probe.txt";
  if (std::FILE* f = std::fopen(probe, "wb")) {
    std::fputs("12345", f);
    std::fclose(f);
  }
  const int length = karvel::GetFileLength(probe);
  std::remove(probe);
  if (length != 5 || karvel::GetFileLength("") != -2) return Fail("GetFileLength");

  karvel::CTxtArray lines;
  lines.Add("b");
  lines.Add("A");
  lines.Sort();
  karvel::CTxt joined;
  if (lines.GetDelimTxt(joined, ';') != 2 || std::strcmp(joined, "A;b;") != 0) return Fail("CTxtArray");
  // The search ignores case: "a;" matches "A;", which turns "A;b;" into "x-b;".
  joined.ReplaceInText("a;", "x-");
  if (std::strcmp(joined, "x-b;") != 0) return Fail("CTxt::ReplaceInText");
  karvel::CTxtList keys;
  int at = 0;
  keys.Add("beta", -1);
  // The key is not in the list yet; the call is made for the insert position it leaves in `at`,
  // here 0, in front of "beta".
  keys.FindRange("Alpha", &at);
  keys.Add("Alpha", at);
  if (keys.FindRange("ALPHA", &at) != 1 || at != 0 || keys.Find("beta") != 0) return Fail("CTxtList");

  // The inline sort key reads the library's calendar tables.
  karvel::CNVXDateTime leapDay;
  if (leapDay.SetDate(2024, 2, 29) != 0 || leapDay.GetDT() != 20240229000000LL) return Fail("CNVXDateTime::GetDT");

  std::printf("consumer: the installed package works\n");
  return 0;
}
