#include "karvel/base/GetOpt.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace karvel {

char* optarg = nullptr;

namespace {

struct Scanner {
  int next = 1;      // index in argv of the argument being scanned
  int position = 1;  // index of the next letter inside it
  bool digitPassDone = false;
};
Scanner g_scan;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Every argument "-<digit>..." gets its digits after the '-' replaced by '*'.
void RewriteDigitOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    char* arg = argv[i];
    if (!arg || arg[0] != '-' || !IsDigit(arg[1])) continue;
    for (char* p = arg + 1; *p; ++p)
      if (IsDigit(*p)) *p = '*';
  }
}

// Moves to the next letter, or to the next argument after the last letter.
void StepLetter(const char* arg) {
  if (arg[++g_scan.position] == 0) {
    ++g_scan.next;
    g_scan.position = 1;
  }
}

// Where `letter` stands in `options`, or null; ':' and '!' are never letters.
const char* FindOption(char letter, const char* options) {
  if (letter == ':' || letter == '!') return nullptr;
  return std::strchr(options, letter);
}

}  // namespace

int getopt(int argc, char** argv, char* options) {
  if (!argv || !options) return -1;
  if (!g_scan.digitPassDone && options[0] == '*') {
    g_scan.digitPassDone = true;
    RewriteDigitOptions(argc, argv);
  }
  if (g_scan.next >= argc) return -1;
  char* arg = argv[g_scan.next];
  if (g_scan.position == 1) {
    if (!arg || arg[0] != '-' || arg[1] == 0) return -1;
    if (std::strcmp(arg, "--") == 0) {
      ++g_scan.next;
      return -1;
    }
  }
  const char letter = arg[g_scan.position];
  const char* entry = FindOption(letter, options);
  if (!entry) {
    std::fprintf(stderr, "getopt: incorrect option: %c\n", letter);
    StepLetter(arg);
    return '?';
  }
  if (entry[1] != ':' && entry[1] != '!') {
    StepLetter(arg);
    optarg = nullptr;
    return letter;
  }
  // The option takes an argument: the rest of this one, else the next one.
  if (arg[g_scan.position + 1] != 0) {
    optarg = arg + g_scan.position + 1;
    ++g_scan.next;
  } else if (g_scan.next + 1 >= argc || !argv[g_scan.next + 1]) {
    std::fprintf(stderr, "getopt: the following option requires an argument: %c\n", letter);
    optarg = nullptr;
    ++g_scan.next;  // past the option, so the next call ends the scan
    g_scan.position = 1;
    return '?';
  } else {
    optarg = argv[g_scan.next + 1];
    g_scan.next += 2;
  }
  g_scan.position = 1;
  return letter;
}

int GetOptIndex() { return g_scan.next; }

void ResetGetOpt() {
  g_scan = Scanner{};
  optarg = nullptr;
}

}  // namespace karvel
