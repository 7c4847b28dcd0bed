#pragma once

#include <QList>
#include <QString>

namespace zr {

// One frame of a file's ID3v2 tag as a list of frames shows it: its id and
// what the standard calls it, the frame's own description and language
// where it has them (comments, lyrics, user texts and links, pictures), and
// its text, or for a frame of binary data a short summary ("image/jpeg,
// Cover (front), 12,345 bytes").
struct FrameSummary {
    QString id;
    QString name;
    QString description;
    QString language;
    QString text;
};

// The frames of the file's leading ID3v2 tag in tag order (the tag's own
// version: a 2.4 tag lists its 2.4 frames); empty when it has none. Frames
// the reader could not trust are left out. Raises FileException when the
// file cannot be read.
QList<FrameSummary> readFrameSummaries(const QString& path);

// The standard's name of a frame id ("TIT2": "Title"), empty for an id it
// does not name.
QString frameName(const QString& id);

} // namespace zr
