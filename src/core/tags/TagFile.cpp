#include "tags/TagFile.h"

#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"
#include "tags/RawFrames.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace zr {

namespace {

// Most leading tags without pictures fit the first read; larger ones take a
// second read of exactly the rest.
constexpr std::int64_t kHeadRead = 8 * 1024;
// The end of a file: the ID3v1 block and the footers of appended tags.
constexpr std::int64_t kTailRead = 4 * 1024;
// The most padding a change leaves in place (when it is also more than 1 %
// of the file, the tag is written anew).
constexpr std::int64_t kMaxKeptPadding = 64 * 1024;
// The largest tag body the 28-bit size field of a header can describe.
constexpr std::int64_t kMaxTagBody = (std::int64_t(1) << 28) - 1;

// Bytes [offset, offset + n) of the file (`whole`: all of them, else as
// many as there are).
QByteArray readRange(const File& file, std::int64_t offset, std::int64_t n, bool whole)
{
    QByteArray buffer(qsizetype(n), Qt::Uninitialized);
    if (whole)
        file.readAt(offset, buffer.data(), std::size_t(n));
    else
        buffer.resize(qsizetype(file.readUpTo(offset, buffer.data(), std::size_t(n))));
    return buffer;
}

// The open file as ShownFrames reads it.
class FileBytes : public ByteSource {
public:
    explicit FileBytes(const File& file)
        : m_file(file)
    {
    }
    std::int64_t readAt(std::int64_t offset, char* to, std::int64_t n) const override
    {
        return std::int64_t(m_file.readUpTo(offset, to, std::size_t(n)));
    }

private:
    const File& m_file;
};

// makeWritable, then open for reading and writing, with one path lookup in
// the usual case: the permission is judged on the open file. Only when the
// open is refused does makeWritable go first. `grantedFrom` gets the mode the
// file had when write permission had to be granted, so that a failed change
// can put it back.
File openForWriting(const QString& path, std::optional<std::uint32_t>& grantedFrom, bool& chmodFirst)
{
    try {
        File file(path, File::Mode::ReadWrite);
        if (file.makeOwnerWritable())
            grantedFrom = file.modeAtOpen();
        return file;
    } catch (const FileException& e) {
        if (e.osError() != EACCES && e.osError() != EPERM)
            throw;
    }
    const FileStatus before = FileStatus::read(path);
    makeWritable(path);
    chmodFirst = (before.mode & S_IWUSR) == 0;
    try {
        File file(path, File::Mode::ReadWrite);
        if ((before.mode & S_IWUSR) == 0)
            grantedFrom = std::uint32_t(before.mode & 07777);
        return file;
    } catch (...) {
        // Nothing can be written: the file keeps the mode it had.
        if ((before.mode & S_IWUSR) == 0)
            ::chmod(nativePath(path).constData(), before.mode & 07777);
        throw;
    }
}

int linkCount(const File& file)
{
    struct stat st;
    if (::fstat(file.handle(), &st) != 0)
        throw FileException::fromErrno(file.path(), errno);
    return int(st.st_nlink);
}

} // namespace

std::int64_t TagFile::paddedSize(std::int64_t tagBytes)
{
    return ((tagBytes + 1024 + 2047) / 2048) * 2048;
}

TagFile::TagFile(const QString& path, Access access, std::optional<FileExpectation>* expected, int writtenVersion)
    : m_path(path)
    , m_access(access)
    , m_expected(access == Access::Write ? expected : nullptr)
    , m_writtenVersion(writtenVersion)
{
    bool chmodFirst = false;
    m_file = access == Access::Write ? openForWriting(path, m_grantedFrom, chmodFirst) : File(path, File::Mode::Read);
    // A file that is no longer what the caller read (the undo journal's
    // image of it) is not written: the image would not be what the change
    // replaces. Our own chmod before the open moved the status-change time.
    if (m_expected && *m_expected && (*m_expected)->checksStatus) {
        const FileExpectation& e = **m_expected;
        const timespec changed = m_file.statusChangedAtOpen();
        const timespec modified = m_file.identityAtOpen().modified;
        m_stale = m_file.sizeAtOpen() != e.size || modified.tv_sec != e.modified.tv_sec
            || modified.tv_nsec != e.modified.tv_nsec
            || (!chmodFirst
                && (changed.tv_sec != e.statusChanged.tv_sec || changed.tv_nsec != e.statusChanged.tv_nsec));
    }
    m_readsShownFrames = access == Access::Read;
    // A read reads a few small pieces (the head, the frames shown, the
    // end): the kernel's read-ahead around each would read pictures and
    // audio nobody looks at.
    if (access == Access::Read)
        ::posix_fadvise(m_file.handle(), 0, 0, POSIX_FADV_RANDOM);
    readTags();
}

TagFile::TagFile(File opened)
    : m_path(opened.path())
    , m_access(Access::Read)
    , m_file(std::move(opened))
{
    readTags();
}

void TagFile::readTags()
{
    const Access access = m_access;
    m_size = m_file.sizeAtOpen();
    m_identity = m_file.identityAtOpen();
    m_statusChanged = m_file.statusChangedAtOpen();

    // The first n bytes (fewer only when the file shrank while it was read).
    auto prefix = [&](std::int64_t n) { return readRange(m_file, 0, n, false); };

    QByteArray head = prefix(std::min(m_size, kHeadRead));
    const std::int64_t declared
        = id3v2::tagSizeFromHeader(reinterpret_cast<const unsigned char*>(head.constData()), head.size());
    m_declaredLeadingSize = declared;
    bool hadTag = false;
    if (declared > head.size() && m_readsShownFrames) {
        // Only the frames the row shows, not the pictures between them.
        m_shown = readShownFrames(FileBytes(m_file), head, m_size);
        if (m_shown) {
            m_v2Deferred = true;
            hadTag = true;
            m_leadingSize = declared;
            m_leadingBytes = head;
        }
    }
    if (declared > 0 && !m_shown) {
        const std::int64_t available = std::min(declared, m_size);
        if (available > head.size()) {
            QByteArray rest(qsizetype(available - head.size()), Qt::Uninitialized);
            rest.resize(qsizetype(m_file.readUpTo(head.size(), rest.data(), std::size_t(rest.size()))));
            m_leadingBytes = head + rest;
        } else {
            m_leadingBytes = head.left(qsizetype(available));
        }
        if (access == Access::Read && Id3v2Tag::hasPlainHeader(m_leadingBytes)) {
            // A 2.3 tag's region is what its header declares.
            m_v2Deferred = true;
            hadTag = true;
            m_leadingSize = declared;
        } else {
            m_v2 = Id3v2Tag::fromRegion(m_leadingBytes);
            hadTag = m_v2.hadTag();
            m_leadingSize = std::min(m_v2.regionSize(), std::int64_t(m_leadingBytes.size()));
        }
        m_leadingPastEnd = hadTag && declared > m_size;
        m_leadingBytes.truncate(qsizetype(m_leadingSize));
    }

    QByteArray tail;
    if (m_size <= head.size()) {
        tail = head;
    } else {
        const std::int64_t n = std::min(m_size, kTailRead);
        tail = readRange(m_file, m_size - n, n, true);
    }
    m_head = head;
    const File& file = m_file;
    RangeReader reader
        = [&file](std::int64_t offset, std::int64_t size) { return file.readAt(offset, std::size_t(size)); };
    m_tail = scanTailTags(m_size, m_leadingSize, tail, reader);
    // A tag that reaches into the ID3v1 block claims bytes that are not its own.
    if (hadTag && m_tail.hasId3v1 && m_leadingSize > m_tail.id3v1Offset)
        m_leadingPastEnd = true;
    // (The tail may be short of 128 bytes when the file shrank while we read.)
    if (m_size >= Id3v1Block::kSize && tail.size() >= Id3v1Block::kSize) {
        std::array<std::uint8_t, Id3v1Block::kSize> bytes {};
        memcpy(bytes.data(), tail.constData() + tail.size() - Id3v1Block::kSize, Id3v1Block::kSize);
        m_v1Original = Id3v1Block(bytes);
    }
}

QByteArray TagFile::wholeLeadingTag() const
{
    QByteArray tag(qsizetype(m_leadingSize), Qt::Uninitialized);
    tag.resize(qsizetype(m_file.readUpTo(0, tag.data(), std::size_t(tag.size()))));
    return tag;
}

bool TagFile::readV2Row(structID3v2x& out) const
{
    if (m_shown && m_v2Deferred)
        return m_shown->readRow(out, m_tail.lyrics3HasLyrics);
    if (m_v2Deferred && Id3v2Tag::readPlainRow(m_leadingBytes, out, m_tail.lyrics3HasLyrics))
        return false;
    v2().readRow(out, m_tail.lyrics3HasLyrics);
    return !m_v2.problems().isEmpty();
}

Id3v1Block& TagFile::v1()
{
    if (m_size < Id3v1Block::kSize)
        throw FileException(FileCause::BadSeek, 0, m_path);
    if (!m_v1)
        m_v1 = m_v1Original;
    return *m_v1;
}

void TagFile::ensureV1()
{
    Id3v1Block& block = v1();
    if (!block.hasTag() && !m_tail.hasId3v1)
        block = Id3v1Block::empty();
}

void TagFile::stripV1()
{
    if (m_size < Id3v1Block::kSize)
        throw FileException(FileCause::BadSeek, 0, m_path);
    if (m_tail.hasId3v1)
        m_v1Strip = true;
}

void TagFile::cutAppendedTags()
{
    // Cutting by a size that does not check out could cut audio.
    if (m_tail.damaged)
        throw FileException(FileCause::DamagedAppendedTag, 0, m_path);
    if (m_tail.appendedStart >= 0)
        m_cutAppended = true;
}

void TagFile::removeLeadingBytes(std::int64_t n)
{
    if (n <= 0)
        return;
    if (n >= m_size)
        throw FileException(FileCause::BadSeek, 0, m_path);
    m_removeLeading = n;
}

bool TagFile::hasChanges() const
{
    const bool v1Changed = m_v1 && m_v1->bytes() != m_v1Original.bytes();
    return m_v2.isModified() || v1Changed || m_v1Strip || m_cutAppended || m_removeLeading > 0;
}

TagFile::~TagFile()
{
    // Write permission granted for a change that did not happen goes again.
    if (m_grantedFrom && !m_committed)
        m_file.restoreMode(*m_grantedFrom);
}

void TagFile::checkUnchanged() const
{
    faults::beforeCommit(m_path);
    if (m_stale)
        throw FileException(FileCause::ChangedWhileWritten, 0, m_path);
    // Still the file under its name (the same device and inode as the open
    // file, so one look at the name tells about the open file as well), and
    // still as read.
    struct stat st;
    if (::stat(nativePath(m_path).constData(), &st) != 0)
        throw FileException(FileCause::ChangedWhileWritten, 0, m_path);
    // Any write moves the status-change time, even one that puts the
    // modification time back (unless we changed the mode ourselves).
    const bool statusMoved = !m_grantedFrom
        && (st.st_ctim.tv_sec != m_statusChanged.tv_sec || st.st_ctim.tv_nsec != m_statusChanged.tv_nsec);
    if (!(FileIdentity::fromStatus(st) == m_identity) || statusMoved)
        throw FileException(FileCause::ChangedWhileWritten, 0, m_path);
}

void TagFile::commit()
{
    if (m_access != Access::Write)
        throw FileException(FileCause::AccessDenied, 0, m_path);
    commitChanges();
    m_committed = true;
    // Later sessions of the same step take the file as this one left it.
    if (m_expected && *m_expected)
        (*m_expected)->checksStatus = false;
}

void TagFile::commitChanges()
{
    if (!hasChanges())
        return;
    const QList<FileExpectation::Frame>* kept
        = m_expected && *m_expected && !(*m_expected)->keptFrames.isEmpty() ? &(*m_expected)->keptFrames : nullptr;
    if (m_removeLeading > 0) {
        if (kept)
            throw FileException(FileCause::FramesWouldBeLost, 0, m_path);
        commitRewrite(QByteArray());
        return;
    }
    std::optional<QByteArray> newTag;
    if (m_v2.isModified()) {
        // Where a tag claims more bytes than the file has (or the ID3v1
        // block's), nobody can tell where the audio starts: writing the tag
        // back would overwrite the audio or the block.
        if (m_leadingPastEnd)
            throw FileException(FileCause::TagPastEnd, 0, m_path);
        // Written in the tag's own version (or the one the settings ask for).
        newTag = m_v2.render(m_writtenVersion);
        if (paddedSize(newTag->size()) - id3v2::kHeaderSize > kMaxTagBody)
            throw FileException(FileCause::TagTooLarge, 0, m_path);
        // A write never loses a frame no change removed: frames the reading
        // could not keep, or frames the new tag does not hold.
        if (m_v2.framesLeftOut() > 0 || !m_v2.framesLostIn(*newTag).isEmpty())
            throw FileException(FileCause::FramesWouldBeLost, 0, m_path);
        // The frames the undo journal keeps by their digest must be there
        // as they were, or an undo could not put the tag back.
        if (kept) {
            const std::optional<QList<RawFrame>> frames = rawFrames(*newTag);
            for (const FileExpectation::Frame& k : *kept) {
                const bool there = frames && std::any_of(frames->cbegin(), frames->cend(), [&](const RawFrame& f) {
                    return f.length == k.length && frameDigest(newTag->constData() + f.offset, f.length) == k.digest;
                });
                if (!there)
                    throw FileException(FileCause::FramesWouldBeLost, 0, m_path);
            }
        }
    }
    // Padding that is already there stays when small; a change that would
    // leave a lot of it (a large picture removed) writes the tag anew with
    // the padding of a new tag, so that the file shrinks.
    const bool paddingTooLarge = newTag && !newTag->isEmpty() && m_leadingSize - newTag->size() > kMaxKeptPadding
        && (m_leadingSize - newTag->size()) * 100 > m_size
        && linkCount(m_file) == 1; // (a file with other names keeps its inode)
    const bool rewrite = newTag
        && ((!newTag->isEmpty() && newTag->size() > m_leadingSize) || (newTag->isEmpty() && m_leadingSize > 0)
            || paddingTooLarge);
    if (rewrite) {
        QByteArray region = *newTag;
        if (!region.isEmpty()) {
            const std::int64_t size = paddedSize(region.size());
            region.append(qsizetype(size - region.size()), '\0');
            id3v2::putSyncsafe(
                reinterpret_cast<unsigned char*>(region.data()) + 6, std::uint32_t(size - id3v2::kHeaderSize));
        }
        commitRewrite(region);
    } else {
        commitInPlace(newTag);
    }
}

void TagFile::commitInPlace(const std::optional<QByteArray>& newTag)
{
    QList<Patch> patches;
    std::int64_t newLength = m_size;

    if (newTag && !newTag->isEmpty()) {
        // The new tag takes the old tag's place; the rest becomes padding.
        QByteArray region = *newTag;
        region.append(qsizetype(m_leadingSize - region.size()), '\0');
        id3v2::putSyncsafe(
            reinterpret_cast<unsigned char*>(region.data()) + 6, std::uint32_t(m_leadingSize - id3v2::kHeaderSize));
        patches.append({ 0, region, m_leadingBytes });
    }

    const bool keepV1 = !m_v1Strip && (m_tail.hasId3v1 || (m_v1 && m_v1->hasTag()));
    const Id3v1Block block = m_v1 ? *m_v1 : m_v1Original;
    const QByteArray blockBytes(reinterpret_cast<const char*>(block.bytes().data()), Id3v1Block::kSize);
    QByteArray cutBytes; // what a shortening removes, to put back on failure

    if (m_cutAppended) {
        const std::int64_t start = m_tail.appendedStart;
        newLength = start + (keepV1 ? Id3v1Block::kSize : 0);
        if (keepV1)
            patches.append({ start, blockBytes, m_file.readAt(start, Id3v1Block::kSize) });
        cutBytes = m_file.readAt(newLength, std::size_t(m_size - newLength));
    } else if (m_v1Strip) {
        newLength = m_size - Id3v1Block::kSize;
        cutBytes = m_file.readAt(newLength, Id3v1Block::kSize);
    } else if (m_v1 && m_v1->bytes() != m_v1Original.bytes()) {
        if (m_tail.hasId3v1) {
            const QByteArray old(reinterpret_cast<const char*>(m_v1Original.bytes().data()), Id3v1Block::kSize);
            patches.append({ m_size - Id3v1Block::kSize, blockBytes, old });
        } else if (m_v1->hasTag()) {
            patches.append({ m_size, blockBytes, QByteArray() });
        }
        // A block changed without a tag to hold it is never written over audio.
    }

    // Changes in more than one place (both ends of the file, or a patch and
    // a new length) are written together through a new file, so that the
    // file is wholly old or wholly new whenever the program stops. A file
    // with other names keeps its inode: it is patched in place; so is one
    // whose owner and group a new file could not take.
    const int steps = int(patches.size()) + (newLength != m_size ? 1 : 0);
    if (steps > 1 && linkCount(m_file) == 1) {
        std::optional<QByteArray> region;
        if (newTag && !newTag->isEmpty())
            region = patches.first().bytes;
        try {
            commitRewrite(region);
            return;
        } catch (const FileException& e) {
            // Refused before anything was written.
            if (e.cause() != FileCause::OwnerNotKept)
                throw;
        }
    }

    checkUnchanged();
    int applied = 0;
    bool shortened = false;
    try {
        for (const Patch& p : patches) {
            m_file.writeAt(p.offset, p.bytes);
            ++applied;
        }
        if (newLength < m_size) {
            m_file.setLength(newLength);
            shortened = true;
        }
    } catch (...) {
        // Put back what was written, newest first; the first failure is the
        // one reported.
        try {
            if (shortened) {
                m_file.setLength(m_size);
                m_file.writeAt(newLength, cutBytes);
            }
            // The patch that failed may have been written in part.
            for (int i = std::min<int>(applied, int(patches.size()) - 1); i >= 0; --i) {
                const Patch& p = patches[i];
                if (p.previous.isEmpty())
                    m_file.setLength(m_size);
                else
                    m_file.writeAt(p.offset, p.previous);
            }
            // A write that failed part way may have grown the file.
            if (m_file.size() != m_size && !shortened)
                m_file.setLength(m_size);
        } catch (...) {
        }
        throw;
    }
    // The new length from what was written (a block may have been added).
    m_size = newLength;
    for (const Patch& p : patches)
        m_size = std::max(m_size, p.offset + std::int64_t(p.bytes.size()));
}

void TagFile::commitRewrite(const std::optional<QByteArray>& region)
{
    // A new inode would leave the file's other names with the old bytes.
    if (linkCount(m_file) > 1)
        throw FileException(FileCause::HardLinked, 0, m_path);
    // A new file of another owner or group would quietly change who may
    // read the file.
    ReplacementFile replacement(m_path, ReplacementFile::Owner::Required);
    File& out = replacement.file();
    std::int64_t pos = 0;
    // Without a new leading region the file is copied from its start.
    std::int64_t bodyStart = region ? m_leadingSize : 0;
    std::int64_t bodyEnd = m_tail.hasId3v1 ? m_tail.id3v1Offset : m_size;
    bool writeV1 = false;
    if (m_removeLeading > 0) {
        bodyStart = m_removeLeading;
        bodyEnd = m_size;
    } else {
        if (region && !region->isEmpty()) {
            out.writeAt(0, *region);
            pos = region->size();
        }
        if (m_cutAppended)
            bodyEnd = m_tail.appendedStart;
        writeV1 = !m_v1Strip && (m_tail.hasId3v1 || (m_v1 && m_v1->hasTag()));
    }
    bodyEnd = std::max(bodyEnd, bodyStart);
    pos = out.copyFrom(m_file, bodyStart, bodyEnd, pos);
    if (writeV1) {
        const Id3v1Block block = m_v1 ? *m_v1 : m_v1Original;
        out.writeAt(pos, block.bytes().data(), Id3v1Block::kSize);
    }
    replacement.commit([this] { checkUnchanged(); });
    // The session now describes a file that has been replaced: close it.
    m_file.close();
}

} // namespace zr
