/*
 * Formats messages into fixed buffers and prints them; the message box variant logs its text
 * first, then shows it.
 */
#include "sys/Log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/MessageBox.h"

namespace karvel {

// Interim writer: echoes to standard output only.
int LogTrace(const char* category, int level, const char* format, ...) {
  char text[10000];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 9999 characters, and n is then the uncut length, so only its sign is
  // used.
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return n;
  if (n == 0) return 0;
  (void)level;
  std::printf("%s: %s\n", category ? category : "", text);
  return 0;
}

void LogBox(const char* title, const char* format, ...) {
  char text[10000];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n <= 0) return;
  // The finished text goes in as an argument, so percent signs in it are not formatted again.
  LogTrace("MessageBox", 0, "%s: %s", title ? title : "", text);
  platform::MessageBox(text, title, platform::kMbOk);
}

}  // namespace karvel
