#pragma once
// Text files as the add-in keeps them: cp1252 bytes, every written line ending in CR LF.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillow::textfile {

// True when `path` names an existing regular file (a directory of that name does not count).
bool exists(const std::string& path);

// Reads at most `size` bytes of the open file `fd` into `buffer`, as ::read does: the count read, 0
// at the end of the file, -1 with errno set on failure. Tests pass one that fails on purpose.
using ChunkReader = std::function<long(int fd, char* buffer, std::size_t size)>;

// The whole content of a regular file, or false when it cannot be opened or read. A read that fails
// part way leaves what was read up to then in `out` and returns false. An empty `reader` reads
// with the system's read.
bool readAll(const std::string& path, std::string& out, const ChunkReader& reader = {});

// Splits text into lines: a line ends at CR LF or at a lone CR; a lone LF stays part of its line.
// Empty lines are kept (callers skip them); a final line without an ending is a line too.
std::vector<std::string> splitLines(std::string_view text);

// readAll followed by splitLines. Nothing is returned for a file that cannot be opened; a read that
// fails part way keeps the lines read up to then. `complete`, when given, tells whether the whole
// file was read.
std::vector<std::string> readLines(const std::string& path, const ChunkReader& reader = {},
                                   bool* complete = nullptr);

// Replaces the whole file with `content` without ever leaving a truncated file behind: the content
// is written to a sibling file, flushed to disk and renamed over the original. On any failure (disk
// full, no permission, read-only folder) the original stays as it was and false is returned.
// The file keeps its permission bits; a file that may not be written (read-only to this user) is
// left alone and false is returned. A symbolic link is followed and its target replaced.
// A missing file is created, with the mode the process's umask gives new files.
// A writable file in a folder where no file may be created is rewritten in place instead, with the
// room for the new content reserved first; should the write still fail half-way, the old content is
// written back.
bool replace(const std::string& path, std::string_view content);

// What tells one version of a file from another without reading it: which file the path leads to,
// its size and its last change. Two stamps of a path are equal while nobody has written the file.
struct Stamp {
  bool exists = false;
  unsigned long long device = 0, inode = 0;
  long long size = 0, changedSeconds = 0, changedNanoseconds = 0;
  bool operator==(const Stamp&) const = default;
};
// The stamp of the file `path` leads to (links followed); `exists` false when there is none.
Stamp stamp(const std::string& path);

// Each line followed by CR LF, as one text.
std::string joinLines(const std::vector<std::string>& lines);

// --- Files that are read only when they are regular files -------------------------------------
// A FIFO, a device or a socket put where a settings, template, list or sound file is expected must
// never make the program wait: opening a FIFO for reading blocks until a writer comes, reading a
// terminal blocks until a line is typed. Every file the host and the add-in read is therefore
// opened through openRegularFile, and anything but a regular file counts as missing.

// True when `path` names a regular file once symbolic links are followed.
bool isRegularFile(const std::string& path);

// Opens `path` read-only when it is a regular file (symbolic links followed); -1 otherwise, also
// for a FIFO without a writer, which is looked at without waiting for one. The descriptor is
// close-on-exec and in blocking mode; the caller closes it.
int openRegularFile(const std::string& path);

// Removes the temporary files that an interrupted replace of `path` left beside it: ".NAME.XXXXXX"
// (replace above) and "NAME.XXXXXX" (the pattern Qt's atomic save files use when they need a name).
// Only regular files of this user, last changed before this process started, go: a save running
// in another process right now is never disturbed. A suffix that is a plain lower-case word
// ("settings.ini.backup") is not a temporary name and is left alone.
void removeStaleTemporaries(const std::string& path);

}  // namespace quillow::textfile
