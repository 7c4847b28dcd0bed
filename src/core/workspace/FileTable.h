#pragma once

#include "workspace/FileLoader.h"

#include <span>
#include <vector>

namespace zr {

// The records of the loaded files, one bundle per file (path, ID3v1.1 row,
// ID3v2.x row, MPEG facts, status) in load order. Both row records of a file
// refer to the path, MPEG and status records of their own bundle, so a
// rename or a new status made through one list shows in the other.
//
// The bundles are allocated once per load for the counted number of files
// and never reallocated while in use: references to records stay valid
// until the next load (or the next trim()/adopt(), which relink).
class FileTable {
public:
    int size() const { return int(m_files.size()); }
    bool empty() const { return m_files.empty(); }

    // The bundle of file `index` (load order); std::invalid_argument outside.
    LoadedFile& operator[](int index);
    const LoadedFile& operator[](int index) const;

    // Drops every record and frees their memory.
    void clear();

    // Makes room for `count` default bundles and returns them for filling.
    std::span<LoadedFile> allocate(int count);

    // Keeps the first `count` bundles (the files actually read), releases
    // the memory of the rest and links the records.
    void trim(int count);

    // Takes finished bundles (tests, benchmarks, files given by path) and
    // links them.
    void adopt(std::vector<LoadedFile> files);

private:
    void link();

    std::vector<LoadedFile> m_files;
};

} // namespace zr
