// Uses the installed package through the umbrella header only.
#include <karvel/karvel.h>

#include <cstdio>
#include <cstring>

int main() {
  karvel::CTxt t("Kar");
  t.AddTxt("vel");
  t.Format("%s-%d", t.GetData(), 1);
  if (std::strcmp(t, "Karvel-1") != 0) {
    std::fprintf(stderr, "consumer: CTxt gave '%s'\n", static_cast<const char*>(t));
    return 1;
  }
  std::printf("consumer: the installed package works\n");
  return 0;
}
