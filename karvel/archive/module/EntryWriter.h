// Puts one archive entry on disk for RAR_EXTRACT, the same way in every
// unpacking module.
//
//  - The entry goes below `destPath` (the current folder when null or
//    empty), or to `destName` when that is given. Names that would leave
//    the folder (archive/EntryPath.h), that go through a symbolic link or a
//    non-folder on disk, or whose final place is a symbolic link are
//    refused with ERAR_ECREATE.
//  - Symbolic links are made only with relative targets without ".." parts,
//    hard links and copies only of files below the same folder
//    (ERAR_EREFERENCE otherwise). Windows link targets get '/' separators
//    on POSIX.
//  - A file that takes the place of something is written beside it and
//    renamed into it once its data is complete and checked; a file whose
//    place is free is written there and taken away again if it fails. One
//    that fails (write error, damaged or unreadable data) leaves nothing,
//    and what was there before stays.
//  - Files get their permission bits (without set-id and sticky bits) and
//    modification time; a time the file clock cannot hold (such as one
//    past the year 2262) or the system cannot store leaves the file its
//    extraction time, and extraction goes on. Folders always stay writable by their owner.
#pragma once

#include <filesystem>
#include <unordered_set>

#include "karvel/archive/module/ModuleReader.h"

namespace karvel::module {

// Folders at absolute paths that one walk over an archive has already found
// on disk as folders, with no symbolic link on the way: the entries after
// the first in a folder look only at their own place. A link or copy, which
// may take the place of an empty folder, empties it.
using KnownFolders = std::unordered_set<std::filesystem::path::string_type>;

// Extracts entry `e`, whose data `reader` is positioned at. ERAR_SUCCESS, or
// the reason it was refused or failed (the reader's failures included).
// `known` (null: none) is kept up to date across the entries of one walk.
int ExtractEntry(ModuleReader& reader, const ModuleEntry& e, const char* destPath, const char* destName,
                 KnownFolders* known = nullptr);

}  // namespace karvel::module
