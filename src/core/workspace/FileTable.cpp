/*
 * Owns the loaded bundles in one vector and points both rows of each bundle at that bundle's own
 * path, MPEG and status. Those are addresses inside the vector, so they hold only while its
 * elements stay put. allocate() returns unlinked bundles, which trim() links once they are filled.
 */
#include "workspace/FileTable.h"

#include <stdexcept>

namespace zr {

LoadedFile& FileTable::operator[](int index)
{
    if (index < 0 || index >= size())
        throw std::invalid_argument("file index out of range");
    return m_files[std::size_t(index)];
}

const LoadedFile& FileTable::operator[](int index) const
{
    if (index < 0 || index >= size())
        throw std::invalid_argument("file index out of range");
    return m_files[std::size_t(index)];
}

void FileTable::clear()
{
    // Swapping with an empty vector releases the capacity, which m_files.clear() would keep.
    std::vector<LoadedFile>().swap(m_files);
}

std::span<LoadedFile> FileTable::allocate(int count)
{
    clear();
    m_files.resize(std::size_t(count < 0 ? 0 : count));
    return m_files;
}

void FileTable::trim(int count)
{
    if (count < size()) {
        m_files.resize(std::size_t(count < 0 ? 0 : count));
        // A stopped load of a large folder would otherwise keep the whole
        // allocation; moving the bundles is fine before they are linked.
        m_files.shrink_to_fit();
    }
    // Needed even when nothing was cut off, because allocate() does not link.
    link();
}

void FileTable::adopt(std::vector<LoadedFile> files)
{
    m_files = std::move(files);
    link();
}

void FileTable::link()
{
    for (LoadedFile& f : m_files) {
        f.v1.mpeg = &f.mpeg;
        f.v1.path = &f.path;
        f.v1.status = &f.status;
        f.v2.mpeg = &f.mpeg;
        f.v2.path = &f.path;
        f.v2.status = &f.status;
    }
}

} // namespace zr
