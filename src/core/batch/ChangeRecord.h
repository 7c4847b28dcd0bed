#pragma once

#include "tags/TagFile.h"
#include "workspace/Workspace.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace zr {

namespace journal {
class BatchRecording;
}

// For a command that changes files outside the batch frame (Delete File,
// the in-place rename of one row, the write when the selection leaves a
// changed editor):
// what the frame does around each file, so that the change can be undone.
// Does nothing when the workspace keeps no undo journal.
class ChangeRecord {
public:
    // Reads the files before anything changes. When the journal cannot take
    // them the front end asks whether to go on without undo; declined()
    // tells the answer No.
    // `framePositions` (optional, one per path): where each file's first
    // audio frame was found when it was loaded.
    // `keepsOtherFrames`: see BatchCommand.
    ChangeRecord(Workspace& workspace, const QString& operation, const QStringList& paths, bool namesOnly,
        const QList<std::int64_t>& framePositions = {}, bool keepsOtherFrames = false);
    ~ChangeRecord();
    ChangeRecord(const ChangeRecord&) = delete;
    ChangeRecord& operator=(const ChangeRecord&) = delete;

    bool declined() const { return m_declined; }
    // What paths[index] was when the journal read it, for the tag session
    // that changes it (none without a journal).
    std::optional<FileExpectation> expectation(int index) const;
    // After the work on paths[index]; `pathNow` is where the file is now.
    void after(int index, const QString& pathNow);

    // after() when it goes out of scope, an exception included, for a file
    // that stays where it is; `expected` is for its tag session.
    class InPlace {
    public:
        InPlace(ChangeRecord& record, int index, const QString& path)
            : expected(record.expectation(index))
            , m_record(record)
            , m_index(index)
            , m_path(path)
        {
        }
        ~InPlace() { m_record.after(m_index, m_path); }
        InPlace(const InPlace&) = delete;
        InPlace& operator=(const InPlace&) = delete;

        std::optional<FileExpectation> expected;

    private:
        ChangeRecord& m_record;
        int m_index;
        QString m_path;
    };

private:
    std::unique_ptr<journal::BatchRecording> m_recording;
    bool m_declined = false;
};

} // namespace zr
