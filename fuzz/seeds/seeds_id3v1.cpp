/*
 * Registers ID3v1 blocks as seeds, from well-filled ones to blank and meaningless ones.
 */
#include "seeds/Seeds.h"

#include "support/Mp3Fixtures.h"

namespace {

using namespace zr::test;

QList<QByteArray> seeds()
{
    QList<QByteArray> out;
    Id3v1Layout full { "Title", "Artist", "Album", "1999", "Comment", 7, 17, true };
    out << id3v1Block(full);
    full.v11 = false;
    // Without the v1.1 track number the comment has its full 30 bytes instead of 28.
    full.comment = QByteArray(30, 'c');
    out << id3v1Block(full);
    out << id3v1Titled("Abc\0xyz  \t");
    out << id3v1Titled("\xE4\xF6\xFC\x80\x9F high bytes");
    Id3v1Layout blanks { "   ", "x   ", "", "19 ", QByteArray(28, ' '), 255, 255, true };
    out << id3v1Block(blanks);
    out << QByteArray(128, '\0');
    // 3 + 125 bytes make the 128 of an ID3v1 block.
    out << QByteArray("TAG") + QByteArray(125, '\xFF');
    return out;
}

const zr::fuzz::SeedRegistrar registrar("id3v1", seeds);

} // namespace
