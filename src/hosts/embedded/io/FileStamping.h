#pragma once
// Taking a file's stamp (size, time, identity and a hash of its content) and telling whether a
// file still holds what a stamp says.

#include <string>

#include "hosts/embedded/FileStamp.h"

namespace tf::embedded::io {

// The stamp of the file at `path` now; `known` is false when it does not exist or cannot be
// read.
FileStamp StampFile(const std::string& path);
// Whether the file a stamp was taken of holds the same content as `now` (size and hash; its
// time alone may change without a change of content).
bool SameContent(const FileStamp& before, const FileStamp& now);
// The local time of the stamp's modification, "hh:mm:ss" on the current day, else
// "yyyy-mm-dd hh:mm:ss".
std::string ModifiedText(const FileStamp& stamp);

}  // namespace tf::embedded::io
