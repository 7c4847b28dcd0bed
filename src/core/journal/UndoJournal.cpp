#include "journal/UndoJournal.h"

#include "platform/File.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"
#include "platform/InOrder.h"

#include <QDataStream>
#include <QtEndian>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace zr::journal {

namespace {

// "ZRUNDO", then the format's version. Version 2 is written; version 1
// (names in UTF-16, the tags' padding kept byte for byte, SHA-1 digests) is
// still read. A journal of any other version is listed as such and never
// read.
const QByteArray kMagic("ZRUNDO\0\3", 8);
const QByteArray kMagicV2("ZRUNDO\0\2", 8);
const QByteArray kMagicV1("ZRUNDO\0\1", 8);

enum RecordType : quint32 {
    RecHeader = 1,
    RecImage = 2,
    RecSeal = 3,
    RecChanged = 4,
    RecUnchanged = 5,
    RecEnd = 6,
    RecRestored = 7,
    RecInfo = 8, // before the seal: what the batch is (BatchLink) and its folder
};

constexpr qsizetype kFlushAt = 256 << 10;
// The ends of files, once the batch runs.
constexpr qsizetype kEndsFlushAt = 64 << 10;
constexpr qint64 kMaxRecord = qint64(1) << 31;
// A journal this large has its checksums verified on several threads.
constexpr qint64 kVerifyInParallelFrom = qint64(1) << 20;

void storeU32(char* p, quint32 v)
{
    p[0] = char(v & 0xff), p[1] = char((v >> 8) & 0xff), p[2] = char((v >> 16) & 0xff), p[3] = char(v >> 24);
}

quint32 getU32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}

constexpr int kVersion = 3;

// The checksum of a record's type, length and payload (`n` bytes at `p`)
// in a journal of `version`: the low 32 bits of XXH3-64, or in version 1
// CRC-32.
quint32 checksum(int version, const char* p, qsizetype n)
{
    if (version == 1)
        return quint32(::crc32(0L, reinterpret_cast<const Bytef*>(p), uInt(n)));
    return quint32(XXH3_64bits(p, std::size_t(n)));
}

// Whether the record at `head` with a payload of `length` bytes is whole:
// its checksum (after the payload) is that of its type, length and payload.
bool recordIntact(int version, const char* head, qint64 length)
{
    return getU32(head + 8 + length) == checksum(version, head, 8 + length);
}

// The records written per file, in the byte format of QDataStream (Qt 6.0,
// big-endian) that the reader reads back, without a stream and its buffer
// device per record. A record is packed twice: once into a Count, for its
// size, then into a Fill over room of that size (no growing buffer).
struct Count {
    static constexpr bool kCounts = true;
    qsizetype n = 0;
};
struct Fill {
    static constexpr bool kCounts = false;
    char* p = nullptr;
};

template <typename Sink>
class Packer {
public:
    explicit Packer(Sink& sink)
        : m_sink(sink)
    {
    }
    Packer& raw(const char* b, qsizetype n)
    {
        if constexpr (Sink::kCounts) {
            m_sink.n += n;
        } else if (n > 0) {
            std::memcpy(m_sink.p, b, std::size_t(n));
            m_sink.p += n;
        }
        return *this;
    }
    Packer& u32(quint32 v)
    {
        const char b[4] = { char(v >> 24), char(v >> 16), char(v >> 8), char(v) };
        return raw(b, 4);
    }
    Packer& i64(qint64 v)
    {
        u32(quint32(quint64(v) >> 32));
        return u32(quint32(quint64(v)));
    }
    Packer& flag(bool v)
    {
        const char b = v ? 1 : 0;
        return raw(&b, 1);
    }
    // A number in groups of 7 bits, the lowest first (LEB128).
    Packer& var(quint64 v)
    {
        if constexpr (Sink::kCounts) {
            m_sink.n += v < 0x80 ? 1 : (std::bit_width(v) + 6) / 7;
        } else {
            char* p = m_sink.p;
            while (v >= 0x80) {
                *p++ = char(v | 0x80);
                v >>= 7;
            }
            *p++ = char(v);
            m_sink.p = p;
        }
        return *this;
    }
    // A signed number so (zigzag: small ones of either sign stay short).
    Packer& svar(qint64 v) { return var((quint64(v) << 1) ^ quint64(v >> 63)); }
    // Bytes after their length + 1 (0: null) as a var.
    Packer& vbytes(const QByteArray& b)
    {
        if (b.isNull())
            return var(0);
        var(quint64(b.size()) + 1);
        return raw(b.constData(), b.size());
    }
    Packer& bytes(const QByteArray& b)
    {
        if (b.isNull())
            return u32(0xffffffffu);
        u32(quint32(b.size()));
        return raw(b.constData(), b.size());
    }
    // A text: its length, then Latin-1 where every character is one,
    // otherwise UTF-16 (big-endian; the top bit of the length tells), which
    // keeps any string as it is. Null: 0xffffffff.
    Packer& text(const QString& s)
    {
        if (s.isNull())
            return u32(0xffffffffu);
        const bool latin1 = std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() <= 0xff; });
        const qsizetype n = latin1 ? s.size() : s.size() * 2;
        u32(quint32(n) | (latin1 ? 0u : kUtf16));
        if constexpr (Sink::kCounts) {
            m_sink.n += n;
        } else {
            char* p = m_sink.p;
            for (QChar c : s) {
                if (!latin1)
                    *p++ = char(c.unicode() >> 8);
                *p++ = char(c.unicode());
            }
            m_sink.p = p;
        }
        return *this;
    }
    Packer& texts(const QStringList& list)
    {
        u32(quint32(list.size()));
        for (const QString& s : list)
            text(s);
        return *this;
    }

    static constexpr quint32 kUtf16 = 0x80000000u;

private:
    Sink& m_sink;
};

// Reads what Packer writes (the QDataStream format of the reader's
// records), without a stream and its buffer device per record. Any value
// past the payload's end, or a string of an odd byte count, fails it.
class Unpacker {
public:
    // `views`: byte arrays refer to the payload (whose memory the caller
    // keeps) instead of copying it.
    explicit Unpacker(const QByteArray& payload, bool views = false)
        : m_at(payload.constData())
        , m_end(payload.constData() + payload.size())
        , m_views(views)
    {
    }
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_ok && m_at == m_end; }

    Unpacker& u32(quint32& v)
    {
        if (!take(4))
            return *this;
        v = qFromBigEndian<quint32>(m_at - 4);
        return *this;
    }
    Unpacker& i64(std::int64_t& v)
    {
        quint32 hi = 0, lo = 0;
        u32(hi).u32(lo);
        v = std::int64_t((quint64(hi) << 32) | lo);
        return *this;
    }
    Unpacker& flag(bool& v)
    {
        if (take(1))
            v = m_at[-1] != 0;
        return *this;
    }
    Unpacker& var(quint64& v)
    {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (!take(1))
                return *this;
            const auto c = quint8(m_at[-1]);
            v |= quint64(c & 0x7f) << shift;
            if ((c & 0x80) == 0)
                return *this;
        }
        m_ok = false;
        return *this;
    }
    template <typename T>
    Unpacker& var(T& v)
    {
        quint64 u = 0;
        var(u);
        if (u > quint64(std::numeric_limits<T>::max()))
            m_ok = false;
        v = T(u);
        return *this;
    }
    Unpacker& svar(std::int64_t& v)
    {
        quint64 u = 0;
        var(u);
        v = std::int64_t(u >> 1) ^ -std::int64_t(u & 1);
        return *this;
    }
    Unpacker& vbytes(QByteArray& b)
    {
        quint64 n = 0;
        var(n);
        if (!m_ok)
            return *this;
        if (n == 0) {
            b = QByteArray();
            return *this;
        }
        takeBytes(b, n - 1);
        return *this;
    }
    Unpacker& bytes(QByteArray& b)
    {
        quint32 n = 0;
        u32(n);
        if (!m_ok)
            return *this;
        if (n == 0xffffffffu) {
            b = QByteArray();
            return *this;
        }
        takeBytes(b, n);
        return *this;
    }
    // `same` (optional): a string that the one read often equals, shared
    // instead of allocating a copy when it does.
    Unpacker& string(QString& s, const QString* same = nullptr)
    {
        quint32 n = 0;
        u32(n);
        if (!m_ok)
            return *this;
        if (n == 0xffffffffu) {
            s = QString();
            return *this;
        }
        if ((n & 1) != 0) {
            m_ok = false;
            return *this;
        }
        if (!take(n))
            return *this;
        const auto* u = reinterpret_cast<const unsigned char*>(m_at - n);
        if (same && !same->isNull() && same->size() == qsizetype(n / 2)) {
            const QChar* c = same->constData();
            quint32 i = 0;
            while (i < n / 2 && c[i].unicode() == char16_t((u[2 * i] << 8) | u[2 * i + 1]))
                ++i;
            if (i == n / 2) {
                s = *same;
                return *this;
            }
        }
        s = utf16(u, n / 2);
        return *this;
    }
    // What Packer::text writes (version 2).
    Unpacker& text(QString& s)
    {
        quint32 n = 0;
        u32(n);
        if (!m_ok)
            return *this;
        if (n == 0xffffffffu) {
            s = QString();
            return *this;
        }
        if ((n & Packer<Count>::kUtf16) == 0) {
            if (take(n))
                s = QString::fromLatin1(m_at - n, qsizetype(n));
            return *this;
        }
        n &= ~Packer<Count>::kUtf16;
        if ((n & 1) != 0 || !take(n)) {
            m_ok = false;
            return *this;
        }
        s = utf16(reinterpret_cast<const unsigned char*>(m_at - n), n / 2);
        return *this;
    }
    Unpacker& strings(QStringList& list, int version = 1)
    {
        quint32 count = 0;
        u32(count);
        list.clear();
        // (Each string takes at least its length.)
        if (!m_ok || count > quint32((m_end - m_at) / 4)) {
            m_ok = false;
            return *this;
        }
        list.reserve(qsizetype(count));
        for (quint32 i = 0; i < count && m_ok; ++i) {
            QString s;
            if (version >= 2)
                text(s);
            else
                string(s);
            list.append(s);
        }
        return *this;
    }

private:
    // `n` bytes as a byte array (referring to the payload when `m_views`).
    void takeBytes(QByteArray& b, quint64 n)
    {
        if (take(n))
            b = m_views ? QByteArray::fromRawData(m_at - n, qsizetype(n)) : QByteArray(m_at - n, qsizetype(n));
    }
    // `count` big-endian UTF-16 units at `u`.
    static QString utf16(const unsigned char* u, quint32 count)
    {
        QString s(qsizetype(count), Qt::Uninitialized);
        QChar* out = s.data();
        for (quint32 i = 0; i < count; ++i)
            out[i] = QChar(char16_t((u[2 * i] << 8) | u[2 * i + 1]));
        return s;
    }
    bool take(quint64 n)
    {
        if (!m_ok || quint64(m_end - m_at) < n) {
            m_ok = false;
            return false;
        }
        m_at += n;
        return true;
    }
    const char* m_at;
    const char* m_end;
    bool m_views;
    bool m_ok = true;
};

// An image of a journal of `version`; with `storage` (the memory the
// payload lies in) its bytes refer to the payload, and the image keeps the
// storage.
// Version 2 writes numbers as vars and each path as what it shares with
// the previous image's (`previous`) and the rest.
bool unpackImage(const QByteArray& payload, int version, FileImage& i, const std::shared_ptr<const void>& storage = {},
    const QString& previous = {})
{
    Unpacker u(payload, bool(storage));
    if (version >= 2) {
        quint64 shared = 0;
        QString rest;
        u.var(shared).text(rest);
        if (shared > quint64(previous.size()) || rest.isNull())
            return false;
        i.path = shared == 0 ? rest : previous.left(qsizetype(shared)) + rest;
        u.flag(i.present).flag(i.content).svar(i.size).svar(i.mtimeSec).svar(i.mtimeNsec).svar(i.atimeSec);
        u.svar(i.atimeNsec).svar(i.ctimeSec).svar(i.ctimeNsec).var(i.mode).svar(i.headLength).svar(i.tailLength);
        u.svar(i.junk).vbytes(i.head).svar(i.zerosAt).svar(i.zeros);
        u.vbytes(i.tail);
        if (version >= 3) {
            std::int64_t digest = 0;
            u.i64(digest);
            i.audioDigest = std::uint64_t(digest);
        } else {
            QByteArray start, end;
            u.vbytes(start).vbytes(end);
            i.audioDigest = audioDigestOf(start, end);
        }
    } else {
        u.string(i.path);
        u.flag(i.present).flag(i.content).i64(i.size).i64(i.mtimeSec).i64(i.mtimeNsec).i64(i.atimeSec);
        u.i64(i.atimeNsec).i64(i.ctimeSec).i64(i.ctimeNsec).u32(i.mode).i64(i.headLength).i64(i.tailLength).i64(i.junk);
        QByteArray start, end;
        u.bytes(i.head).bytes(i.tail).bytes(start).bytes(end);
        i.audioDigest = audioDigestOf(start, end);
    }
    if (storage)
        i.storage = storage;
    // The bytes are as long as the lengths say (an undo writes them back
    // there), with the left-out zeros within the head.
    const bool zerosFit = i.zeros == 0 || (i.zeros > 0 && i.zerosAt >= 0 && i.zerosAt <= i.head.size());
    const bool bytesFit = !i.present || !i.content
        || (i.headLength >= 0 && i.tailLength >= 0 && i.headLength <= i.size && i.tailLength <= i.size - i.headLength
            && i.zeros >= 0 && i.zeros <= i.headLength && i.head.size() == i.headLength - i.zeros
            && i.tail.size() == i.tailLength);
    return u.atEnd() && zerosFit && bytesFit;
}

// The end of a file of the batch. Its path is the entry's image's when the
// file did not move: shared with it (version 1 compares; version 2 leaves
// the path out).
bool unpackState(const QByteArray& payload, int version, quint32& index, FileState& f, const QList<Entry>& entries)
{
    Unpacker u(payload);
    if (version >= 2)
        u.var(index);
    else
        u.u32(index);
    const QString* same = u.ok() && index < quint32(entries.size()) ? &entries[qsizetype(index)].before.path : nullptr;
    if (version >= 2) {
        u.text(f.path);
        if (f.path.isNull() && same)
            f.path = *same;
        u.svar(f.size).svar(f.mtimeSec).svar(f.mtimeNsec).svar(f.ctimeSec).svar(f.ctimeNsec).var(f.mode);
        u.svar(f.headLength).svar(f.tailLength).vbytes(f.digest).strings(f.createdFolders, version);
    } else {
        u.string(f.path, same);
        u.i64(f.size).i64(f.mtimeSec).i64(f.mtimeNsec).i64(f.ctimeSec).i64(f.ctimeNsec).u32(f.mode);
        u.i64(f.headLength).i64(f.tailLength).bytes(f.digest).strings(f.createdFolders, version);
    }
    f.located = !f.digest.isEmpty();
    // Where the head and tail were told from the audio, they lie in the file.
    const bool lengthsFit = !f.located
        || (f.headLength >= 0 && f.tailLength >= 0 && f.headLength <= f.size && f.tailLength <= f.size - f.headLength);
    return u.atEnd() && !f.path.isNull() && lengthsFit;
}

// `path` from the working folder (unchanged when it is absolute).
QString absolutePath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return path;
    return QDir::current().absoluteFilePath(path);
}

// The characters `path` starts with that `previous` starts with too.
qsizetype sharedStart(const QString& path, const QString& previous)
{
    const qsizetype n = std::min(path.size(), previous.size());
    const QChar* a = path.constData();
    const QChar* b = previous.constData();
    qsizetype i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// `shared`: how many characters of its path the previous image's starts
// with too.
template <typename P>
void imageFields(P& p, const FileImage& i, qsizetype shared)
{
    p.var(quint64(shared))
        .text(i.path.sliced(shared))
        .flag(i.present)
        .flag(i.content)
        .svar(i.size)
        .svar(i.mtimeSec)
        .svar(i.mtimeNsec)
        .svar(i.atimeSec)
        .svar(i.atimeNsec)
        .svar(i.ctimeSec)
        .svar(i.ctimeNsec)
        .var(i.mode)
        .svar(i.headLength)
        .svar(i.tailLength)
        .svar(i.junk)
        .vbytes(i.head)
        .svar(i.zerosAt)
        .svar(i.zeros)
        .vbytes(i.tail)
        .i64(qint64(i.audioDigest));
}

// `moved`: the file is no longer at its image's path (otherwise the path
// is left out).
template <typename P>
void stateFields(P& p, quint32 index, const FileState& f, bool moved)
{
    p.var(index)
        .text(moved ? f.path : QString())
        .svar(f.size)
        .svar(f.mtimeSec)
        .svar(f.mtimeNsec)
        .svar(f.ctimeSec)
        .svar(f.ctimeNsec)
        .var(f.mode)
        .svar(f.headLength)
        .svar(f.tailLength)
        .vbytes(f.digest)
        .texts(f.createdFolders);
}

// The bytes of the payload that `fields(packer)` packs.
template <typename Fields>
qsizetype payloadSize(Fields fields)
{
    Count count;
    Packer<Count> p(count);
    fields(p);
    return count.n;
}

// Appends the record of the payload `fields(packer)` packs, in a journal
// of `version`: type, length, payload, checksum.
template <typename Fields>
void appendRecord(QByteArray& out, quint32 type, Fields fields, int version = kVersion)
{
    const qsizetype length = payloadSize(fields);
    const qsizetype start = out.size();
    out.resize(start + 12 + length);
    char* at = out.data() + start;
    Fill fill { at + 8 };
    {
        Packer<Fill> p(fill);
        fields(p);
    }
    storeU32(at, type);
    storeU32(at + 4, quint32(length));
    storeU32(at + 8 + length, checksum(version, at, 8 + length));
}

// The record of `payload`.
QByteArray record(quint32 type, const QByteArray& payload, int version = kVersion)
{
    QByteArray out;
    appendRecord(out, type, [&](auto& p) { p.raw(payload.constData(), payload.size()); }, version);
    return out;
}

template <typename... T>
QByteArray pack(const T&... values)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    (s << ... << values);
    return out;
}

// The indices of the marks of an undo (as QDataStream writes a list of
// 32-bit numbers: the count, then each), never more than the payload holds.
bool unpackIndices(const QByteArray& payload, QList<quint32>& indices)
{
    Unpacker u(payload);
    quint32 count = 0;
    if (!u.u32(count).ok() || quint64(count) * 4 != quint64(payload.size() - 4))
        return false;
    indices.resize(qsizetype(count));
    for (quint32& i : indices)
        u.u32(i);
    return u.atEnd();
}

void writeAll(int fd, const QByteArray& bytes, const QString& path)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileException::fromErrno(path, errno);
        }
        if (n == 0)
            throw FileException::fromErrno(path, ENOSPC);
        p += n;
        left -= n;
    }
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Why a journal file or folder with the status `st` is not to be trusted
// (empty: it is): another user owns it, or others may write it, so that its
// contents could say what to write into the user's files.
QString untrusted(const struct stat& st)
{
    if (st.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("others may write it");
    return {};
}

// Opens a journal file of the folder (never through a link) when it is a
// regular file the user owns and only the user may write; -1 with the
// reason otherwise.
int openTrusted(const QString& path, int flags, QString& error)
{
    const int fd = ::open(nativePath(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ELOOP ? QStringLiteral("it is a symbolic link")
                               : QString::fromUtf8(FileException::fromErrno(path, errno).what());
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        error = QStringLiteral("it is not a regular file");
    else
        error = untrusted(st);
    if (!error.isEmpty()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The folder's lock, held while a batch file is allocated, the journal
// pruned or a batch marked as undone.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
    {
        m_fd = ::open(nativePath(folder + QStringLiteral("/lock")).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd >= 0) {
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd = -1;
};

// Whether a batch file is being written by a running program.
bool inUse(const QString& path)
{
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return busy;
}

int sequenceOf(const QString& file)
{
    return nameOf(file).section(QLatin1Char('.'), 0, 0).toInt();
}

// Reads a journal file. `images`: keep the images (false: only count them).
// A record cut short at the end is what a crash while appending leaves: it
// and everything after it are ignored. Any other flaw makes the whole file
// unusable.
// `untilSeal`: only whether the batch started (it stops at the seal).
// `intactEnd`: where the last whole record ends (a torn one starts there).
bool readBatch(const QString& path, bool images, Batch& batch, QString& error, std::int64_t* bytes = nullptr,
    bool untilSeal = false, qint64* intactEnd = nullptr)
{
    QFile file;
    {
        const int fd = openTrusted(path, O_RDONLY, error);
        if (fd < 0)
            return false;
        file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    }
    qint64 size = file.size();
    if (bytes)
        *bytes = size;
    batch = Batch();
    batch.file = path;
    batch.sequence = sequenceOf(path);
    // The whole file in memory at once: no system call per record, and the
    // pages are there in one go (MAP_POPULATE; a fault per page costs more
    // than the reading itself). To list, the file is mapped (journal files
    // only ever grow while they are read, so the mapping stays valid while
    // it is read). A batch loaded with its images gets a copy of its own,
    // which its images refer to instead of copying their bytes out.
    const char* data = nullptr;
    QByteArray whole;
    struct Mapping {
        void* at = MAP_FAILED;
        std::size_t length = 0;
        ~Mapping()
        {
            if (at != MAP_FAILED)
                ::munmap(at, length);
        }
    };
    Mapping mapping;
    std::shared_ptr<Mapping> own;
    if (size > 0 && images) {
        own = std::make_shared<Mapping>();
        own->length = std::size_t(size);
        own->at = ::mmap(nullptr, own->length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (own->at == MAP_FAILED) {
            error = QStringLiteral("not enough memory to read the journal");
            return false;
        }
        auto* to = static_cast<char*>(own->at);
        qint64 got = 0;
        while (got < size) {
            const ssize_t n = ::pread(file.handle(), to + got, std::size_t(size - got), off_t(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = QString::fromUtf8(FileException::fromErrno(path, errno).what());
                return false;
            }
            if (n == 0)
                break;
            got += n;
        }
        size = got; // (what is missing reads as cut short)
        data = to;
        batch.storage = own;
    } else if (size > 0) {
        mapping.length = std::size_t(size);
        mapping.at = ::mmap(nullptr, mapping.length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.handle(), 0);
        if (mapping.at != MAP_FAILED) {
            data = static_cast<const char*>(mapping.at);
        } else {
            whole = file.readAll();
            data = whole.constData();
        }
    }
    const QByteArray magic = size < kMagic.size() ? QByteArray() : QByteArray::fromRawData(data, kMagic.size());
    const int version = magic == kMagic ? kVersion : magic == kMagicV2 ? 2 : magic == kMagicV1 ? 1 : 0;
    if (version == 0) {
        error = QStringLiteral("not an undo journal of this version");
        return false;
    }
    bool header = false, sealed = false;
    qint64 skippedImages = 0; // counted, not kept (untilSeal)
    // The records as far as their lengths hold together (the walk below
    // checks them one by one): as many entries as images are made room
    // for. Loaded with its images, a journal is mostly their bytes: their
    // checksums are verified side by side first.
    std::vector<qint64> starts;
    const bool verifyFirst = images && size >= kVerifyInParallelFrom;
    if (!untilSeal) {
        qsizetype imageRecords = 0;
        for (qint64 a = kMagic.size(); size - a >= 8;) {
            const qint64 length = getU32(data + a + 4);
            if (length > kMaxRecord || a + 12 + length > size)
                break;
            if (verifyFirst)
                starts.push_back(a);
            imageRecords += getU32(data + a) == RecImage ? 1 : 0;
            a += 12 + length;
        }
        batch.entries.reserve(imageRecords);
    }
    std::vector<char> verified;
    if (verifyFirst) {
        verified.resize(starts.size());
        constexpr int kPerItem = 64;
        const int items = int((starts.size() + kPerItem - 1) / kPerItem);
        runInOrder(
            items, helperThreads(),
            [&](int item) noexcept {
                const std::size_t end = std::min(starts.size(), std::size_t(item + 1) * kPerItem);
                for (std::size_t r = std::size_t(item) * kPerItem; r < end; ++r) {
                    const char* head = data + starts[r];
                    verified[r] = recordIntact(version, head, getU32(head + 4)) ? 1 : 0;
                }
            },
            [](int) { return true; });
    }
    std::size_t recordIndex = 0;
    qint64 at = kMagic.size();
    if (intactEnd)
        *intactEnd = at;
    while (at < size) {
        if (size - at < 8)
            break; // cut short
        const char* head = data + at;
        const quint32 type = getU32(head);
        const qint64 length = getU32(head + 4);
        if (length > kMaxRecord || at + 12 + length > size)
            break; // cut short
        const bool last = at + 12 + length == size;
        const qint64 next = at + 12 + length;
        if (type == RecImage && !images && sealed == false && header) {
            // Listing: the image's bytes are not needed.
            at = next;
            if (intactEnd)
                *intactEnd = at;
            if (untilSeal)
                ++skippedImages;
            else
                batch.entries.append(Entry());
            continue;
        }
        const QByteArray payload = QByteArray::fromRawData(head + 8, qsizetype(length));
        const std::size_t r = recordIndex++;
        const bool intact = r < verified.size() ? verified[r] != 0 : recordIntact(version, head, length);
        at = next;
        if (!intact) {
            if (last && sealed)
                break; // the last record, torn by a crash
            error = QStringLiteral("the journal is damaged");
            return false;
        }
        bool ok = true;
        if (!header) {
            std::int64_t startedMs = 0;
            Unpacker u(payload);
            ok = type == RecHeader && u.string(batch.operation).i64(startedMs).atEnd();
            batch.started = QDateTime::fromMSecsSinceEpoch(startedMs);
            header = ok;
        } else if (type == RecInfo) {
            quint32 kind = 0;
            Unpacker u(payload);
            ok = !sealed && u.u32(kind).text(batch.link.root).text(batch.link.reverses).text(batch.folder).atEnd()
                && kind <= 2;
            batch.link.kind = BatchKind(kind);
        } else if (type == RecImage) {
            Entry& e = batch.entries.emplace_back();
            const QString previous = batch.entries.size() > 1 ? batch.entries[batch.entries.size() - 2].before.path : QString();
            ok = !sealed && unpackImage(payload, version, e.before, batch.storage, previous);
        } else if (type == RecSeal) {
            quint32 count = 0;
            ok = Unpacker(payload).u32(count).atEnd() && count == quint32(batch.entries.size() + skippedImages);
            sealed = ok;
            if (sealed && untilSeal)
                return true;
        } else if (type == RecChanged && !images) {
            // Listing: which file, not what it became.
            quint32 index = quint32(-1);
            if (version >= 2) {
                Unpacker u(payload);
                if (!u.var(index).ok())
                    index = quint32(-1);
            } else if (payload.size() >= 4)
                index = qFromBigEndian<quint32>(payload.constData());
            ok = sealed && index < quint32(batch.entries.size());
            if (ok)
                batch.entries[qsizetype(index)].state = EntryState::Changed;
        } else if (type == RecChanged || type == RecUnchanged) {
            quint32 index = 0;
            FileState state;
            ok = sealed
                && (type == RecChanged ? unpackState(payload, version, index, state, batch.entries)
                                       : Unpacker(payload).u32(index).atEnd())
                && index < quint32(batch.entries.size());
            if (ok) {
                Entry& e = batch.entries[qsizetype(index)];
                if (type == RecChanged) {
                    e.state = EntryState::Changed;
                    e.after = state;
                } else {
                    e.state = EntryState::Unchanged;
                }
            }
        } else if (type == RecEnd) {
            ok = sealed;
            batch.finished = ok;
        } else if (type == RecRestored) {
            QList<quint32> indices;
            ok = sealed && unpackIndices(payload, indices);
            for (quint32 i : indices) {
                if (i >= quint32(batch.entries.size()))
                    ok = false;
                else
                    batch.entries[qsizetype(i)].state = EntryState::Restored;
            }
        } else {
            ok = false;
        }
        if (!ok) {
            error = QStringLiteral("the journal is damaged");
            return false;
        }
        if (intactEnd)
            *intactEnd = at;
    }
    if (!header || !sealed) {
        error = QStringLiteral("the batch never started");
        return false;
    }
    return true;
}

} // namespace

int Batch::pendingFiles() const
{
    int n = 0;
    for (const Entry& e : entries)
        if (e.state == EntryState::Pending || e.state == EntryState::Changed)
            ++n;
    return n;
}

QString stateText(BatchState state)
{
    switch (state) {
    case BatchState::Done:
        return QStringLiteral("done");
    case BatchState::Interrupted:
        return QStringLiteral("interrupted");
    case BatchState::Undone:
        return QStringLiteral("undone");
    case BatchState::UndoInterrupted:
        return QStringLiteral("undo interrupted");
    case BatchState::RedoInterrupted:
        return QStringLiteral("redo interrupted");
    }
    return {};
}

UndoJournal::UndoJournal(QString folder, std::int64_t limitBytes)
    : m_folder(std::move(folder))
    , m_limit(limitBytes)
{
}

UndoJournal::~UndoJournal() = default;

QString UndoJournal::defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !state.startsWith(QLatin1Char('/')))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/orvane-zurerudiz/undo");
}

std::unique_ptr<UndoJournal> UndoJournal::forLimitMB(int limitMB)
{
    if (limitMB <= 0)
        return nullptr;
    return std::make_unique<UndoJournal>(defaultFolder(), std::int64_t(limitMB) << 20);
}

QString UndoJournal::checkFolder(bool create) const
{
    const QByteArray folder = nativePath(m_folder);
    struct stat st;
    if (::lstat(folder.constData(), &st) != 0) {
        if (errno != ENOENT || !create)
            return errno == ENOENT ? QString() : QString::fromUtf8(FileException::fromErrno(m_folder, errno).what());
        QDir().mkpath(folderOf(m_folder));
        if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
            return QString::fromUtf8(FileException::fromErrno(m_folder, errno).what());
        if (::lstat(folder.constData(), &st) != 0)
            return QString::fromUtf8(FileException::fromErrno(m_folder, errno).what());
    }
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is not a folder");
    return untrusted(st);
}

QStringList UndoJournal::batchFiles() const
{
    // "00000001.journal" and so on: regular files only (a link there is
    // not followed). One pass over the folder, no look at each entry unless
    // the folder's file system does not say what it is.
    QStringList out;
    const QByteArray folder = nativePath(m_folder);
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return out;
    while (const dirent* e = ::readdir(dir)) {
        const std::size_t n = std::strlen(e->d_name);
        constexpr std::size_t kDigits = 8;
        if (n != kDigits + 8 || std::strcmp(e->d_name + kDigits, ".journal") != 0
            || !std::all_of(e->d_name, e->d_name + kDigits, [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        bool regular = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            regular = ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
        }
        if (regular)
            out << m_folder + QLatin1Char('/') + QLatin1String(e->d_name, qsizetype(n));
    }
    ::closedir(dir);
    out.sort();
    return out;
}

QList<BatchSummary> UndoJournal::files() const
{
    QList<BatchSummary> out;
    const QStringList files = batchFiles();
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        if (inUse(*it))
            continue; // being written right now
        // A file read before and not changed since (same size and
        // status-change time: a write, chmod or chown moves it) is not read
        // again.
        struct stat st;
        const bool stated = ::lstat(nativePath(*it).constData(), &st) == 0;
        const std::int64_t mtime = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        if (stated) {
            const auto cached = m_listed.constFind(*it);
            if (cached != m_listed.cend() && cached->size == st.st_size && cached->mtimeNs == mtime) {
                if (!cached->neverStarted)
                    out.append(cached->summary);
                continue;
            }
        }
        Batch batch;
        QString error;
        BatchSummary s;
        s.file = *it;
        // The images are checked when a batch is undone, not to list it.
        const bool read = readBatch(*it, false, batch, error, &s.bytes);
        const bool neverStarted = !read && error == QStringLiteral("the batch never started");
        if (!read) {
            s.problem = error;
        } else {
            s.operation = batch.operation;
            s.started = batch.started;
            s.finished = batch.finished;
            s.folder = batch.folder;
            s.link = batch.link;
            for (const Entry& e : batch.entries)
                if (e.state != EntryState::Unchanged)
                    ++s.files;
        }
        if (stated) {
            Listed& l = m_listed[*it];
            l.size = st.st_size;
            l.mtimeNs = mtime;
            l.neverStarted = neverStarted;
            l.summary = s;
        }
        if (!neverStarted)
            out.append(s);
    }
    return out;
}

namespace {

// Where batch `s` stands, from its undos and redos (oldest first): the last
// run of undos (or redos) reverses the run of the other kind before it (or
// the batch itself); it is complete when each file of that run was
// reversed by one of its journals that ran to its end.
void settleState(BatchSummary& s, const QList<const BatchSummary*>& actions)
{
    s.lastSequence = sequenceOf(s.file);
    s.actions.clear();
    for (const BatchSummary* a : actions)
        s.actions << a->file;
    if (actions.isEmpty()) {
        s.state = s.finished ? BatchState::Done : BatchState::Interrupted;
        s.undoFiles = { s.file };
        s.redoFiles.clear();
        s.undone = false;
        return;
    }
    const BatchKind kind = actions.last()->link.kind;
    qsizetype t = actions.size();
    while (t > 0 && actions[t - 1]->link.kind == kind)
        --t;
    qsizetype p = t;
    while (p > 0 && actions[p - 1]->link.kind != kind)
        --p;
    QStringList last, before; // newest first
    for (qsizetype i = actions.size(); i-- > t;)
        last << actions[i]->file;
    for (qsizetype i = t; i-- > p;)
        before << actions[i]->file;
    if (p == t && kind == BatchKind::Undo)
        before << s.file;
    bool complete = true;
    for (const QString& f : std::as_const(before)) {
        const QString name = nameOf(f);
        complete = complete && std::any_of(actions.cbegin() + t, actions.cend(), [&](const BatchSummary* a) {
            return a->finished && a->link.reverses == name;
        });
    }
    s.lastSequence = sequenceOf(actions.last()->file);
    s.undoneFiles.clear();
    if (kind == BatchKind::Undo) {
        s.state = complete ? BatchState::Undone : BatchState::UndoInterrupted;
        if (complete)
            s.undoneFiles = before;
        s.undoFiles = complete ? QStringList() : before;
        s.redoFiles = last;
    } else {
        s.state = complete ? BatchState::Done : BatchState::RedoInterrupted;
        s.undoFiles = last;
        s.redoFiles = complete ? QStringList() : before;
    }
    s.undone = s.state == BatchState::Undone;
}

// The undos and redos of each batch, by the batch's journal file name,
// oldest first.
QHash<QString, QList<const BatchSummary*>> actionsOf(const QList<BatchSummary>& all)
{
    QHash<QString, QList<const BatchSummary*>> out;
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (it->problem.isEmpty() && it->link.kind != BatchKind::Batch)
            out[it->link.root].append(&*it);
    return out;
}

} // namespace

QList<BatchSummary> UndoJournal::list() const
{
    QList<BatchSummary> out;
    const QString problem = checkFolder(false);
    if (!problem.isEmpty()) {
        BatchSummary s;
        s.number = 1;
        s.file = m_folder;
        s.problem = QStringLiteral("the journal folder is not used: ") + problem;
        out.append(s);
        return out;
    }
    const QList<BatchSummary> all = files();
    const auto actions = actionsOf(all);
    int number = 0;
    for (const BatchSummary& f : all) {
        if (f.problem.isEmpty() && f.link.kind != BatchKind::Batch)
            continue;
        BatchSummary s = f;
        if (s.problem.isEmpty())
            settleState(s, actions.value(nameOf(s.file)));
        s.number = ++number;
        out.append(s);
    }
    return out;
}

bool UndoJournal::load(int number, Batch& batch, QString& error) const
{
    const QList<BatchSummary> batches = list();
    if (number < 1 || number > batches.size()) {
        batch = Batch();
        error = batches.isEmpty() ? QStringLiteral("there is nothing to undo") : QStringLiteral("there is no batch %1").arg(number);
        return false;
    }
    const BatchSummary& s = batches[number - 1];
    if (!s.problem.isEmpty()) {
        error = s.problem;
        return false;
    }
    return loadFile(s.file, batch, error);
}

bool UndoJournal::loadFile(const QString& file, Batch& batch, QString& error) const
{
    return readBatch(file, true, batch, error);
}

std::unique_ptr<BatchWriter> UndoJournal::begin(const QString& operation, QString& error, const BatchLink& link)
{
    const QString problem = checkFolder(true);
    if (!problem.isEmpty()) {
        error = QStringLiteral("the journal folder %1 is not used: %2").arg(m_folder, problem);
        return nullptr;
    }
    const FolderLock lock(m_folder);
    const QStringList files = batchFiles();
    int sequence = files.isEmpty() ? 1 : sequenceOf(files.last()) + 1;
    for (int attempt = 0; attempt < 100; ++attempt, ++sequence) {
        const QString path = m_folder + QStringLiteral("/%1.journal").arg(sequence, 8, 10, QLatin1Char('0'));
        const int fd = ::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            error = QString::fromUtf8(FileException::fromErrno(path, errno).what());
            return nullptr;
        }
        ::flock(fd, LOCK_EX);
        if (link.kind == BatchKind::Batch)
            m_begun << path;
        std::unique_ptr<BatchWriter> writer(new BatchWriter(*this, path, fd, operation, link));
        return writer;
    }
    error = QStringLiteral("cannot create a journal file in %1").arg(m_folder);
    return nullptr;
}

void UndoJournal::markRestored(const QString& file, const QList<int>& indices)
{
    if (indices.isEmpty())
        return;
    const FolderLock lock(m_folder);
    QString error;
    const int fd = openTrusted(file, O_RDWR, error);
    if (fd < 0)
        return;
    // A record torn by a crash while appending is cut away first: the marks
    // must follow a whole record, or the journal would read as damaged.
    Batch batch;
    qint64 intactEnd = -1;
    struct stat st;
    if (!readBatch(file, false, batch, error, nullptr, false, &intactEnd) || ::fstat(fd, &st) != 0) {
        ::close(fd);
        return;
    }
    // Marks after a tail that could not be cut would make the journal
    // unreadable: then the files stay unmarked (the next undo looks again).
    if (intactEnd >= 0 && intactEnd < st.st_size && ::ftruncate(fd, off_t(intactEnd)) != 0) {
        ::close(fd);
        return;
    }
    ::lseek(fd, 0, SEEK_END);
    // The record is of the journal's own version.
    char magic[8] = {};
    const int version = ::pread(fd, magic, sizeof magic, 0) == sizeof magic && QByteArray(magic, 8) == kMagicV1 ? 1 : kVersion;
    QList<quint32> list;
    for (int i : indices)
        list << quint32(i);
    try {
        writeAll(fd, record(RecRestored, pack(list), version), file);
        ::fdatasync(fd);
    } catch (const FileException&) {
    }
    ::close(fd);
}

std::int64_t UndoJournal::prune(const QString& keep)
{
    const FolderLock lock(m_folder);
    // Journal files that never started go (unless being written).
    for (const QString& f : batchFiles()) {
        if (f == keep || inUse(f))
            continue;
        Batch b;
        QString error;
        if (!readBatch(f, false, b, error, nullptr, true) && error == QStringLiteral("the batch never started")) {
            QString why;
            const int fd = openTrusted(f, O_RDONLY, why);
            if (fd >= 0) {
                ::close(fd);
                ::unlink(nativePath(f).constData());
            }
        }
    }
    const QList<BatchSummary> all = files();
    const auto actions = actionsOf(all);
    QString keepRoot = nameOf(keep);
    for (const BatchSummary& f : all)
        if (f.file == keep && f.link.kind != BatchKind::Batch)
            keepRoot = f.link.root;
    // Groups of files, newest first: a batch with its undos and redos; a
    // damaged journal of our own alone. Files of other users stay.
    struct Group {
        QStringList files;
        std::int64_t bytes = 0;
        bool keep = false;
    };
    QList<Group> groups;
    QStringList superseded;
    QSet<QString> roots;
    for (const BatchSummary& f : all) {
        if (!f.problem.isEmpty() && f.problem.contains(QStringLiteral("another user")))
            continue;
        if (f.problem.isEmpty() && f.link.kind != BatchKind::Batch)
            continue;
        Group g;
        g.files << f.file;
        g.bytes = f.bytes;
        g.keep = nameOf(f.file) == keepRoot;
        roots.insert(nameOf(f.file));
        if (f.problem.isEmpty()) {
            BatchSummary s = f;
            const QList<const BatchSummary*> own = actions.value(nameOf(f.file));
            settleState(s, own);
            // Undos and redos before the last two runs (the last one and
            // the one it reverses) are no longer needed.
            qsizetype firstNeeded = own.size();
            if (!own.isEmpty()) {
                const BatchKind kind = own.last()->link.kind;
                while (firstNeeded > 0 && own[firstNeeded - 1]->link.kind == kind)
                    --firstNeeded;
                while (firstNeeded > 0 && own[firstNeeded - 1]->link.kind != kind)
                    --firstNeeded;
            }
            for (qsizetype i = 0; i < own.size(); ++i) {
                if (i < firstNeeded && own[i]->file != keep) {
                    superseded << own[i]->file;
                } else {
                    g.files << own[i]->file;
                    g.bytes += own[i]->bytes;
                }
            }
        }
        groups.append(g);
    }
    for (const BatchSummary& f : all)
        if (f.problem.isEmpty() && f.link.kind != BatchKind::Batch && !roots.contains(f.link.root) && f.file != keep)
            superseded << f.file;
    std::int64_t total = 0;
    for (const Group& g : std::as_const(groups))
        total += g.bytes;
    qsizetype count = groups.size();
    QStringList dropped = superseded;
    for (qsizetype i = groups.size(); i-- > 0;) {
        const Group& g = groups[i];
        if (g.keep || (count <= kKeptBatches && total <= m_limit))
            continue;
        dropped += g.files;
        --count;
        total -= g.bytes;
    }
    for (const QString& f : std::as_const(dropped))
        ::unlink(nativePath(f).constData());
    std::int64_t keepBytes = 0;
    for (const BatchSummary& f : all)
        if (f.file == keep)
            keepBytes = f.bytes;
    return total - keepBytes;
}

BatchWriter::BatchWriter(UndoJournal& journal, QString path, int fd, QString operation, BatchLink link)
    : m_journal(journal)
    , m_path(std::move(path))
    , m_fd(fd)
    , m_link(std::move(link))
{
    m_pending = kMagic + record(RecHeader, pack(operation, QDateTime::currentMSecsSinceEpoch()));
    m_bytes = m_pending.size();
}

BatchWriter::~BatchWriter()
{
    if (!m_done) {
        try {
            finish();
        } catch (...) {
        }
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

void BatchWriter::append(quint32 type, const QByteArray& payload)
{
    m_pending += record(type, payload);
    flush();
}

void BatchWriter::flush()
{
    if (m_pending.isEmpty() || m_fd < 0 || m_broken)
        return;
    try {
        writeAll(m_fd, m_pending, m_path);
    } catch (const FileException&) {
        // Part of it may be written: nothing more is appended, so that a
        // torn record stays the last one (an undo uses the batch up to it).
        m_broken = true;
        m_pending.resize(0);
        throw;
    }
    m_pending.resize(0); // keeps its room
}

void BatchWriter::packImage(QByteArray& out, const FileImage& image, const QString* previous)
{
    // The journal holds absolute paths: an undo may run in another folder.
    if (!image.path.startsWith(QLatin1Char('/'))) {
        FileImage copy = image;
        copy.path = absolutePath(image.path);
        return packImage(out, copy, previous);
    }
    QString absolutePrevious;
    if (previous && !previous->startsWith(QLatin1Char('/'))) {
        absolutePrevious = absolutePath(*previous);
        previous = &absolutePrevious;
    }
    const qsizetype shared = previous ? sharedStart(image.path, *previous) : 0;
    appendRecord(out, RecImage, [&](auto& p) { imageFields(p, image, shared); });
}

void BatchWriter::reserveFor(qsizetype bytes)
{
    const qsizetype start = m_pending.size();
    if (m_pending.capacity() < start + bytes)
        m_pending.reserve(std::max(kFlushAt + (64 << 10), start + bytes));
}

bool BatchWriter::add(const FileImage& image)
{
    reserveFor(image.journalBytes() + image.path.size() * 2);
    const qsizetype start = m_pending.size();
    packImage(m_pending, image, &m_lastPath);
    m_lastPath = image.path;
    return added(m_pending.size() - start, image.path);
}

bool BatchWriter::addPacked(const char* record, qsizetype bytes, const QString& path)
{
    reserveFor(bytes);
    m_pending.append(record, bytes);
    m_lastPath = path;
    return added(bytes, path);
}

bool BatchWriter::added(qsizetype bytes, const QString& path)
{
    // The folder that holds every file: the one named in the list.
    const QString folder = absolutePath(folderOf(path));
    if (m_count == 0) {
        m_folder = folder;
    } else if (!(folder.startsWith(m_folder) && (folder.size() == m_folder.size() || folder[m_folder.size()] == QLatin1Char('/') || m_folder == QStringLiteral("/")))) {
        const qsizetype n = sharedStart(folder, m_folder);
        if (n == folder.size() && (n == m_folder.size() || m_folder[n] == QLatin1Char('/')))
            m_folder = folder;
        else {
            m_folder.truncate(n);
            m_folder.truncate(std::max<qsizetype>(m_folder.lastIndexOf(QLatin1Char('/')), 1));
        }
    }
    m_bytes += bytes;
    if (m_bytes > m_journal.limitBytes()) {
        discard();
        return false;
    }
    if (m_pending.size() >= kFlushAt) {
        writeAll(m_fd, m_pending, m_path);
        m_pending.resize(0);
    }
    ++m_count;
    return true;
}

void BatchWriter::seal()
{
    appendRecord(m_pending, RecInfo, [&](auto& p) {
        p.u32(quint32(m_link.kind)).text(m_link.root).text(m_link.reverses).text(m_folder);
    });
    m_pending += record(RecSeal, pack(quint32(m_count)));
    writeAll(m_fd, m_pending, m_path);
    m_pending = QByteArray();
    m_pending.reserve(kEndsFlushAt + 4096);
    if (::fdatasync(m_fd) != 0)
        throw FileException::fromErrno(m_path, errno);
    syncFolder(m_journal.folder());
    m_sealed = true;
}

void BatchWriter::packEnd(QByteArray& out, int index, const FileState* changed, bool moved)
{
    if (changed && ((moved && !changed->path.startsWith(QLatin1Char('/')))
                       || std::any_of(changed->createdFolders.cbegin(), changed->createdFolders.cend(),
                           [](const QString& f) { return !f.startsWith(QLatin1Char('/')); }))) {
        FileState copy = *changed;
        copy.path = absolutePath(copy.path);
        for (QString& f : copy.createdFolders)
            f = absolutePath(f);
        return packEnd(out, index, &copy, moved);
    }
    if (changed)
        appendRecord(out, RecChanged, [&](auto& p) { stateFields(p, quint32(index), *changed, moved); });
    else
        appendRecord(out, RecUnchanged, [&](auto& p) { p.u32(quint32(index)); });
}

void BatchWriter::appendEnds(const QByteArray& records, bool now)
{
    if (m_broken)
        return;
    m_pending += records;
    if (now || m_pending.size() >= kEndsFlushAt)
        flush();
}

void BatchWriter::finish()
{
    if (m_done)
        return;
    m_done = true;
    if (!m_sealed) {
        discard();
        return;
    }
    if (m_broken) {
        ::close(m_fd);
        m_fd = -1;
        pruneNoThrow();
        return;
    }
    try {
        append(RecEnd, {});
        // The ends go to the disk soon, but the batch does not wait for
        // them: the images were flushed before the first change, and should
        // the machine go down before the ends are on the disk, the undo
        // looks at the files themselves, as for a batch cut short.
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    } catch (const FileException&) {
    }
    ::close(m_fd);
    m_fd = -1;
    pruneNoThrow();
}

void BatchWriter::pruneNoThrow() noexcept
{
    try {
        m_journal.prune(m_path);
    } catch (...) {
        // (Out of memory, say: the next batch prunes.)
    }
}

void BatchWriter::discard()
{
    m_done = true;
    ::unlink(nativePath(m_path).constData());
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_pending.clear();
}

} // namespace zr::journal
