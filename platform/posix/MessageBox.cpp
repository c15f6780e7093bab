/*
 * Shows a message and its buttons as text on stderr and reads the answer from stdin. The low four
 * bits of the type pick a table of choices, and Ask repeats the prompt until a key matches. The
 * first choice of a table is the default, taken when stdin is not a terminal or has ended.
 */
#include "karvel/platform/MessageBox.h"

#include <cctype>
#include <cstdio>
#include <unistd.h>

namespace karvel::platform::detail {
namespace {
// The label is the word without its first letter, so 'o' and "K" print as [o]K. Keys must be lower
// case, because Ask lowers the typed letter before comparing.
struct Choice {
  char key;
  const char* label;
  int id;
};

int Ask(const Choice* choices, int n) {
  if (!isatty(STDIN_FILENO)) return choices[0].id;
  for (;;) {
    for (int i = 0; i < n; ++i) std::fprintf(stderr, "%s[%c]%s", i ? " " : "", choices[i].key, choices[i].label);
    std::fprintf(stderr, "? ");
    std::fflush(stderr);
    int c = std::fgetc(stdin);
    if (c == EOF) return choices[0].id;
    int rest;
    while ((rest = std::fgetc(stdin)) != EOF && rest != '\n') {
    }
    if (c == '\n') return choices[0].id;
    // Only the first letter of a typed word counts: "No" matches n.
    for (int i = 0; i < n; ++i)
      if (std::tolower(c) == choices[i].key) return choices[i].id;
  }
}
}  // namespace

int RealMessageBox(const char* text, const char* caption, unsigned type) {
  std::fprintf(stderr, "[%s] %s\n", caption, text);
  std::fflush(stderr);
  // Order matters in these tables: without a terminal, a yes/no question is answered with kIdYes.
  static const Choice okCancel[] = {{'o', "K", kIdOk}, {'c', "ancel", kIdCancel}};
  static const Choice abortRetryIgnore[] = {{'a', "bort", kIdAbort}, {'r', "etry", kIdRetry}, {'i', "gnore", kIdIgnore}};
  static const Choice yesNoCancel[] = {{'y', "es", kIdYes}, {'n', "o", kIdNo}, {'c', "ancel", kIdCancel}};
  static const Choice yesNo[] = {{'y', "es", kIdYes}, {'n', "o", kIdNo}};
  static const Choice retryCancel[] = {{'r', "etry", kIdRetry}, {'c', "ancel", kIdCancel}};
  switch (type & 0xF) {
    case kMbOkCancel: return Ask(okCancel, 2);
    case kMbAbortRetryIgnore: return Ask(abortRetryIgnore, 3);
    case kMbYesNoCancel: return Ask(yesNoCancel, 3);
    case kMbYesNo: return Ask(yesNo, 2);
    case kMbRetryCancel: return Ask(retryCancel, 2);
    default: return kIdOk;  // a plain notice never waits
  }
}

}  // namespace karvel::platform::detail
