#pragma once

#include "tags/Id3v2Frames.h"
#include "tags/Records.h"
#include "tags/TagFields.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace zr {

class TagFile;

// Which fields take part: a field is written when its check box is enabled
// and ticked (or its copy option is on). `on` holds the seven fields of the
// editors and copy options (all by default, as stored in the settings),
// `more` the other fields (none by default: they take part only when named).
struct FieldSet {
    std::array<bool, kListedFieldCount> on { true, true, true, true, true, true, true };
    std::array<bool, kTagFieldCount - kListedFieldCount> more {};

    bool has(TagField f) const
    {
        return isListedField(f) ? on[std::size_t(f)] : more[std::size_t(f) - kListedFieldCount];
    }
    void set(TagField f, bool value)
    {
        (isListedField(f) ? on[std::size_t(f)] : more[std::size_t(f) - kListedFieldCount]) = value;
    }
    static FieldSet none()
    {
        FieldSet s;
        s.on.fill(false);
        return s;
    }
};

// The values of an editor: one text per field and the fields that take
// part. The genre starts as "Other", as a new tag's.
struct EditorValues : TagFieldTexts {
    FieldSet fields;

    EditorValues() { (*this)[TagField::Genre] = QStringLiteral("Other"); }
};

// The values of the ID3v1.1 editor. The track is a number from 0 to 255
// (another number writes 0), the genre a name of the genre list (another
// name writes nothing).
struct V1EditorValues : EditorValues { };

// The values of the ID3v2.x editor, as typed ("3/12" stays "3/12").
struct V2EditorValues : EditorValues { };

// Writes the editor's fields that take part into the file's ID3v1 block,
// after giving a file without one an empty block.
void writeEditorFields(TagFile& file, const V1EditorValues& values);
// Writes the editor's fields that take part into the ID3v2 tag, each by the
// field write rule (an empty comment removes only undescribed comments).
void writeEditorFields(TagFile& file, const V2EditorValues& values);

// Copying between the versions, from the texts of the rows as shown.
void copyV1ToV2(TagFile& file, const structID3v11& source, const FieldSet& fields);
void copyV2ToV1(TagFile& file, const structID3v2x& source, const FieldSet& fields);

// Fills the empty fields of each version from the other ("Other" counts as
// no genre); where both hold a value, both stay.
void synchronizeTags(TagFile& file, const structID3v11& v1, const structID3v2x& v2);

// Writes lyrics (trailing white space removed); an empty text removes them.
void writeLyrics(TagFile& file, const QString& lyrics);

// A picture to attach to files: its bytes, read once for the whole batch.
struct PictureToAttach {
    QByteArray data;
    QString mimeType;
    int type = 3;
    QString description;
    // The frame, made once for all the files of a batch (preparePicture);
    // empty: made for each file.
    Id3v2Frame frame;
};
// Makes the frame of a picture that many files will get.
void preparePicture(PictureToAttach& picture);
// The MIME type for a picture format: a file ending (".jpg") or a MIME type.
QString pictureMimeType(const QString& format);
// Replaces the pictures of the picture's type with it; no data writes nothing.
void attachPicture(TagFile& file, const PictureToAttach& picture);

} // namespace zr
