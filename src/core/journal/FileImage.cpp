#include "journal/FileImage.h"

#include "platform/File.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"
#include "tags/Id3v2Frames.h"
#include "tags/TailTags.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace zr::journal {

namespace {

constexpr std::int64_t kHeadRead = 8 * 1024;
constexpr std::int64_t kTailRead = 4 * 1024;
constexpr std::int64_t kSample = 64;
constexpr std::int64_t kCopyChunk = 1 << 20;

struct Stat {
    std::int64_t size = 0;
    timespec mtime {}, atime {}, ctime {};
    std::uint32_t mode = 0;
};

Stat fromStat(const struct stat& st)
{
    return { st.st_size, st.st_mtim, st.st_atim, st.st_ctim, std::uint32_t(st.st_mode & 07777) };
}

Stat statOf(const QString& path)
{
    struct stat st;
    if (::stat(nativePath(path).constData(), &st) != 0)
        throw FileException::fromErrno(path, errno);
    return fromStat(st);
}

// The status of an open file (no second path lookup).
Stat statOf(const File& file)
{
    struct stat st;
    if (::fstat(file.handle(), &st) != 0)
        throw FileException::fromErrno(file.path(), errno);
    return fromStat(st);
}

// Bytes [offset, offset + n) of the file, taken from `prefix` (the file's
// first bytes) where it reaches.
QByteArray bytesAt(const File& file, const QByteArray& prefix, std::int64_t offset, std::int64_t n)
{
    if (n <= 0)
        return {};
    if (offset + n <= prefix.size())
        return prefix.mid(qsizetype(offset), qsizetype(n));
    return file.readAt(offset, std::size_t(n));
}

// The leading tag's bytes as its header declares them, never past the file.
std::int64_t declaredTag(const QByteArray& head, std::int64_t size)
{
    const std::int64_t declared
        = id3v2::tagSizeFromHeader(reinterpret_cast<const unsigned char*>(head.constData()), head.size());
    return std::clamp<std::int64_t>(declared, 0, size);
}

QByteArray digestOf(const File& file, const QByteArray& prefix, std::int64_t size, std::int64_t head, std::int64_t tail)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(bytesAt(file, prefix, 0, head));
    hash.addData(bytesAt(file, prefix, size - tail, tail));
    return hash.result();
}

// Finds where the audio captured in `before` lies in the open file: its head
// is the ID3v2 tag (with or without the bytes that were between the tag and
// the first frame, or as long as it was), its tail the rest after the audio.
bool locateAudio(const File& file, const QByteArray& prefix, std::int64_t size, const FileImage& before,
    std::int64_t& head, std::int64_t& tail)
{
    const std::int64_t audio = before.audioLength();
    const std::int64_t tag = declaredTag(prefix, size);
    const std::int64_t candidates[] = { tag, tag + before.junk, before.headLength };
    for (std::int64_t h : candidates) {
        const std::int64_t t = size - h - audio;
        if (h < 0 || t < 0)
            continue;
        if (bytesAt(file, prefix, h, before.audioStart.size()) != before.audioStart)
            continue;
        if (bytesAt(file, prefix, h + audio - before.audioEnd.size(), before.audioEnd.size()) != before.audioEnd)
            continue;
        head = h;
        tail = t;
        return true;
    }
    return false;
}

} // namespace

FileImage captureImage(const QString& path, bool content, std::int64_t framePosition)
{
    FileImage image;
    image.path = path;
    image.content = content;
    const File file(path, File::Mode::Read);
    const Stat st = statOf(file);
    image.present = true;
    image.size = file.sizeAtOpen();
    image.mtimeSec = st.mtime.tv_sec;
    image.mtimeNsec = st.mtime.tv_nsec;
    image.atimeSec = st.atime.tv_sec;
    image.atimeNsec = st.atime.tv_nsec;
    image.ctimeSec = st.ctime.tv_sec;
    image.ctimeNsec = st.ctime.tv_nsec;
    image.mode = st.mode;
    if (!content)
        return image;

    const std::int64_t size = image.size;
    QByteArray prefix(qsizetype(std::min(size, kHeadRead)), Qt::Uninitialized);
    prefix.resize(qsizetype(file.readUpTo(0, prefix.data(), std::size_t(prefix.size()))));
    const std::int64_t tag = declaredTag(prefix, size);
    std::int64_t head = tag;
    if (framePosition > tag && framePosition < size)
        head = framePosition;
    image.junk = head - tag;

    const std::int64_t tailRead = std::min(size, kTailRead);
    const QByteArray last = size <= prefix.size() ? prefix.right(qsizetype(tailRead)) : file.readAt(size - tailRead, std::size_t(tailRead));
    const RangeReader reader = [&file](std::int64_t offset, std::int64_t n) { return file.readAt(offset, std::size_t(n)); };
    const TailTags tags = scanTailTags(size, head, last, reader);
    std::int64_t tailStart = size;
    if (tags.appendedStart >= 0)
        tailStart = tags.appendedStart;
    else if (tags.hasId3v1)
        tailStart = tags.id3v1Offset;
    tailStart = std::max(tailStart, head);

    image.headLength = head;
    image.tailLength = size - tailStart;
    image.head = bytesAt(file, prefix, 0, head);
    image.tail = image.tailLength <= last.size() ? last.right(qsizetype(image.tailLength))
                                                 : file.readAt(tailStart, std::size_t(image.tailLength));
    const std::int64_t sample = std::min(kSample, image.audioLength());
    image.audioStart = bytesAt(file, prefix, head, sample);
    image.audioEnd = bytesAt(file, prefix, tailStart - sample, sample);
    return image;
}

FileState captureState(const QString& path, const FileImage& before)
{
    FileState state;
    state.path = path;
    const File file(path, File::Mode::Read);
    const Stat st = statOf(file);
    state.size = file.sizeAtOpen();
    state.mtimeSec = st.mtime.tv_sec;
    state.mtimeNsec = st.mtime.tv_nsec;
    state.ctimeSec = st.ctime.tv_sec;
    state.ctimeNsec = st.ctime.tv_nsec;
    state.mode = st.mode;
    if (!before.content)
        return state;
    QByteArray prefix(qsizetype(std::min(state.size, kHeadRead)), Qt::Uninitialized);
    prefix.resize(qsizetype(file.readUpTo(0, prefix.data(), std::size_t(prefix.size()))));
    state.located = locateAudio(file, prefix, state.size, before, state.headLength, state.tailLength);
    if (state.located)
        state.digest = digestOf(file, prefix, state.size, state.headLength, state.tailLength);
    return state;
}

FileState statState(const QString& path)
{
    const Stat st = statOf(path);
    FileState state;
    state.path = path;
    state.size = st.size;
    state.mtimeSec = st.mtime.tv_sec;
    state.mtimeNsec = st.mtime.tv_nsec;
    state.ctimeSec = st.ctime.tv_sec;
    state.ctimeNsec = st.ctime.tv_nsec;
    state.mode = st.mode;
    return state;
}

bool stillSame(const QString& path, const FileImage& before, const FileState& state, QString* reason)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    struct stat st;
    if (::stat(nativePath(path).constData(), &st) != 0)
        return fail(QStringLiteral("the file is no longer there"));
    if (st.st_size != state.size)
        return fail(QStringLiteral("the file was changed after the batch (its size differs)"));
    if (st.st_mtim.tv_sec != state.mtimeSec || st.st_mtim.tv_nsec != state.mtimeNsec)
        return fail(QStringLiteral("the file was changed after the batch (its modification time differs)"));
    if (st.st_ctim.tv_sec == state.ctimeSec && st.st_ctim.tv_nsec == state.ctimeNsec)
        return true;
    if (!before.content)
        return true; // names only: size and time tell
    try {
        const FileState now = captureState(path, before);
        if (state.digest.isEmpty() || now.digest != state.digest)
            return fail(QStringLiteral("the file was changed after the batch (its tags differ)"));
    } catch (const FileException& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return true;
}

bool equalsImage(const QString& path, const FileImage& before)
{
    try {
        const File file(path, File::Mode::Read);
        if (file.sizeAtOpen() != before.size)
            return false;
        if (!before.content)
            return true;
        return file.readAt(0, std::size_t(before.headLength)) == before.head
            && file.readAt(before.size - before.tailLength, std::size_t(before.tailLength)) == before.tail;
    } catch (const FileException&) {
        return false;
    }
}

void restoreStatus(const QString& path, const FileImage& before)
{
    const QByteArray native = nativePath(path);
    const Stat st = statOf(path);
    if (st.mode != before.mode && ::chmod(native.constData(), mode_t(before.mode)) != 0)
        throw FileException::fromErrno(path, errno);
    timespec times[2];
    times[0].tv_sec = before.atimeSec;
    times[0].tv_nsec = before.atimeNsec;
    times[1].tv_sec = before.mtimeSec;
    times[1].tv_nsec = before.mtimeNsec;
    if (::utimensat(AT_FDCWD, native.constData(), times, 0) != 0)
        throw FileException::fromErrno(path, errno);
}

void restoreImage(const QString& path, const FileImage& before, const FileState& now)
{
    if (before.content) {
        const std::int64_t audioFrom = now.headLength;
        const std::int64_t audioTo = now.size - now.tailLength;
        if (now.headLength == before.headLength && now.tailLength == before.tailLength && now.size == before.size) {
            // Same lengths: two patches, undone again when the second fails.
            makeWritable(path);
            File file(path, File::Mode::ReadWrite);
            const QByteArray oldHead = file.readAt(0, std::size_t(now.headLength));
            const QByteArray oldTail = file.readAt(audioTo, std::size_t(now.tailLength));
            int written = 0;
            try {
                if (oldHead != before.head) {
                    file.writeAt(0, before.head);
                    written = 1;
                }
                if (oldTail != before.tail) {
                    file.writeAt(audioTo, before.tail);
                    written = 2;
                }
                file.close();
            } catch (...) {
                try {
                    if (written >= 1)
                        file.writeAt(0, oldHead);
                    file.writeAt(audioTo, oldTail);
                } catch (...) {
                }
                throw;
            }
        } else {
            ReplacementFile replacement(path);
            File& out = replacement.file();
            const File in(path, File::Mode::Read);
            std::int64_t pos = 0;
            out.writeAt(pos, before.head);
            pos += before.head.size();
            QByteArray chunk;
            for (std::int64_t at = audioFrom; at < audioTo; at += kCopyChunk) {
                const std::int64_t n = std::min(kCopyChunk, audioTo - at);
                chunk.resize(qsizetype(n));
                in.readAt(at, chunk.data(), std::size_t(n));
                out.writeAt(pos, chunk);
                pos += n;
            }
            out.writeAt(pos, before.tail);
            replacement.commit();
        }
    }
    restoreStatus(path, before);
}

} // namespace zr::journal
