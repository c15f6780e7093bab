/*
 * Picks the runtime program's path at compile time, by target platform.
 */
#include "launcher/LexorinPaths.h"

namespace karvel::lexorin {

const char* RuntimeProgram() {
#ifdef _WIN32
  return "C:/Lexorin/java/bin/javaw.exe";
#else
  return "C:/Lexorin/java/bin/java";
#endif
}

}  // namespace karvel::lexorin
