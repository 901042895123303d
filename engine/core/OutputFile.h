#pragma once
// Writing files: a file is never written through a name someone else prepared. Every output is
// first a new file under a name no other writer uses, created exclusively and without
// following a link, in the folder it belongs to; only then is it renamed over its name. A link
// planted at either name is replaced, never written through, and two writers of one file never
// share a temporary file. A device or pipe the user names (/dev/stdout) is written as it is.

#include <string>
#include <string_view>

#include <sys/types.h>

namespace engine {

// True when `path` names something that is not a regular file (a device or pipe, also through
// a link such as /dev/stdout); outputs of the user's choosing are written into it as it is.
bool IsSpecialFile(const std::string& path);

// A new, empty file beside `path` under a name of its own ("<path>.<pid>-<n>.tmp"), created
// exclusively, never through a link. Its descriptor, or -1 with errno set.
int CreateTemporaryBeside(const std::string& path, std::string& temporary, mode_t mode = 0666);

// Removes the temporary files of `path` that a process killed while writing left behind (their
// writer is gone); those of running writers stay.
void RemoveStaleTemporaries(const std::string& path);

// Puts `bytes` in the file at `path`: written whole into a temporary file beside it, then
// renamed over it, so the old content stays until the new is complete. `durable` syncs the new
// file before and the folder after the rename. "" on success, else the failure naming the file.
std::string ReplaceFileContent(const std::string& path, std::string_view bytes, bool durable);

// A file for an output written as it is made (a trace, a log): a special file is opened as it
// is; otherwise a new empty file takes the name at once (temporary name, then rename). The
// descriptor, or -1 with `error` set.
int CreateOutputFile(const std::string& path, std::string& error, mode_t mode = 0666);

}  // namespace engine
