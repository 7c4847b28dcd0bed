/*
 * Wraps a descriptor in positional reads and writes, and converts file names between bytes and
 * QString. Opening turns the path into bytes and, for Read and ReadWrite, takes one fstat snapshot
 * that the AtOpen getters and makeOwnerWritable use later; the other modes and adopt leave it at
 * its defaults. Since pread and pwrite carry their own offset, no call depends on a file position
 * left by another. Failed system calls end in fail, which turns errno into a FileException.
 */
#include "platform/File.h"

#include "platform/FaultInjection.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr {

namespace {

// fromNativePath escapes only bytes 0x80 to 0xFF, hence this range. After a high surrogate the
// same unit is half of an ordinary character: U+1F480 is D83D DC80, and its DC80 must not become
// the byte 0x80.
bool isEscape(const QString& s, qsizetype i)
{
    const char16_t c = s.at(i).unicode();
    // A low surrogate that does not end a pair.
    return c >= 0xDC80 && c <= 0xDCFF && !(i > 0 && s.at(i - 1).isHighSurrogate());
}

// The length of the valid UTF-8 sequence at p (0 when there is none):
// no overlong forms, no surrogates, nothing above U+10FFFF.
int utf8Length(const unsigned char* p, qsizetype left)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    int n = 0;
    char32_t min = 0, cp = 0;
    if ((c & 0xE0) == 0xC0) {
        n = 2, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, min = 0x10000, cp = c & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop, so that a sequence cut off by the end of the name is not read
    // beyond it.
    if (left < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // C0 AF decodes to 0x2F, below the two-byte minimum of 0x80, so it is refused as overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

// Runs between escapes are copied as UTF-8 and each escape as one byte: 'a', U+DCFF, 'b' gives 61
// FF 62. `from` marks the start of the run not yet copied and stays 0 only when there was no
// escape.
QByteArray nativePath(const QString& path)
{
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isEscape(path, i))
            continue;
        out += QStringView(path).mid(from, i - from).toUtf8();
        out += char(path.at(i).unicode() - 0xDC00);
        from = i + 1;
    }
    if (from == 0)
        return path.toUtf8();
    out += QStringView(path).mid(from).toUtf8();
    return out;
}

// Only one byte is escaped before decoding resumes, so a bad lead byte does not swallow the valid
// text behind it: E9 61 gives U+DCE9 and 'a'.
QString fromNativePath(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    QString out;
    qsizetype from = 0;
    for (qsizetype i = 0; i < size;) {
        const int n = utf8Length(p + i, size - i);
        if (n > 0) {
            i += n;
            continue;
        }
        out += QString::fromUtf8(bytes.constData() + from, i - from);
        out += QChar(char16_t(0xDC00 + p[i]));
        from = ++i;
    }
    if (from == 0)
        return QString::fromUtf8(bytes);
    out += QString::fromUtf8(bytes.constData() + from, size - from);
    return out;
}

bool hasRawBytes(const QString& path)
{
    for (qsizetype i = 0; i < path.size(); ++i)
        if (isEscape(path, i))
            return true;
    return false;
}

QString displayPath(const QString& path)
{
    if (!hasRawBytes(path))
        return path;
    QString out = path;
    for (qsizetype i = 0; i < out.size(); ++i)
        if (isEscape(path, i))
            out[i] = QChar(QChar::ReplacementCharacter);
    return out;
}

File::File(const QString& path, Mode mode, AccessTime accessTime)
    : m_path(path)
{
    int flags = O_CLOEXEC;
    if (accessTime == AccessTime::Kept)
        flags |= O_NOATIME;
    switch (mode) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer, forever.
    case Mode::Read:
        flags |= O_RDONLY | O_NONBLOCK;
        break;
    case Mode::ReadWrite:
        flags |= O_RDWR | O_NONBLOCK;
        break;
    case Mode::CreateNew:
        flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
    case Mode::Truncate:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
    }
    const QByteArray native = nativePath(path);
    if (mode == Mode::ReadWrite) {
        // A device, pipe or socket behind the name is never opened for
        // writing: opening some devices has effects of its own.
        struct stat st;
        // A failed stat is left for the open below to report. Directories pass too, so that they
        // end in EISDIR instead of NotRegularFile.
        if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            throw FileException(FileCause::NotRegularFile, 0, m_path);
    }
    auto open = [&] {
        do {
            m_fd = ::open(native.constData(), flags, mode == Mode::CreateNew ? 0600 : 0666);
        } while (m_fd < 0 && errno == EINTR);
    };
    open();
    if (m_fd < 0 && errno == EPERM && (flags & O_NOATIME)) {
        // Only the owner (or a privileged user) may keep the access time.
        flags &= ~O_NOATIME;
        // The lambda captured flags by reference, so this second try runs without the cleared bit.
        open();
    }
    if (m_fd < 0)
        fail(errno);
    const bool writing = mode == Mode::ReadWrite;
    if (mode == Mode::Read || writing) {
        struct stat st;
        if (::fstat(m_fd, &st) != 0) {
            // Saved first because close may overwrite errno. The descriptor is closed by hand
            // because the destructor does not run when the constructor throws.
            const int err = errno;
            ::close(m_fd);
            m_fd = -1;
            fail(err);
        }
        if (S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
            ::close(m_fd);
            m_fd = -1;
            // A pipe or socket cannot be read at an offset.
            fail(S_ISDIR(st.st_mode) ? EISDIR : ESPIPE);
        }
        if (writing && !S_ISREG(st.st_mode)) {
            // The name was changed to lead elsewhere since it was checked
            // (or listed).
            ::close(m_fd);
            m_fd = -1;
            throw FileException(FileCause::NotRegularFile, 0, m_path);
        }
        // Taken from the descriptor, not the name, so these values all describe the file that was
        // really opened.
        m_sizeAtOpen = st.st_size;
        m_modeAtOpen = std::uint32_t(st.st_mode);
        m_identity = FileIdentity::fromStatus(st);
        m_accessed = st.st_atim;
        m_statusChanged = st.st_ctim;
        // Regular files ignore O_NONBLOCK; devices get blocking reads back.
        if (!S_ISREG(st.st_mode)) {
            const int fl = ::fcntl(m_fd, F_GETFL);
            if (fl >= 0 && (fl & O_NONBLOCK))
                ::fcntl(m_fd, F_SETFL, fl & ~O_NONBLOCK);
        }
    }
}

File File::adopt(int fd, const QString& path)
{
    File f;
    f.m_fd = fd;
    f.m_path = path;
    return f;
}

// Needs the mode read by Read or ReadWrite; a zero snapshot would turn the permissions into 0200.
// A mode of 0444 becomes 0644, while m_modeAtOpen keeps the old bits for restoreMode.
bool File::makeOwnerWritable()
{
    if ((m_modeAtOpen & S_IWUSR) != 0)
        return false;
    if (::fchmod(m_fd, mode_t((m_modeAtOpen & 07777) | S_IWUSR)) != 0)
        fail(errno);
    return true;
}

// Does nothing once the file is closed, so it has to run before close().
void File::restoreMode(std::uint32_t mode) noexcept
{
    if (m_fd >= 0)
        ::fchmod(m_fd, mode_t(mode & 07777));
}

File::~File()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

File::File(File&& other) noexcept
    : m_fd(other.m_fd)
    , m_sizeAtOpen(other.m_sizeAtOpen)
    , m_modeAtOpen(other.m_modeAtOpen)
    , m_identity(other.m_identity)
    , m_accessed(other.m_accessed)
    , m_statusChanged(other.m_statusChanged)
    , m_path(std::move(other.m_path))
{
    other.m_fd = -1;
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        // A failed close of the file held so far goes unreported here.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_sizeAtOpen = other.m_sizeAtOpen;
        m_modeAtOpen = other.m_modeAtOpen;
        m_identity = other.m_identity;
        m_accessed = other.m_accessed;
        m_statusChanged = other.m_statusChanged;
        m_path = std::move(other.m_path);
        other.m_fd = -1;
    }
    return *this;
}

void File::fail(int err) const
{
    throw FileException::fromErrno(m_path, err);
}

std::int64_t File::size() const
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        fail(errno);
    return st.st_size;
}

// pread may return less than asked, so reading goes on until n bytes are in or it returns 0. In a
// 10-byte file, offset 6 and n = 8 give 4 bytes, then 0, and the result is 4.
std::size_t File::readUpTo(std::int64_t offset, void* buffer, std::size_t n) const
{
    if (offset < 0)
        throw FileException(FileCause::BadSeek, 0, m_path);
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(m_fd, out + done, n - done, offset + std::int64_t(done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return done;
}

void File::readAt(std::int64_t offset, void* buffer, std::size_t n) const
{
    if (readUpTo(offset, buffer, n) != n)
        throw FileException(FileCause::EndOfFile, 0, m_path);
}

QByteArray File::readAt(std::int64_t offset, std::size_t n) const
{
    // The bytes can stay uninitialized because readAt either fills them all or throws.
    QByteArray data(qsizetype(n), Qt::Uninitialized);
    readAt(offset, data.data(), n);
    return data;
}

void File::readFromEnd(std::int64_t back, void* buffer, std::size_t n) const
{
    // Uses the current size, not the one at opening: in a file of 1000 bytes, back = 128 starts at
    // 872.
    const std::int64_t offset = size() - back;
    if (offset < 0)
        throw FileException(FileCause::BadSeek, 0, m_path);
    readAt(offset, buffer, n);
}

// Copies upward in chunks of 1 MiB, so 2.5 MiB takes three rounds. If `source` is this same file
// and the range exceeds one chunk, `at` must not lie between `from` and `to`, or later chunks
// would be overwritten before they are read. A source that ends early raises EndOfFile with the
// earlier chunks already written.
std::int64_t File::copyFrom(const File& source, std::int64_t from, std::int64_t to, std::int64_t at)
{
    constexpr std::int64_t kChunk = 1 << 20;
    QByteArray chunk;
    for (std::int64_t pos = from; pos < to; pos += kChunk) {
        const std::int64_t n = std::min(kChunk, to - pos);
        chunk.resize(qsizetype(n));
        source.readAt(pos, chunk.data(), std::size_t(n));
        writeAt(at, chunk);
        at += n;
    }
    return at;
}

void File::writeAt(std::int64_t offset, const void* data, std::size_t n)
{
    if (offset < 0)
        throw FileException(FileCause::BadSeek, 0, m_path);
    const auto* in = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < n) {
        int injected = 0;
        bool shortWrite = false;
        // Asked on every pass, so a retry after a partial write or EINTR counts as another Write
        // operation.
        if (faults::shouldFail(faults::Op::Write, injected, shortWrite)) {
            if (shortWrite && n - done > 1) {
                // Store part of the bytes, as a device that fills up would.
                const std::size_t part = (n - done) / 2;
                if (::pwrite(m_fd, in + done, part, offset + std::int64_t(done)) < 0)
                    fail(errno);
            }
            fail(injected);
        }
        const ssize_t put = ::pwrite(m_fd, in + done, n - done, offset + std::int64_t(done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        // Without this, a write that stores nothing would repeat forever, since `done` would not
        // grow.
        if (put == 0)
            fail(ENOSPC);
        done += std::size_t(put);
    }
}

void File::writeFromEnd(std::int64_t back, const void* data, std::size_t n)
{
    // A `back` smaller than n lengthens the file; 0 appends all n bytes.
    const std::int64_t offset = size() - back;
    if (offset < 0)
        throw FileException(FileCause::BadSeek, 0, m_path);
    writeAt(offset, data, n);
}

void File::setLength(std::int64_t length)
{
    int injected = 0;
    bool shortWrite = false;
    if (faults::shouldFail(faults::Op::SetLength, injected, shortWrite))
        fail(injected);
    int rc;
    do {
        rc = ::ftruncate(m_fd, length);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        fail(errno);
}

void File::sync()
{
    int injected = 0;
    bool shortWrite = false;
    if (faults::shouldFail(faults::Op::Flush, injected, shortWrite))
        fail(injected);
    // EINVAL and EROFS mean that the descriptor does not support syncing, which is not treated as
    // a failure.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        fail(errno);
}

void File::close()
{
    if (m_fd < 0)
        return;
    // Cleared before the call, so that neither the destructor nor a second close() touches a
    // number that may by then belong to another file. Linux releases the descriptor even on EINTR,
    // so there is no retry.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
}

} // namespace zr
