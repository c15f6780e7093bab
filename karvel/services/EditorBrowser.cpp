#include "karvel/services/EditorBrowser.h"

#include <algorithm>

#include "karvel/base/Log.h"
#include "karvel/base/Settings.h"
#include "karvel/base/TextHelpers.h"
#include "karvel/platform/MessageBox.h"
#include "karvel/platform/Path.h"
#include "karvel/platform/Process.h"
#include "karvel/text/CTxt.h"

namespace karvel {

namespace {

bool StartsNoCase(const std::string& s, const char* head) { return CompareText(head, s.c_str(), 2) == 0; }

// True for http:, https: and file: addresses and for paths without a scheme
// (a drive letter is no scheme).
bool AllowedTarget(const std::string& t) {
  if (t.empty() || t[0] == '-') return false;
  if (StartsNoCase(t, "http:") || StartsNoCase(t, "https:") || StartsNoCase(t, "file:")) return true;
  const std::size_t colon = t.find(':');
  if (colon == std::string::npos || colon == 1) return true;
  // A colon after a separator is part of a path, not a scheme.
  return t.find_first_of("/\\") < colon;
}

bool HasScheme(const std::string& t) {
  const std::size_t colon = t.find(':');
  return colon != std::string::npos && colon > 1 && t.find_first_of("/\\") > colon;
}

std::string Slashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

}  // namespace

std::vector<std::string> EditorArguments(const char* file) {
  CTxt name(file ? file : "");
  name.MakeFnDOS();
  char editor[1000];
  const std::string def = platform::DefaultEditor();
  ReadIniText("SYS", "EDITOR", def.c_str(), editor, sizeof editor);
  WriteIniString("SYS", "EDITOR", editor);
  std::vector<std::string> args = platform::SplitCommandLine(editor);
  if (args.empty()) args = platform::SplitCommandLine(def);
  args.push_back(platform::NativePath(name));
  return args;
}

std::string BrowserCommandFrom(const char* registered) {
  std::string out;
  const std::string value = registered ? registered : "";
  std::size_t pos = 0;
  while (pos <= value.size()) {
    std::size_t end = value.find(' ', pos);
    if (end == std::string::npos) end = value.size();
    const std::string word = value.substr(pos, end - pos);
    if (word.empty()) break;
    pos = end + 1;
    const bool placeholder = word[0] == '%' || (word.size() > 1 && word[0] == '"' && word[1] == '%');
    const std::size_t n = std::min<std::size_t>(word.size(), 5);
    const bool http = StartsNoCase(word.substr(0, n), std::string("http:").substr(0, n).c_str());
    if (placeholder || http) continue;
    out += Slashes(word) + " ";
  }
  return out;
}

int OpenWithBrowser(const char* target, int wait) {
  std::string registered;
  if (platform::RegisteredBrowserCommand(registered))
    WriteIniString("INTERNET", "Browser", BrowserCommandFrom(registered.c_str()).c_str());
  char browser[1001];
  ReadIniText("INTERNET", "Browser", "", browser, sizeof browser);

  std::string where = target ? target : "";
  const std::string shown = Slashes(std::string(browser) + " \"" + where + "\"");
  const std::string line = "HELP: Cmd=" + shown + "<";
  LogWrite("Test", line.c_str(), 0);
  if (!AllowedTarget(where)) {
    LogWrite("Test", ("HELP: refused target " + where).c_str(), 0);
    return -2;
  }
  if (!HasScheme(where)) where = platform::NativePath(where.c_str());

  platform::LaunchSpec spec;
  spec.args = platform::SplitCommandLine(browser);
  if (spec.args.empty()) spec.args = platform::DefaultBrowser();
  spec.args.push_back(Slashes(where));
  spec.wait = wait == 1;
  spec.shareConsole = true;
  int exitCode = 0;
  const int rc = spec.args.size() > 1 ? platform::Launch(spec, exitCode) : 2;
  if (rc != 0) {
    const std::string text = "Cannot start '" + std::string(browser) + "' (" + std::to_string(rc) + ")\r\n";
    platform::MessageBox(text.c_str(), "View Error", platform::kMbOk);
    return -1;
  }
  return 0;
}

}  // namespace karvel
