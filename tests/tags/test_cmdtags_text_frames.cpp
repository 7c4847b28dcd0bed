// New text frames are built without id3lib; they must be what id3lib would
// have rendered, byte for byte.
#include "tags/Id3lib.h"
#include "tags/Id3v2Tag.h"

#include <gtest/gtest.h>
#include <id3/misc_support.h>

using namespace zr;

namespace {

QList<Id3v2Frame> renderedById3lib(ID3_FrameID id, const QString& text)
{
    auto guard = id3lib::lock();
    ID3_Frame frame(id);
    id3lib::setEncodingFor(&frame, { text });
    id3lib::setText(&frame, ID3FN_TEXT, text);
    return { id3lib::render(frame) };
}

} // namespace

TEST(TextFrames, AreWhatId3libRenders)
{
    const QString texts[] = {
        QStringLiteral("Band"),
        QString::fromUtf8("Grüße"),   // ISO-8859-1
        QString::fromUtf8("€uro"),    // not in it: UTF-16
        QString::fromUtf8("☕ Ωmega"), // not in it: UTF-16
        QString::fromUtf8("𝄞 clef"),  // a surrogate pair
        QStringLiteral("3/12"),
        QStringLiteral("(17)"),
        QString::fromUtf16(u"cut\u0000here", 8), // ends at the NUL
        QString(300, QLatin1Char('x')),
    };
    const struct {
        ID3_FrameID id;
        void (Id3v2Tag::*set)(const QString&);
    } fields[] = {
        { ID3FID_TITLE, &Id3v2Tag::setTitle },
        { ID3FID_LEADARTIST, &Id3v2Tag::setArtist },
        { ID3FID_ALBUM, &Id3v2Tag::setAlbum },
        { ID3FID_TRACKNUM, &Id3v2Tag::setTrack },
        { ID3FID_CONTENTTYPE, &Id3v2Tag::setGenre },
    };
    for (const auto& field : fields) {
        for (const QString& text : texts) {
            Id3v2Tag tag;
            (tag.*field.set)(text);
            EXPECT_EQ(tag.frames(), renderedById3lib(field.id, text)) << text.toStdString();
        }
    }
}
