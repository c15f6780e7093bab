// The fixed paths of the application folder that the launcher works on.
//
// Drive-letter paths resolve under $KARVEL_ROOT on POSIX systems. The
// runtime program is javaw.exe on Windows and the plain java program
// elsewhere (the POSIX runtimes have no windowless variant).
#pragma once

#include <string>

namespace karvel::lexorin {

// Application folder, made current at start and after each download.
inline constexpr const char* kAppFolder = "C:/Lexorin";
// Application folder, made current before each start of the application.
inline constexpr const char* kAppFolderDos = "C:\\Lexorin";
// The application's jar, and the new jar the application leaves for an update.
inline constexpr const char* kJar = "C:\\Lexorin\\Lexorin.jar";
inline constexpr const char* kNewJar = "C:\\Lexorin\\LexorinNew.jar";
// The new jar's expected SHA-256 digest, in the one-line form of sha256sum.
inline constexpr const char* kNewJarDigest = "C:\\Lexorin\\LexorinNew.jar.sha256";
// The new jar's signature, needed with the setting UpdatePublicKey.
inline constexpr const char* kNewJarSignature = "C:\\Lexorin\\LexorinNew.jar.sig";
// Where the old jar waits while the new one is moved into place.
inline constexpr const char* kOldJar = "C:\\Lexorin\\LexorinOld.jar";

// Runtime folder (download folder and unpack destination) and its archive.
inline constexpr const char* kRuntimeFolder = "C:/Lexorin/java/";
inline constexpr const char* kRuntimeArchive = "C:/Lexorin/java/jre.rar";
// Folder on the download server, and the file name there and here.
inline constexpr const char* kServerFolder = "jre";
inline constexpr const char* kArchiveName = "jre.rar";

// The runtime program, whose presence means the runtime is installed.
const char* RuntimeProgram();

// The settings file in use, as the lines about settings name it: its path
// on this system.
std::string SettingsFile();

}  // namespace karvel::lexorin
