#include "launcher/LauncherInfo.h"

#include <cstring>

#include "karvel/version.h"
#include "launcher/LaunchLoop.h"

namespace karvel {

namespace {

constexpr const char* kUsageLine = "Usage: karvel [--help | --version]\n";

std::string HelpText() {
  return std::string(kUsageLine) + "\n" +
         "Starts the application Lexorin from its folder C:/Lexorin with the Java runtime in\n"
         "C:/Lexorin/java: on first use the runtime archive jre.rar is downloaded from the folder\n"
         "jre of the FTP server, checked against its SHA-256 digest and unpacked. When the\n"
         "application ends with code 18 and leaves LexorinNew.jar (more than 30,000,000 bytes,\n"
         "matching LexorinNew.jar.sha256), the new jar replaces Lexorin.jar and runs again.\n"
         "On POSIX systems C:/ lies in $KARVEL_ROOT/drive_c.\n"
         "\n"
         "Settings (file beside the executable, named like it with .ini):\n"
         "  [INTERNET] FTPServer          download server's name or dotted address (required)\n"
         "  [INTERNET] FTPPort            server port (21)\n"
         "  [INTERNET] FTPUser            account name; empty = anonymous\n"
         "  [INTERNET] FTPPassive         YES passive, NO active data connections (NO)\n"
         "  [INTERNET] FTPConnectTimeout  seconds to connect and log in (15)\n"
         "  [INTERNET] FTPReplyTimeout    seconds to wait for each reply (30)\n"
         "  [INTERNET] FTPStallTimeout    seconds a download may go without data (60)\n"
         "  [INTERNET] RuntimeSha256      SHA-256 digest of jre.rar, 64 hex digits (required)\n"
         "  [INTERNET] UpdatePublicKey    ECDSA P-256 public key (PEM file or the key itself): a new jar\n"
         "                                then needs its signature LexorinNew.jar.sig (none)\n"
         "  [RELEASE]  WriteLog           NO: no daily log file, console lines only (YES)\n"
         "  [SYS]      LogShowDate, LogShowTime, LogFileFlushOnEach   columns and commits of the log\n"
         "\n"
         "Environment:\n"
         "  KARVEL_FTP_PASSWORD  the account's password (else the netrc file: $NETRC or ~/.netrc)\n"
         "  KARVEL_SETTINGS      another settings file\n"
         "  KARVEL_APPDIR        another folder for the daily log files (logs/YYYYMMDD/)\n"
         "  KARVEL_ROOT          POSIX: folder of the drive roots (default ~/.karvel)\n"
         "  KARVEL_OPENER        POSIX: program that opens files and folders (xdg-open)\n"
         "\n"
         "Exit codes:\n"
         "  the application's own exit code (18 when an update was asked for and not taken)\n"
         "  " +
         std::to_string(kExitUsage) + "    an argument the launcher does not take (nothing was done)\n" + "  " +
         std::to_string(kExitNoRuntime) +
         "    the runtime could not be provided, the application was not started\n"
         "  " +
         std::to_string(kExitNoAppFolder) +
         "    the application folder could neither be made nor entered\n"
         "  below 0 (as the system shows it) the application could not be started\n";
}

}  // namespace

std::string LauncherInfo(const char* arg) {
  // This test must come first, since strcmp is undefined for null, and argv[1] is null when a
  // program is started without arguments.
  if (!arg) return {};
  if (std::strcmp(arg, "--version") == 0) return std::string("karvel ") + kVersionText + "\n";
  // The whole argument must match, case included: "--HELP" or "--help=all" gets the empty string
  // and the launch goes on.
  if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "/?") == 0) return HelpText();
  return {};
}

int AnswerCommandLine(int argc, const char* const* args, std::string& out, std::string& err) {
  if (argc <= 0) return -1;
  if (argc == 1) out = LauncherInfo(args[0]);
  if (!out.empty()) return 0;
  const char* unknown = argc == 1 ? args[0] : args[LauncherInfo(args[0]).empty() ? 0 : 1];
  err = std::string("karvel: unknown option ") + (unknown ? unknown : "") + "\n" + kUsageLine +
        "Starts Lexorin; --help lists its settings, environment variables and exit codes.\n";
  return kExitUsage;
}

}  // namespace karvel
