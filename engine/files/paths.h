#pragma once
// Path texts and the user's folders: placeholders of configurable save
// paths, safe file names, normalising and splitting paths, opening files by
// UTF-8 path and creating folders.
//
// Paths are UTF-8 with '/' as separator. Paths that come from game data may
// still use '\'; the functions that reach the disk accept it as a separator.

#include <cstdio>

#include "core/utf8string.h"

namespace Kesh {

// Placeholders, replaced everywhere in this order:
//   "<shared app data>", "<local app data>": getAppDataFolder
//   "<app dir>": getExecutableFolder    "<desktop>": getDesktopFolder
//   "<work>": getWorkingFolder          "<app>": getExecutablePath
//   "<temp>": getTempFolder             "<studio>": "Corvenpal"
//   "<language>": getLanguage           "<game name>": toSafeFileName of the game id
// "<game name>" stays as it is while no game id lookup answers.
utf8string expandPathPlaceholders(const utf8string& text);

// The application installs the lookup of its game id (the "gameId" of its
// setup); it answers false while there is no application.
using GameIdLookup = bool (*)(utf8string& out);
void setGameIdLookup(GameIdLookup lookup);

// The name reduced to printable ASCII without * + # : ? [ ] | < > / \ and ",
// without a leading '.' or blank, a trailing '.', or the first character of
// a reserved device name ("CON", "CON.txt" ...).
utf8string toSafeFileName(const utf8string& name);

// Forward slashes, no doubled slashes, no trailing '/', no "./" segments;
// ".." segments stay. normalizeRelativePath also drops one leading '/'.
utf8string normalizePath(const utf8string& path);
utf8string normalizeRelativePath(const utf8string& path);

// Splitting; '\' counts as a separator. Each returns an empty input as is.
utf8string getDirectoryOnly(const utf8string& path);      // "a/b/c.png" -> "a/b"
utf8string getFileNameOnly(const utf8string& path);       // "a/b/c.png" -> "c.png"
utf8string getFileNameOnlyWithoutExtension(const utf8string& path);  // -> "c"
utf8string getExtension(const utf8string& path);          // case-folded: "A.PNG" -> "png"
utf8string getPathWithoutExtension(const utf8string& path);  // "a/b.c/d.tar.gz" -> "a/b.c/d.tar"

// Files and folders.
FILE* openFileUtf8(const utf8string& path, const char* mode);  // null mode is ""
bool isDirectory(const utf8string& path);
bool isRegularFile(const utf8string& path);  // exists and is not a folder
// Keeps a file that does not load beside itself, as "NAME.damaged" (or
// "NAME.damagedN", the first name that is free), copied or moved there; the
// name it got, empty when nothing was kept.
utf8string keepDamagedFile(const utf8string& path, bool move);
void createDirectoryPath(const utf8string& path);  // with its missing parents; failures are silent
// Created folders and files keep the user's own permissions: nothing is
// opened to other users. Answers true.
bool grantAccessToAll(const utf8string& path);

// The user's folders, each empty when it cannot be found.
utf8string getWorkingFolder();
utf8string getExecutablePath();
utf8string getExecutableFolder();
// The user's data folder ($XDG_DATA_HOME, else ~/.local/share), normalised
// and created when missing. It serves for both the shared and the local
// application data.
utf8string getAppDataFolder();
// getAppDataFolder() + "/<game specific>"; shared and local are the same
// folder here.
utf8string getSavedDataBase(bool shared);
utf8string getTempFolder();     // $TMPDIR, else /tmp; no trailing '/'
utf8string getDesktopFolder();  // the XDG desktop folder, else ~/Desktop; ends in '/'

// Turns every '\' into '/'.
utf8string toForwardSlashes(const utf8string& path);

}  // namespace Kesh
