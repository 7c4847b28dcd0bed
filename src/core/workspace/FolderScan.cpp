#include "workspace/FolderScan.h"

#include "platform/File.h"

#include <QFile>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace zr {

namespace {

struct Entry {
    QByteArray name;
    unsigned char type;
};

bool endsWithMp3(const QByteArray& name)
{
    if (name.size() < 4)
        return false;
    const char* p = name.constData() + name.size() - 4;
    return p[0] == '.' && (p[1] | 0x20) == 'm' && (p[2] | 0x20) == 'p' && p[3] == '3';
}

// Reads the whole listing first, so that only one folder is open at a time
// however deep the tree goes.
bool readEntries(const QByteArray& folder, std::vector<Entry>& out)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return false;
    while (const dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        out.push_back({ QByteArray(n), e->d_type });
    }
    ::closedir(dir);
    return true;
}

class Walker {
public:
    Walker(bool recurse, FolderListing& out, const std::function<bool()>& keepGoing)
        : m_recurse(recurse)
        , m_out(out)
        , m_keepGoing(keepGoing)
    {
    }

    // False once the caller asked to stop (asked every 256 calls).
    bool goOn()
    {
        if (m_out.cancelled)
            return false;
        if (m_keepGoing && (m_calls++ & 0xFF) == 0 && !m_keepGoing())
            m_out.cancelled = true;
        return !m_out.cancelled;
    }

    enum class Visit { New, Seen, Failed };
    Visit enter(const QByteArray& native)
    {
        struct stat st;
        if (::stat(native.constData(), &st) != 0)
            return Visit::Failed;
        return m_visited.insert({ st.st_dev, st.st_ino }).second ? Visit::New : Visit::Seen;
    }

    // Returns false when the folder could not be listed.
    bool walk(const QString& folder, const QByteArray& native)
    {
        std::vector<Entry> entries;
        if (!goOn())
            return true;
        if (!readEntries(native, entries))
            return false;
        const QByteArray prefix = native.endsWith('/') ? native : native + '/';
        const QString textPrefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        for (const Entry& e : entries) {
            if (!goOn())
                return true;
            const QByteArray child = prefix + e.name;
            bool isDir = e.type == DT_DIR;
            bool isFile = e.type == DT_REG;
            bool isOther = e.type == DT_FIFO || e.type == DT_SOCK || e.type == DT_CHR || e.type == DT_BLK;
            if (e.type == DT_LNK || e.type == DT_UNKNOWN) {
                struct stat st;
                if (::stat(child.constData(), &st) == 0) {
                    isDir = S_ISDIR(st.st_mode);
                    isFile = S_ISREG(st.st_mode);
                    isOther = !isDir && !isFile;
                } else {
                    // A dangling link: listed, so that its read reports why.
                    isFile = true;
                }
            }
            if (isDir) {
                if (m_recurse) {
                    const QString childText = textPrefix + fromNativePath(e.name);
                    // A folder that cannot even be looked at (its path longer
                    // than the system allows, say) is reported like one that
                    // cannot be read; a folder seen before (a link loop) is not.
                    const Visit visit = enter(child);
                    if (visit == Visit::Failed || (visit == Visit::New && !walk(childText, child)))
                        m_out.unreadableFolders << childText;
                }
            } else if (endsWithMp3(e.name)) {
                if (isFile)
                    m_out.files.push_back(textPrefix + fromNativePath(e.name));
                else if (isOther)
                    m_out.notRegular.push_back(textPrefix + fromNativePath(e.name));
            }
        }
        return true;
    }

private:
    bool m_recurse;
    FolderListing& m_out;
    const std::function<bool()>& m_keepGoing;
    unsigned m_calls = 0;
    std::set<std::pair<dev_t, ino_t>> m_visited;
};

} // namespace

FolderListing listMp3Files(const QString& folder, bool recurse, const std::function<bool()>& keepGoing)
{
    FolderListing listing;
    QString root = folder;
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    if (root.isEmpty())
        return listing;
    const QByteArray native = nativePath(root);
    Walker walker(recurse, listing, keepGoing);
    walker.enter(native);
    listing.opened = walker.walk(root, native);
    return listing;
}

} // namespace zr
