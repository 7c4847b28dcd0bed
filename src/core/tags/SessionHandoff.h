#pragma once

#include "platform/File.h"
#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <ctime>
#include <functional>

// What the step of a batch around a file and the tag session inside it tell
// each other, so that a file is read once and not read again after it is
// written. The undo journal reads every file before a batch changes the
// first one; it hands what it read to the session that opens the file, and
// learns from the session what it wrote:
// - the session proves with the open file's status (device, inode, size,
//   modification and status-change time) that the file is still the one the
//   journal read; a file another program changed since is refused as
//   changed while it was written, since the journal's image of it would no
//   longer be what a write replaces;
// - the bytes read before are used instead of reading them again;
// - after a commit in place the session tells the new first and last bytes
//   of the file and its status, from what it wrote and one fstat.
// Commands know nothing of this: the slot is the calling thread's.
namespace zr::handoff {

// The status of a file that proves nothing changed it: any write, rename or
// chmod moves the status-change time, which no program can set.
struct Status {
    FileIdentity identity; // device, inode, size, modification time
    timespec statusChanged {};
    std::uint32_t mode = 0;

    bool operator==(const Status& other) const
    {
        return identity == other.identity && statusChanged.tv_sec == other.statusChanged.tv_sec
            && statusChanged.tv_nsec == other.statusChanged.tv_nsec;
    }
};

// What was read of a file before its session opens it.
struct Before {
    QString path;
    Status status;
    bool hasBytes = false; // the bytes below are kept (a memory budget decides)
    QByteArray head;       // bytes [0, head.size())
    QByteArray tail;       // bytes [size - tail.size(), size)
    // The file, opened for reading and writing when it was read (when there
    // was room for one more open file): the session takes it over instead
    // of opening the file again.
    File file;
};

// What a commit left in the file, when it can tell without reading.
struct After {
    QString path;
    Status status;   // after the last write (fstat of the open file)
    QByteArray head; // bytes [0, head.size()) of the file now
    QByteArray tail; // bytes [size - tail.size(), size) of the file now
};

struct Slot {
    // The file the current step works on (null: none).
    Before* before = nullptr;
    // Set by the step's first commit: later sessions of the same step read
    // the file as it is (its changes since are the step's own).
    bool committed = false;
    // Each commit in place of the step's file reports here.
    std::function<void(const After&)> written;
    // Each other change of the file (a rewrite, a new length) reports here:
    // what the step knows of it is void.
    std::function<void()> rewritten;
    // A file that is no longer what `before` says is never written (the
    // undo journal's image of it would be out of date). Without a journal
    // it is read again as it is now and written (false).
    bool refuseChanged = true;
};

// The calling thread's slot (nullptr: none); returns the previous one.
Slot* setSlot(Slot* slot);
Slot* slot();

// The slot's before-image for a session that opens `path` to change it,
// until the step's first commit (null when there is none).
Before* beforeFor(const QString& path);

// Whether a file that changed since `before` must be left alone (true
// without a slot: nothing to compare with).
bool refusesChanged();

// Reports a commit to the slot, when one watches `path`.
void reportWritten(const After& after);
void reportRewritten(const QString& path);

} // namespace zr::handoff
