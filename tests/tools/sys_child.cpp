// A small program the process tests start: sys_child OUT CODE [ARGS...]
// writes its process id, whether its standard output is the null device and
// every argument after CODE (one a line) to OUT, then exits with CODE.
// CODE "sleep" sleeps 1.5 s and exits with 0.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) return 100;
  const bool sleepy = std::strcmp(argv[2], "sleep") == 0;
  if (sleepy) usleep(1500000);
  struct stat out {
  }, null{};
  const bool toNull =
      fstat(1, &out) == 0 && stat("/dev/null", &null) == 0 && out.st_rdev == null.st_rdev && S_ISCHR(out.st_mode);
  char tmp[4096];
  std::snprintf(tmp, sizeof tmp, "%s.part", argv[1]);
  std::FILE* f = std::fopen(tmp, "wb");
  if (!f) return 101;
  std::fprintf(f, "pid=%d\nnull=%d\n", static_cast<int>(getpid()), toNull ? 1 : 0);
  for (int i = 3; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  std::rename(tmp, argv[1]);
  return sleepy ? 0 : std::atoi(argv[2]);
}
