/*
 * Converts between QString and bytes in one code page held for the whole process. Each conversion
 * copies the shared state under a read lock and then works on its copy, so a code page set
 * meanwhile affects later calls only. Windows-1252 and Latin-1 are converted here or by QString
 * directly; other names go through Qt's converters, one character at a time when encoding. All
 * encoding runs through one loop, which puts '?' for what the code page cannot hold.
 */
#include "platform/TextCodec.h"

#include <QReadWriteLock>
#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace zr::LegacyCodec {

namespace {

// Windows-1252 positions 0x80 to 0x9F; the five unassigned bytes map to the
// C1 control characters of the same value, so every byte round-trips.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

enum class Kind { Cp1252, Latin1, Other };

struct State {
    Kind kind = Kind::Cp1252;
    QString name = QString::fromLatin1(kDefaultCodePage);
    // Filled for Kind::Other only: the name as the Qt converters take it.
    QByteArray icuName;
};

QReadWriteLock g_lock;
State g_state;

State current()
{
    QReadLocker lock(&g_lock);
    return g_state;
}

// Gives the byte for one UTF-16 unit, or -1 when there is none. U+20AC stands at index 0 of the
// table and becomes 0x80; U+0080 is neither in the table nor in the direct ranges and gives -1.
int cp1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (std::size_t i = 0; i < kCp1252High.size(); ++i)
        if (kCp1252High[i] == c)
            return int(0x80 + i);
    return -1;
}

QString decodeOther(const QByteArray& name, const char* data, qsizetype size)
{
    QStringDecoder decoder(name.constData());
    // A name without a converter falls back to Latin-1, which has a character for every byte.
    if (!decoder.isValid())
        return QString::fromLatin1(data, size);
    return decoder.decode(QByteArrayView(data, size));
}

// Encodes one character (a code point as one or two UTF-16 units) with a
// general code page; empty when it does not round-trip.
QByteArray encodeOtherChar(const QByteArray& name, QStringView ch)
{
    QStringEncoder encoder(name.constData(), QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(ch);
    // The encoder does its work when its result is turned into a QByteArray, so hasError() can
    // only be asked after that.
    if (encoder.hasError() || bytes.isEmpty())
        return {};
    if (decodeOther(name, bytes.constData(), bytes.size()) != ch)
        return {};
    return bytes;
}

// An unpaired surrogate counts as one unit, so the caller's loop always moves on.
qsizetype charLength(const QString& text, qsizetype i)
{
    return (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
}

// A negative maxBytes means no limit; lossless may be null.
QByteArray encodeWith(const State& st, const QString& text, int maxBytes, bool* lossless)
{
    QByteArray out;
    out.reserve(std::min<qsizetype>(text.size(), maxBytes < 0 ? text.size() : maxBytes));
    if (lossless)
        *lossless = true;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = charLength(text, i);
        QByteArray bytes;
        if (st.kind == Kind::Other) {
            bytes = encodeOtherChar(st.icuName, QStringView(text).mid(i, len));
        } else if (len == 1) {
            // A surrogate pair fits neither single-byte code page: bytes stays empty and the pair
            // becomes one '?', not two.
            const char16_t c = text.at(i).unicode();
            const int b = st.kind == Kind::Cp1252 ? cp1252Byte(c) : (c <= 0xFF ? int(c) : -1);
            if (b >= 0)
                bytes = QByteArray(1, char(b));
        }
        if (bytes.isEmpty()) {
            bytes = QByteArray(1, '?');
            if (lossless)
                *lossless = false;
        }
        // Ends before a character that does not fit whole, so no multi-byte sequence is cut: with
        // a limit of 3 and two-byte characters, one is written.
        if (maxBytes >= 0 && out.size() + bytes.size() > maxBytes)
            break;
        out += bytes;
        i += len;
    }
    return out;
}

} // namespace

bool setCodePage(const QString& name)
{
    const QString n = name.trimmed();
    const QString lower = n.toLower();
    State st;
    st.name = n;
    if (lower == QLatin1String("windows-1252") || lower == QLatin1String("cp1252")) {
        st.kind = Kind::Cp1252;
    } else if (lower == QLatin1String("iso-8859-1") || lower == QLatin1String("latin1")
        || lower == QLatin1String("iso8859-1")) {
        st.kind = Kind::Latin1;
    } else {
        st.kind = Kind::Other;
        st.icuName = n.toLatin1();
        QStringDecoder probe(st.icuName.constData());
        if (!probe.isValid())
            return false;
    }
    // Reached only with a usable name; after a failed call the earlier code page stays in force.
    QWriteLocker lock(&g_lock);
    g_state = st;
    return true;
}

QString codePage()
{
    return current().name;
}

QString decode(const char* data, qsizetype size)
{
    const State st = current();
    switch (st.kind) {
    case Kind::Latin1:
        return QString::fromLatin1(data, size);
    case Kind::Cp1252: {
        QString out(size, Qt::Uninitialized);
        QChar* dst = out.data();
        for (qsizetype i = 0; i < size; ++i) {
            const auto b = static_cast<unsigned char>(data[i]);
            dst[i] = QChar((b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b));
        }
        return out;
    }
    case Kind::Other:
        return decodeOther(st.icuName, data, size);
    }
    return {};
}

QByteArray encode(const QString& text)
{
    return encodeWith(current(), text, -1, nullptr);
}

QByteArray encodeLimited(const QString& text, int maxBytes)
{
    return encodeWith(current(), text, maxBytes, nullptr);
}

bool canEncode(const QString& text)
{
    bool lossless = true;
    // Only the flag counts here. A '?' already in the text encodes as itself and is no loss.
    encodeWith(current(), text, -1, &lossless);
    return lossless;
}

} // namespace zr::LegacyCodec
