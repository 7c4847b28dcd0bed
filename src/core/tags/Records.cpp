/*
 * Formats a file's MPEG facts as display texts and puts the two tag records into their no-tag
 * state. Numbers are the stored form: text() builds its string from them on each call, and gives
 * fixed answers while headerPosition is -1. The extra ID3v2 texts live in an array allocated at
 * the first non-empty set(); reading before that yields one shared empty text.
 */
#include "tags/Records.h"

#include "tags/Genres.h"

namespace zr {

QString withThousandsSeparators(std::int64_t value)
{
    QString digits = QString::number(value);
    // A minus sign is no digit to group: -123456 gets its comma at 4 and the loop stops at 1,
    // giving -123,456 and not -,123,456.
    const qsizetype firstDigit = (value < 0) ? 1 : 0;
    // Going from the right keeps the positions still to come valid, as an insert shifts only what
    // follows it: 1234567 gets commas at 4, then at 1.
    for (qsizetype pos = digits.size() - 3; pos > firstDigit; pos -= 3)
        digits.insert(pos, QLatin1Char(','));
    return digits;
}

namespace {

const QString& yesNo(bool value)
{
    static const QString yes = QStringLiteral("Yes");
    static const QString no = QStringLiteral("No");
    return value ? yes : no;
}

} // namespace

QString structszMpgHeader::text(int index) const
{
    // The size does not depend on audio, so it is answered before the no-audio branch.
    if (index == FileSize)
        return withThousandsSeparators(fileSize) + QStringLiteral(" bytes");
    if (!hasAudio()) {
        switch (index) {
        case HeaderPosition:
        case Length:
            return QStringLiteral("0 bytes");
        case VersionLayer:
            return QStringLiteral("MPEG 0 Layer 0");
        case Bitrate:
            return QStringLiteral("0 kbps");
        case Frames:
            return QStringLiteral("0");
        case SampleRate:
            return QStringLiteral("0 Hz");
        case Mode:
        case Emphasis:
            return QStringLiteral("Invalid");
        case Crc:
        case Copyright:
        case Original:
            return yesNo(false);
        case NoAudio:
            return yesNo(true);
        default:
            return {};
        }
    }
    switch (index) {
    case HeaderPosition:
        return QString::number(headerPosition) + QStringLiteral(" bytes");
    case Length: {
        // 3725 seconds give s = 5, m = 2 and h = 1, so 01:02:05; 125 seconds drop the hour and
        // give 02:05.
        const std::int64_t s = lengthSeconds % 60;
        const std::int64_t m = (lengthSeconds / 60) % 60;
        const std::int64_t h = lengthSeconds / 3600;
        if (h > 0)
            return QString::asprintf("%02lld:%02lld:%02lld", (long long)h, (long long)m, (long long)s);
        return QString::asprintf("%02lld:%02lld", (long long)m, (long long)s);
    }
    case VersionLayer: {
        // The masks keep the index within the four entries whatever the byte holds.
        static const char* const versions[4] = { "2.5", "0.0", "2.0", "1.0" };
        return QStringLiteral("MPEG %1 Layer %2")
            .arg(QLatin1String(versions[versionBits & 3]))
            .arg(4 - (layerBits & 3));
    }
    case Bitrate:
        return QString::number(bitrate) + (vbr ? QStringLiteral(" kbps VBR") : QStringLiteral(" kbps"));
    case Frames:
        return QString::number(frames);
    case SampleRate:
        return QString::number(sampleRate) + QStringLiteral(" Hz");
    case Mode: {
        static const char* const modes[4] = { "Stereo", "Joint Stereo", "Dual Channel", "Mono" };
        return QLatin1String(modes[channelMode & 3]);
    }
    case Crc:
        return yesNo(crc);
    case Copyright:
        return yesNo(copyright);
    case Original:
        return yesNo(original);
    case Emphasis: {
        static const char* const names[4] = { "None", "50/15 ms", "reserved", "CCIT J.17" };
        return QLatin1String(names[emphasis & 3]);
    }
    case NoAudio:
        return yesNo(false);
    default:
        return {};
    }
}

void structID3v11::setDefault()
{
    title.clear();
    artist.clear();
    album.clear();
    year.clear();
    comment.clear();
    static const QString zero = QStringLiteral("0");
    track = zero;
    genre = GenreName(12);
    noTag = 1;
}

const RowText& MoreTexts::at(int index) const
{
    static const RowText kNone;
    return m_texts ? (*m_texts)[std::size_t(index)] : kNone;
}

void MoreTexts::set(int index, const RowText& text)
{
    // Once the array exists, an empty text is stored like any other, and isEmpty() stays false
    // until clear() frees the array.
    if (!m_texts) {
        if (text.isEmpty())
            return;
        m_texts = std::make_unique<Texts>();
    }
    (*m_texts)[std::size_t(index)] = text;
}

void structID3v2x::setEmpty()
{
    title.clear();
    artist.clear();
    album.clear();
    year.clear();
    comment.clear();
    track.clear();
    genre.clear();
    more.clear();
    noLyrics = 1;
    noPicture = 1;
    noTag = 1;
}

} // namespace zr
