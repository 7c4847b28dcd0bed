#include "journal/FileImage.h"

#include "platform/File.h"
#include "platform/FileException.h"
#include "platform/FileSystem.h"
#include "tags/Id3v2Frames.h"
#include "tags/Id3v2Tag.h"
#include "tags/RawFrames.h"
#include "tags/TailTags.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <optional>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace zr::journal {

namespace {

constexpr std::int64_t kHeadRead = 8 * 1024;
constexpr std::int64_t kTailRead = 4 * 1024;
constexpr std::int64_t kSample = 64;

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

// A file's bytes: its first and last bytes as read (or as just written),
// the rest read from the file, opened the first time it is needed.
class Source {
public:
    Source(QString path, std::int64_t size, QByteArray head, QByteArray tail, const File* file = nullptr)
        : m_path(std::move(path))
        , m_size(size)
        , m_head(std::move(head))
        , m_tail(std::move(tail))
        , m_file(file)
    {
    }

    std::int64_t size() const { return m_size; }
    const QByteArray& head() const { return m_head; }

    // Bytes [offset, offset + n).
    QByteArray at(std::int64_t offset, std::int64_t n) const
    {
        QByteArray bytes = view(offset, n);
        bytes.detach();
        return bytes;
    }

    // The same, without a copy where the bytes are at hand: valid while
    // this source lives.
    QByteArray view(std::int64_t offset, std::int64_t n) const
    {
        if (n <= 0)
            return {};
        if (offset >= 0 && offset + n <= m_head.size())
            return QByteArray::fromRawData(m_head.constData() + offset, qsizetype(n));
        const std::int64_t tailStart = m_size - m_tail.size();
        if (offset >= tailStart && offset + n <= m_size)
            return QByteArray::fromRawData(m_tail.constData() + (offset - tailStart), qsizetype(n));
        return file().readAt(offset, std::size_t(n));
    }

    const File& file() const
    {
        if (!m_file) {
            m_own = File(m_path, File::Mode::Read);
            m_file = &m_own;
        }
        return *m_file;
    }

private:
    QString m_path;
    std::int64_t m_size;
    QByteArray m_head, m_tail;
    mutable const File* m_file;
    mutable File m_own;
};

// The leading tag's bytes as its header declares them, never past the file.
std::int64_t declaredTag(const QByteArray& head, std::int64_t size)
{
    const std::int64_t declared
        = id3v2::tagSizeFromHeader(reinterpret_cast<const unsigned char*>(head.constData()), head.size());
    return std::clamp<std::int64_t>(declared, 0, size);
}

// The digest of a file's head and tail: XXH3-128.
QByteArray digestOf(const Source& src, std::int64_t head, std::int64_t tail)
{
    const QByteArray first = src.view(0, head);
    const QByteArray last = src.view(src.size() - tail, tail);
    XXH3_state_t state;
    XXH3_128bits_reset(&state);
    XXH3_128bits_update(&state, first.constData(), std::size_t(first.size()));
    XXH3_128bits_update(&state, last.constData(), std::size_t(last.size()));
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(&state));
    return QByteArray(reinterpret_cast<const char*>(canonical.digest), qsizetype(sizeof canonical.digest));
}

// The digest of the `sample` first and last bytes of the `audio` bytes at
// `from`.
std::uint64_t audioDigestAt(const Source& src, std::int64_t from, std::int64_t audio, std::int64_t sample)
{
    return audioDigestOf(src.view(from, sample), src.view(from + audio - sample, sample));
}

// Finds where the audio captured in `before` lies in the file: its head is
// the ID3v2 tag (with or without the bytes that were between the tag and
// the first frame, or as long as it was), its tail the rest after the audio.
bool locateAudio(const Source& src, const FileImage& before, std::int64_t& head, std::int64_t& tail)
{
    const std::int64_t size = src.size();
    const std::int64_t audio = before.audioLength();
    const std::int64_t sample = before.audioSample();
    const std::int64_t tag = declaredTag(src.head(), size);
    const std::int64_t candidates[] = { tag, tag + before.junk, before.headLength };
    for (std::size_t c = 0; c < std::size(candidates); ++c) {
        const std::int64_t h = candidates[c];
        const std::int64_t t = size - h - audio;
        if (h < 0 || t < 0 || std::find(candidates, candidates + c, h) != candidates + c)
            continue;
        if (audioDigestAt(src, h, audio, sample) != before.audioDigest)
            continue;
        head = h;
        tail = t;
        return true;
    }
    return false;
}

void locate(FileState& state, const Source& src, const FileImage& before)
{
    state.located = locateAudio(src, before, state.headLength, state.tailLength);
    if (state.located)
        state.digest = digestOf(src, state.headLength, state.tailLength);
}

// The run of zero bytes that ends the ID3v2 tag of `bytes` [0, tag)
// (its padding): where it starts and how long it is. Short runs are kept.
void paddingRun(const QByteArray& bytes, std::int64_t tag, std::int64_t& at, std::int64_t& length)
{
    constexpr std::int64_t kShortest = 16;
    at = std::min<std::int64_t>(tag, bytes.size());
    length = 0;
    if (at < tag)
        return; // the tag's end was not read
    const char* p = bytes.constData();
    std::int64_t from = at;
    // Eight bytes at a time, then one by one.
    constexpr std::int64_t kWord = sizeof(std::uint64_t);
    while (from - kWord >= id3v2::kHeaderSize) {
        std::uint64_t word;
        std::memcpy(&word, p + from - kWord, kWord);
        if (word != 0)
            break;
        from -= kWord;
    }
    while (from > id3v2::kHeaderSize && p[from - 1] == 0)
        --from;
    if (at - from >= kShortest) {
        length = at - from;
        at = from;
    }
}

// Frames smaller than this are kept as bytes: their digest would save little.
constexpr std::int64_t kKeptByDigestFrom = 1024;

// The frames of `tag` that `keeping` lets the journal keep by their digest,
// in the order of the tag.
QList<FrameRef> keptFrames(const QByteArray& tag, const FrameKeeping& keeping)
{
    QList<FrameRef> out;
    const std::optional<QList<RawFrame>> frames = rawFrames(tag);
    // A tag written in another version (the setting asks for one) has
    // every frame written anew.
    const int written = keeping.writtenVersion;
    if (!frames || ((written == 3 || written == 4) && written != quint8(tag[3])))
        return out;
    // What a batch of text fields, comments and lyrics may change.
    auto changeable = [](const QByteArray& id) { return id.startsWith('T') || id == "COMM" || id == "USLT"; };
    for (const RawFrame& f : *frames) {
        if (f.length < kKeptByDigestFrom)
            continue;
        const bool byKind = keeping.otherKinds && !changeable(f.id);
        if (!byKind && keeping.digests.isEmpty())
            continue;
        const QByteArray digest = frameDigest(tag.constData() + f.offset, f.length);
        if (byKind || keeping.digests.contains(digest))
            out.append({ f.offset, f.length, digest });
    }
    return out;
}

} // namespace

std::int64_t FileImage::audioSample() const
{
    return std::clamp<std::int64_t>(audioLength(), 0, kSample);
}

std::uint64_t audioDigestOf(const QByteArray& start, const QByteArray& end)
{
    // The two ends one after the other, as one input.
    char bytes[2 * kSample];
    if (start.size() <= kSample && end.size() <= kSample) {
        std::memcpy(bytes, start.constData(), std::size_t(start.size()));
        std::memcpy(bytes + start.size(), end.constData(), std::size_t(end.size()));
        return XXH3_64bits(bytes, std::size_t(start.size() + end.size()));
    }
    const QByteArray both = start + end;
    return XXH3_64bits(both.constData(), std::size_t(both.size()));
}

bool FileImage::headBytes(const QByteArray& source, QByteArray& out) const
{
    // What `head` leaves out, in the order of the file: the frames kept by
    // their digest and the run of zeros.
    struct Gap {
        std::int64_t at, length;
        const FrameRef* ref; // null: zeros
    };
    QList<Gap> gaps;
    for (const FrameRef& r : frameRefs)
        gaps.append({ r.offset, r.length, &r });
    if (zeros > 0)
        gaps.append({ zerosAt, zeros, nullptr });
    std::sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) { return a.at < b.at; });
    std::optional<QList<RawFrame>> found;
    if (!frameRefs.isEmpty())
        found = rawFrames(source);
    out.clear();
    out.reserve(qsizetype(headLength));
    std::int64_t literal = 0; // in `head`
    for (const Gap& g : std::as_const(gaps)) {
        const std::int64_t n = g.at - out.size();
        if (n < 0 || n > head.size() - literal || g.length < 0 || g.length > headLength - g.at)
            return false;
        out.append(head.constData() + literal, qsizetype(n));
        literal += n;
        if (!g.ref) {
            out.append(qsizetype(g.length), '\0');
            continue;
        }
        if (!found)
            return false;
        const auto frame = std::find_if(found->cbegin(), found->cend(), [&](const RawFrame& f) {
            return f.length == g.length && frameDigest(source.constData() + f.offset, f.length) == g.ref->digest;
        });
        if (frame == found->cend())
            return false;
        out.append(source.constData() + frame->offset, qsizetype(frame->length));
    }
    out.append(head.constData() + literal, qsizetype(head.size() - literal));
    return out.size() == headLength;
}

FileImage captureImage(const QString& path, bool content, std::int64_t framePosition, const FrameKeeping& keeping)
{
    const File file(path, File::Mode::Read);
    return captureImage(file, content, framePosition, keeping);
}

FileImage captureImage(const File& file, bool content, std::int64_t framePosition, const FrameKeeping& keeping)
{
    const QString& path = file.path();
    FileImage image;
    image.path = path;
    image.content = content;
    image.present = true;
    image.size = file.sizeAtOpen();
    image.mtimeSec = file.identityAtOpen().modified.tv_sec;
    image.mtimeNsec = file.identityAtOpen().modified.tv_nsec;
    image.atimeSec = file.accessedAtOpen().tv_sec;
    image.atimeNsec = file.accessedAtOpen().tv_nsec;
    image.ctimeSec = file.statusChangedAtOpen().tv_sec;
    image.ctimeNsec = file.statusChangedAtOpen().tv_nsec;
    image.mode = file.modeAtOpen();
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
    const QByteArray last = size <= prefix.size() ? prefix.right(qsizetype(tailRead))
                                                  : file.readAt(size - tailRead, std::size_t(tailRead));
    const RangeReader reader
        = [&file](std::int64_t offset, std::int64_t n) { return file.readAt(offset, std::size_t(n)); };
    const TailTags tags = scanTailTags(size, head, last, reader);
    std::int64_t tailStart = size;
    if (tags.appendedStart >= 0)
        tailStart = tags.appendedStart;
    else if (tags.hasId3v1)
        tailStart = tags.id3v1Offset;
    tailStart = std::max(tailStart, head);

    Source src(path, size, prefix, last, &file);
    image.headLength = head;
    image.tailLength = size - tailStart;
    const QByteArray whole = src.at(0, head);
    paddingRun(whole, tag, image.zerosAt, image.zeros);
    if (keeping.any())
        image.frameRefs = keptFrames(whole.left(qsizetype(tag)), keeping);
    // The head without the frames kept by their digest and the zeros.
    image.head.reserve(whole.size() - qsizetype(image.zeros));
    std::int64_t at = 0;
    for (const FrameRef& r : std::as_const(image.frameRefs)) {
        image.head.append(whole.constData() + at, qsizetype(r.offset - at));
        at = r.offset + r.length;
    }
    if (image.zeros > 0) {
        image.head.append(whole.constData() + at, qsizetype(image.zerosAt - at));
        at = image.zerosAt + image.zeros;
    }
    image.head.append(whole.constData() + at, qsizetype(whole.size() - at));
    image.tail = src.at(tailStart, image.tailLength);
    image.audioDigest = audioDigestAt(src, head, image.audioLength(), image.audioSample());
    return image;
}

FileState captureState(const QString& path, const FileImage& before)
{
    // A look for the journal leaves the access time alone.
    const File file(path, File::Mode::Read, File::AccessTime::Kept);
    return captureState(file, before);
}

FileState captureState(const File& file, const FileImage& before)
{
    const QString& path = file.path();
    FileState state;
    state.path = path;
    state.size = file.sizeAtOpen();
    state.mtimeSec = file.identityAtOpen().modified.tv_sec;
    state.mtimeNsec = file.identityAtOpen().modified.tv_nsec;
    state.ctimeSec = file.statusChangedAtOpen().tv_sec;
    state.ctimeNsec = file.statusChangedAtOpen().tv_nsec;
    state.mode = file.modeAtOpen();
    if (!before.content)
        return state;
    QByteArray prefix(qsizetype(std::min(state.size, kHeadRead)), Qt::Uninitialized);
    prefix.resize(qsizetype(file.readUpTo(0, prefix.data(), std::size_t(prefix.size()))));
    const Source src(path, state.size, prefix, {}, &file);
    locate(state, src, before);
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

namespace {

enum class Verdict { Same, Differs, AskDigest };

// stillSame on a file's status: size and modification time must be the
// same; an equal status-change time proves the rest, another one leaves it
// to the digest.
Verdict compareStatus(std::int64_t size, const timespec& mtime, const timespec& ctime, const FileImage& before,
    const FileState& state, QString* reason)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return Verdict::Differs;
    };
    if (size != state.size)
        return fail(QStringLiteral("the file was changed after the batch (its size differs)"));
    if (mtime.tv_sec != state.mtimeSec || mtime.tv_nsec != state.mtimeNsec)
        return fail(QStringLiteral("the file was changed after the batch (its modification time differs)"));
    if (ctime.tv_sec == state.ctimeSec && ctime.tv_nsec == state.ctimeNsec)
        return Verdict::Same;
    if (!before.content)
        return Verdict::Same; // names only: size and time tell
    return Verdict::AskDigest;
}

// Whether the head and tail of the file still have the digest of what the
// batch left; the reason in words when not.
bool sameDigest(const QString& where, const FileImage& before, const FileState& state, QString* reason)
{
    try {
        const FileState now = captureState(where, before);
        if (!state.digest.isEmpty() && now.digest == state.digest)
            return true;
        if (reason)
            *reason = QStringLiteral("the file was changed after the batch (its tags differ)");
    } catch (const FileException& e) {
        if (reason)
            *reason = QString::fromUtf8(e.what());
    }
    return false;
}

} // namespace

bool stillSame(const QString& path, const FileImage& before, const FileState& state, QString* reason)
{
    struct stat st;
    if (::stat(nativePath(path).constData(), &st) != 0) {
        if (reason)
            *reason = QStringLiteral("the file is no longer there");
        return false;
    }
    const Verdict v = compareStatus(st.st_size, st.st_mtim, st.st_ctim, before, state, reason);
    return v == Verdict::AskDigest ? sameDigest(path, before, state, reason) : v == Verdict::Same;
}

bool equalsImage(const QString& path, const FileImage& before)
{
    try {
        // (A look that keeps the file's access time.)
        const File file(path, File::Mode::Read, File::AccessTime::Kept);
        if (file.sizeAtOpen() != before.size)
            return false;
        if (!before.content)
            return true;
        const QByteArray head = file.readAt(0, std::size_t(before.headLength));
        QByteArray was;
        return before.headBytes(head, was) && was == head
            && file.readAt(before.size - before.tailLength, std::size_t(before.tailLength)) == before.tail;
    } catch (const FileException&) {
        return false;
    }
}

void restoreStatus(const QString& path, const FileImage& before, File* file)
{
    timespec times[2];
    times[0].tv_sec = before.atimeSec;
    times[0].tv_nsec = before.atimeNsec;
    times[1].tv_sec = before.mtimeSec;
    times[1].tv_nsec = before.mtimeNsec;
    if (file && file->isOpen()) {
        // The mode as the file was opened (by the undo itself, or made
        // writable just before it was opened).
        if (file->modeAtOpen() != before.mode && ::fchmod(file->handle(), mode_t(before.mode)) != 0)
            throw FileException::fromErrno(path, errno);
        if (::futimens(file->handle(), times) != 0)
            throw FileException::fromErrno(path, errno);
        return;
    }
    const QByteArray native = nativePath(path);
    const Stat st = statOf(path);
    if (st.mode != before.mode && ::chmod(native.constData(), mode_t(before.mode)) != 0)
        throw FileException::fromErrno(path, errno);
    if (::utimensat(AT_FDCWD, native.constData(), times, 0) != 0)
        throw FileException::fromErrno(path, errno);
}

void restoreImage(const QString& path, const FileImage& before, const FileState& now, File& file)
{
    if (!before.content)
        return;
    const std::int64_t audioFrom = now.headLength;
    const std::int64_t audioTo = now.size - now.tailLength;
    if (now.headLength == before.headLength && now.tailLength == before.tailLength && now.size == before.size) {
        // Same lengths: two patches, undone again when the second fails.
        if (!file.isOpen()) {
            makeWritable(path);
            file = File(path, File::Mode::ReadWrite);
        }
        const Source src(path, now.size, {}, {}, &file);
        const QByteArray oldHead = src.at(0, now.headLength);
        const QByteArray oldTail = src.at(audioTo, now.tailLength);
        QByteArray head;
        if (!before.headBytes(oldHead, head))
            throw FileException(FileCause::FramesWouldBeLost, 0, path);
        int written = 0;
        try {
            if (oldHead != head) {
                file.writeAt(0, head);
                written = 1;
            }
            if (oldTail != before.tail) {
                file.writeAt(audioTo, before.tail);
                written = 2;
            }
        } catch (...) {
            try {
                if (written >= 1)
                    file.writeAt(0, oldHead);
                file.writeAt(audioTo, oldTail);
            } catch (...) {
            }
            throw;
        }
        return;
    }
    File opened;
    if (!file.isOpen())
        opened = File(path, File::Mode::Read);
    const File& in = file.isOpen() ? file : opened;
    QByteArray head;
    if (!before.headBytes(in.readAt(0, std::size_t(now.headLength)), head))
        throw FileException(FileCause::FramesWouldBeLost, 0, path);
    ReplacementFile replacement(path, ReplacementFile::Owner::Required);
    File& out = replacement.file();
    std::int64_t pos = 0;
    out.writeAt(pos, head);
    pos += head.size();
    pos = out.copyFrom(in, audioFrom, audioTo, pos);
    out.writeAt(pos, before.tail);
    replacement.commit();
    // The name leads to the new file now.
    file = File();
}

} // namespace zr::journal
