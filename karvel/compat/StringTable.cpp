/*
 * Keeps numbered strings in one process-wide map, which SetModuleString fills and LoadModuleString
 * searches.
 */
#include "karvel/compat/StringTable.h"

#include <map>
#include <string>

namespace karvel {
namespace {
std::map<unsigned, std::string>& Table() {
  // Built at the first call, so start-up code in other files can register strings.
  static std::map<unsigned, std::string> table;
  return table;
}
}  // namespace

void SetModuleString(unsigned id, const char* text) {
  if (text)
    Table()[id] = text;
  else
    Table().erase(id);
}

const char* LoadModuleString(unsigned id) {
  auto it = Table().find(id);
  return it == Table().end() ? nullptr : it->second.c_str();
}

}  // namespace karvel
