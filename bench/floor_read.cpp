// The floor of a load: walks folders recursively and, for every MP3 file,
// only opens it, reads its size with fstat and reads its first 8 KiB and its
// last 4 KiB (what any tag reader must at least do), then closes it. Prints
// the number of files and a checksum of the bytes so that nothing is
// optimised away. No parsing, no records: the time this takes is the lower
// bound of a load on one core.
//
//   floor_read FOLDER...
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

unsigned long g_files = 0;
bool g_byInode = false;
unsigned long g_sum = 0;

bool isMp3(const char* name)
{
    const std::size_t n = std::strlen(name);
    if (n < 4)
        return false;
    const char* p = name + n - 4;
    return p[0] == '.' && (p[1] | 0x20) == 'm' && (p[2] | 0x20) == 'p' && p[3] == '3';
}

void readEnds(const std::string& path)
{
    static char head[8192];
    static char tail[4096];
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        const ssize_t h = ::pread(fd, head, sizeof head, 0);
        const off_t at = st.st_size > off_t(sizeof tail) ? st.st_size - off_t(sizeof tail) : 0;
        const ssize_t t = ::pread(fd, tail, sizeof tail, at);
        if (h > 0)
            g_sum += static_cast<unsigned char>(head[0]);
        if (t > 0)
            g_sum += static_cast<unsigned char>(tail[t - 1]);
        ++g_files;
    }
    ::close(fd);
}

void walk(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    struct Entry {
        std::string name;
        unsigned char type;
        ino_t inode;
    };
    std::vector<Entry> entries;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0)))
            continue;
        entries.push_back({ e->d_name, e->d_type, e->d_ino });
    }
    ::closedir(dir);
    if (g_byInode)
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.inode < b.inode; });
    for (const auto& [name, type, inode] : entries) {
        const std::string child = folder + '/' + name;
        if (type == DT_DIR)
            walk(child);
        else if (isMp3(name.c_str()))
            readEnds(child);
    }
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    // --by-inode: the files of each folder in inode order instead of the
    // listing's order (on a cold cache, closer to their order on disk).
    if (argc > 1 && std::strcmp(argv[1], "--by-inode") == 0) {
        g_byInode = true;
        first = 2;
    }
    for (int i = first; i < argc; ++i)
        walk(argv[i]);
    std::printf("%lu files, checksum %lu\n", g_files, g_sum);
    return 0;
}
