/*
 * Turns the selected rows of a list into track texts and writes each text into its file's tag. The
 * order is settled first: rows are collected, sorted if the request names files, then numbered
 * together by trackNumbers. Only after that does the batch run, and each file looks up its
 * finished text by row, so no file's step depends on another's.
 */
#include "commands/NumberTracks.h"

#include "commands/TagCommandSupport.h"
#include "commands/TagEdits.h"
#include "platform/FileException.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace zr {

namespace {

QString folderOf(const QString& path)
{
    // A path without a slash gives an empty folder, so such paths share one group.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

} // namespace

QStringList trackNumbers(const QStringList& paths, const NumberTracksRequest& request)
{
    const int start = std::max(1, request.start);
    // Files numbered together: all of them, or those of one folder.
    auto groupOf = [&](const QString& path) { return request.perFolder ? folderOf(path) : QString(); };
    // Counted in a pass of its own, because the first text of a group already needs the group's
    // total.
    QHash<QString, int> totals;
    for (const QString& p : paths)
        ++totals[groupOf(p)];
    QHash<QString, int> next;
    QStringList out;
    for (const QString& p : paths) {
        const QString group = groupOf(p);
        // A group not met before starts from 0, so the files of a folder may lie apart in the list
        // and still be numbered without gaps.
        const int number = start + next[group]++;
        QString text = QString::number(number);
        // The total is the group's last number: three files from start 5 give 5/7, 6/7 and 7/7, as
        // 5 - 1 + 3 = 7.
        if (request.withTotal)
            text += QLatin1Char('/') + QString::number(start - 1 + totals.value(group));
        out << text;
    }
    return out;
}

BatchResult NumberTracks(Workspace& workspace, const NumberTracksRequest& request)
{
    // The numbers follow the rows as the list shows them now, the files of
    // `order` first, in that order.
    const FileList& list = workspace.list(request.list);
    QList<std::pair<int, QString>> rows;
    for (int row = list.selection().next(-1); row >= 0; row = list.selection().next(row))
        rows.append({ row, list.GetItemPath(row) });
    if (!request.order.isEmpty()) {
        QHash<QString, int> place;
        for (int i = 0; i < request.order.size(); ++i)
            place.insert(QFileInfo(request.order[i]).absoluteFilePath(), i);
        // Files that were not named all get the place after the last named one; the stable sort
        // then keeps them in list order.
        auto placeOf = [&](const QString& path) {
            return place.value(QFileInfo(path).absoluteFilePath(), int(request.order.size()));
        };
        std::stable_sort(rows.begin(), rows.end(),
            [&](const auto& x, const auto& y) { return placeOf(x.second) < placeOf(y.second); });
    }
    QStringList paths;
    QHash<int, int> indexOfRow;
    for (const auto& [row, path] : rows) {
        indexOfRow.insert(row, int(paths.size()));
        paths << path;
    }
    const QStringList numbers = trackNumbers(paths, request);
    return runTagBatch(
        workspace, request.list, TagOperation::NumberedTracks, request.preserveTimes,
        [&](BatchFile& f) {
            const QString& text = numbers.at(indexOfRow.value(f.row));
            changeTagFile(f, [&](TagFile& file) {
                // Only the track takes part in the editor's field write.
                auto writeTrack = [&](auto values, const QString& track) {
                    // New editor values have the listed fields switched on and the genre "Other",
                    // which would overwrite the file's own texts.
                    values.fields = FieldSet::none();
                    values.fields.set(TagField::Track, true);
                    values[TagField::Track] = track;
                    writeEditorFields(file, values);
                };
                if (request.list == ListKind::V1) {
                    const QString number = text.section(QLatin1Char('/'), 0, 0);
                    // Thrown before changeTagFile commits, so the file keeps its old track.
                    if (number.toInt() > 255)
                        throw FileException(FileCause::TrackTooLarge, 0, f.path);
                    writeTrack(V1EditorValues {}, number);
                } else {
                    writeTrack(V2EditorValues {}, text);
                }
            });
        },
        FileWork::FileLocal);
}

} // namespace zr
