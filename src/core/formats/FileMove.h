#pragma once

#include <QString>

namespace zr {

// Moves a file to a new path without ever replacing an existing file. Within
// one file system this is a rename; across file systems the file is copied
// beside the target under a temporary name (contents, permissions and times),
// flushed, renamed into place without replacing, and only then is the
// original removed. Raises FileException (EEXIST when the target exists); on
// failure the original is where it was and nothing is left at the target.
void moveFileNoReplace(const QString& from, const QString& to);

// The copying half of the above, for tests of the cross-device path.
void moveFileByCopy(const QString& from, const QString& to);

// Whether `ancestor` is a proper ancestor folder of `folder` (whole path
// components; both without trailing "/", except the file-system root "/").
bool isAncestorFolder(const QString& ancestor, const QString& folder);

// Removes `folder` and then each of its parents up to, but not including,
// `stopAt`, as long as they are empty. Failures are ignored.
void removeEmptiedFolders(const QString& folder, const QString& stopAt);

} // namespace zr
