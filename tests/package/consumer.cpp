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
  karvel::SPtrArray arr;
  int items[3] = {3, 1, 2};
  for (int& i : items) arr.Add(&i);
  arr.InsertAt(0, &items[2], 1);
  arr.RemoveAt(3, 1);
  if (arr.GetSize() != 3 || arr.GetAt(0) != &items[2] || arr.GetPtrIndex(&items[1]) != 2 ||
      arr.m_nMaxCount != 10) {
    std::fprintf(stderr, "consumer: SPtrArray holds %d elements\n", arr.GetSize());
    return 1;
  }
  std::printf("consumer: the installed package works\n");
  return 0;
}
