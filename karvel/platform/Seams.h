// Every test seam of the platform layer in one place, each with a guard
// that sets it for a scope and puts back what was there before when the
// scope ends, so tests nest them freely and never reset by hand:
//   ScopedClock, ScopedClockSetter, ScopedSleep      the clock (Clock.h)
//   ScopedMessageBox                                  message boxes (MessageBox.h)
//   ScopedModuleFolder                                where modules load from (DynLib.h)
//   ScopedExecutablePath                              the executable's path (ExePath.h)
//   ScopedSync                                        commits to disk (FileSystem.h)
//   ScopedFileCalls                                   writes, commits and renames in order (FileSystem.h)
//   ScopedWriteLimit, ScopedWriteFault                short and failed writes (StdioFile.h)
//   ScopedResolve                                     name lookups (FtpClient.h)
//   ScopedHttpGet                                     web page reads (HttpGet.h)
//   ScopedShortDateFormat                             the locale's date format (Locale.h)
//   ScopedTerminal                                    the progress terminal (Terminal.h)
//   ScopedAllocationFailure                           failed allocations (Memory.h)
//   ScopedEnv                                         one environment variable (Env.h)
//   ScopedGraphicFailure                              drawing objects that cannot be made (Graphics.h)
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "karvel/platform/Clock.h"
#include "karvel/platform/DynLib.h"
#include "karvel/platform/Env.h"
#include "karvel/platform/ExePath.h"
#include "karvel/platform/FileSystem.h"
#include "karvel/platform/FtpClient.h"
#include "karvel/platform/Graphics.h"
#include "karvel/platform/HttpGet.h"
#include "karvel/platform/Locale.h"
#include "karvel/platform/Memory.h"
#include "karvel/platform/MessageBox.h"
#include "karvel/platform/StdioFile.h"
#include "karvel/platform/Terminal.h"

namespace karvel::platform {

// Sets a seam with `Set`, which returns the state it replaces, and hands
// that state back to `Set` when the guard ends.
template <auto Set, class State>
class SeamGuard {
 public:
  explicit SeamGuard(State state) : m_previous(Set(std::move(state))) {}
  ~SeamGuard() { Set(std::move(m_previous)); }
  SeamGuard(const SeamGuard&) = delete;
  SeamGuard& operator=(const SeamGuard&) = delete;

 private:
  State m_previous;
};

using ScopedClock = SeamGuard<&SetClockSeam, std::function<ClockReading()>>;
using ScopedClockSetter = SeamGuard<&SetClockSetterSeam, std::function<int(const SysTime&)>>;
using ScopedSleep = SeamGuard<&SetSleepSeam, std::function<void(int ms)>>;
using ScopedMessageBox =
    SeamGuard<&SetMessageBoxSeam, std::function<int(const char* text, const char* caption, unsigned type)>>;
using ScopedSync = SeamGuard<&SetSyncSeam, std::function<int(int fd)>>;
using ScopedFileCalls = SeamGuard<&SetFileCallSeam, std::function<void(FileCall)>>;
using ScopedWriteLimit = SeamGuard<&SetWriteLimitSeam, long long>;
using ScopedWriteFault = SeamGuard<&SetWriteFaultSeam, long>;
using ScopedResolve = SeamGuard<&SetResolveSeam, ResolveSeam>;
using ScopedHttpGet = SeamGuard<&SetHttpGetSeam, HttpGetSeam>;
using ScopedShortDateFormat = SeamGuard<&SetShortDateFormatSeam, std::function<int(std::string&)>>;
using ScopedTerminal = SeamGuard<&SetTerminalSeam, std::optional<TerminalSeam>>;
using ScopedGraphicFailure = SeamGuard<&FailGraphicCreation, bool>;

// The executable path `path` (null: the system's) for the scope.
class ScopedExecutablePath {
 public:
  explicit ScopedExecutablePath(const char* path) : m_previous(SetExecutablePathSeam(path)) {}
  ~ScopedExecutablePath() { SetExecutablePathSeam(m_previous ? m_previous->c_str() : nullptr); }
  ScopedExecutablePath(const ScopedExecutablePath&) = delete;
  ScopedExecutablePath& operator=(const ScopedExecutablePath&) = delete;

 private:
  std::optional<std::string> m_previous;
};

// Modules load from `folder` for the scope; Result() is what
// SetModuleFolderSeam gave (0, or -1 for a folder it refused, which changes
// nothing).
class ScopedModuleFolder {
 public:
  explicit ScopedModuleFolder(const char* folder)
      : m_previous(ModuleFolderSeam()), m_nResult(SetModuleFolderSeam(folder)) {}
  ~ScopedModuleFolder() { SetModuleFolderSeam(m_previous.c_str()); }
  ScopedModuleFolder(const ScopedModuleFolder&) = delete;
  ScopedModuleFolder& operator=(const ScopedModuleFolder&) = delete;
  int Result() const { return m_nResult; }

 private:
  std::string m_previous;
  int m_nResult;
};

// FailAllocation(nth, sticky) for the scope.
class ScopedAllocationFailure {
 public:
  explicit ScopedAllocationFailure(long nth, bool sticky = false) : m_previous(FailAllocation(nth, sticky)) {}
  ~ScopedAllocationFailure() { FailAllocation(m_previous.nth, m_previous.sticky); }
  ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
  ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;

 private:
  AllocationFailure m_previous;
};

// The environment variable `name` set to `value` (null: removed) for the
// scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name), m_previous(GetEnv(name)) { SetEnv(name, value); }
  ~ScopedEnv() { SetEnv(m_name.c_str(), m_previous ? m_previous->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_name;
  std::optional<std::string> m_previous;
};

}  // namespace karvel::platform
