#pragma once

#include "tags/Id3v2Frames.h"

#include <QString>
#include <memory>
#include <mutex>
#include <optional>

#include <id3/tag.h>

// The bridge to id3lib. id3lib parses frames from memory and renders the
// frames we create; it never touches a file. Its state is global, so every
// use holds lock() for as long as id3lib objects live.
namespace zr::id3lib {

std::unique_lock<std::mutex> lock();

// id3lib's view of the given frames (2.3 layout). Strings in UTF-16 are given
// a byte-order mark first, so that id3lib hands every UTF-16 text back in one
// byte order. Frames id3lib does not know are not part of the view.
std::unique_ptr<ID3_Tag> parse(const QList<Id3v2Frame>& frames);
std::unique_ptr<ID3_Tag> parse(const Id3v2Frame& frame);

// The text of a field: ISO-8859-1 or UTF-16, in full.
QString text(const ID3_Frame* frame, ID3_FieldID field);

// Sets the encoding of the frame and the text of a field: ISO-8859-1 when
// every character fits it, else UTF-16.
void setText(ID3_Frame* frame, ID3_FieldID field, const QString& text);
// Chooses the frame's encoding for all the texts it will hold.
void setEncodingFor(ID3_Frame* frame, const QStringList& texts);

// Renders one new frame (2.3 layout) to memory. `estimate` is the size of
// its data, when large (a picture).
Id3v2Frame render(const ID3_Frame& frame, std::size_t estimate = 0);

// Converts the frames of an ID3v2.2 tag (three-character ids) to 2.3 frames.
// Frames id3lib does not know are reported in `problems`.
QList<Id3v2Frame> convertV22(const QList<Id3v2Frame>& frames, QStringList& problems);
// What convertV22 makes of one 2.2 frame without id3lib: the 2.3 name of a
// frame whose body 2.3 keeps as it is (nullptr for any other), and a
// picture (PIC) as an APIC frame (nothing when its image format cannot be
// named).
const char* v23NameOfV22(const QByteArray& id);
std::optional<Id3v2Frame> pictureOfV22(const QByteArray& body);

} // namespace zr::id3lib
