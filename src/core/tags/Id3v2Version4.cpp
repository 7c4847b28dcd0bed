// Writing a tag back as ID3v2.4: the frames kept in 2.3 layout are brought
// back to the version the tag had.
#include "tags/Id3v2Frames.h"
#include "tags/Id3v2Text.h"

namespace zr::id3v2 {

namespace {

std::uint32_t be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool allDigits(const QString& s, int n)
{
    if (s.size() != n)
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

Id3v2Frame textFrame24(const char* id, const QString& text)
{
    return { QByteArray(id), 0, id3v2text::textBody(text) };
}

// One frame in 2.3 layout that has no 2.4 original (new, or part of a 2.4
// frame whose other parts changed): its flags in 2.4 positions.
Id3v2Frame frameTo24(const Id3v2Frame& f)
{
    Id3v2Frame out;
    out.id = f.id;
    const std::uint16_t status = std::uint16_t(((f.flags >> 8) & 0xE0) >> 1) << 8;
    if (!f.isOpaque()) {
        out.flags = status;
        out.data = f.data;
        if (f.id == "TORY")
            out.id = "TDOR";
        else if (f.id == "IPLS")
            out.id = "TIPL";
        return out;
    }
    // 2.3: [decompressed size][method][group] data; 2.4: [group][method]
    // [data length, syncsafe] data.
    const bool compressed = f.flags & 0x0080;
    const bool encrypted = f.flags & 0x0040;
    const bool grouped = f.flags & 0x0020;
    const QByteArray& d = f.data;
    qsizetype off = 0;
    std::uint32_t declared = 0;
    if (compressed && d.size() >= 4) {
        declared = be32(reinterpret_cast<const unsigned char*>(d.constData()));
        off = 4;
    }
    const QByteArray method = encrypted ? d.mid(off++, 1) : QByteArray();
    const QByteArray group = grouped ? d.mid(off++, 1) : QByteArray();
    std::uint16_t format = 0;
    QByteArray head = group + method;
    if (grouped)
        format |= 0x40;
    if (encrypted)
        format |= 0x04;
    if (compressed) {
        format |= 0x08 | 0x01;
        QByteArray size(4, '\0');
        putSyncsafe(reinterpret_cast<unsigned char*>(size.data()), declared);
        head += size;
    }
    out.flags = status | format;
    out.data = head + d.mid(off);
    return out;
}

// The TDRC of a year (TYER), a day and month (TDAT, DDMM) and a time
// (TIME, HHMM); the full date written when it is of that year.
QString timestamp(const QString& year, const QString& date, const QString& time, const QString& fullDate)
{
    if (!fullDate.isEmpty() && fullDate.left(4) == year)
        return fullDate;
    QString out = year;
    if (allDigits(date, 4)) {
        out += QLatin1Char('-') + date.mid(2, 2) + QLatin1Char('-') + date.left(2);
        if (allDigits(time, 4))
            out += QLatin1Char('T') + time.left(2) + QLatin1Char(':') + time.mid(2, 2);
    }
    return out;
}

} // namespace

QByteArray renderTag24(const Id3v2TagImage& image, const QString& fullDate)
{
    // Which 2.4 frames are whole: every part still there, none changed
    // (a changed frame is a new frame, without origin).
    QList<int> present(image.originals.size(), 0);
    for (const Id3v2Frame& f : image.frames)
        if (f.origin >= 0 && f.origin < present.size())
            ++present[f.origin];
    auto whole = [&](const Id3v2Frame& f) {
        return f.origin >= 0 && f.origin < present.size() && present[f.origin] == image.originParts.value(f.origin, -1);
    };

    // The year, date and time that are not part of a whole 2.4 frame make
    // one TDRC, where the year was.
    QString year, date, time, recorded;
    bool yearAlone = false;
    for (const Id3v2Frame& f : image.frames) {
        if (whole(f) || f.isOpaque())
            continue;
        if (f.id == "TDRC" && recorded.isEmpty()) {
            // A 2.3 tag may hold a TDRC beside its TYER (mutagen writes one).
            recorded = id3v2text::values(f.data).value(0).trimmed();
        } else if (f.id == "TYER" && year.isEmpty()) {
            year = id3v2text::joined(f.data).trimmed();
            yearAlone = allDigits(year, 4);
        } else if (f.id == "TDAT" && date.isEmpty()) {
            date = id3v2text::joined(f.data).trimmed();
        } else if (f.id == "TIME" && time.isEmpty()) {
            time = id3v2text::joined(f.data).trimmed();
        }
    }

    QList<Id3v2Frame> out;
    QList<bool> emitted(image.originals.size(), false);
    for (const Id3v2Frame& f : image.frames) {
        if (whole(f)) {
            if (!emitted[f.origin]) {
                emitted[f.origin] = true;
                out.append(image.originals[f.origin]);
            }
            continue;
        }
        if (yearAlone && !f.isOpaque() && (f.id == "TYER" || f.id == "TDAT" || f.id == "TIME" || f.id == "TDRC")) {
            // One date: that of TYER, TDAT and TIME, or the TDRC of the same
            // year when it tells more.
            if (f.id == "TYER") {
                QString stamp = timestamp(year, date, time, fullDate);
                if (recorded.left(4) == year && recorded.size() > stamp.size())
                    stamp = recorded;
                out.append(textFrame24("TDRC", stamp));
            }
            continue;
        }
        out.append(frameTo24(f));
    }

    qsizetype total = 0;
    for (const Id3v2Frame& f : out)
        total += 10 + f.data.size();
    QByteArray tag(kHeaderSize + total, Qt::Uninitialized);
    unsigned char* p = reinterpret_cast<unsigned char*>(tag.data());
    memcpy(p, "ID3\x04\x00\x00", 6);
    putSyncsafe(p + 6, std::uint32_t(total));
    p += kHeaderSize;
    for (const Id3v2Frame& f : out) {
        memcpy(p, f.id.constData(), 4);
        putSyncsafe(p + 4, std::uint32_t(f.data.size()));
        p[8] = (unsigned char)(f.flags >> 8);
        p[9] = (unsigned char)(f.flags & 0xFF);
        memcpy(p + 10, f.data.constData(), size_t(f.data.size()));
        p += 10 + f.data.size();
    }
    return tag;
}

} // namespace zr::id3v2
