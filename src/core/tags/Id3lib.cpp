#include "tags/Id3lib.h"

#include "tags/Id3v2Text.h"

#include <id3/readers.h>
#include <id3/writers.h>
#include <optional>
#include <vector>

namespace zr::id3lib {

namespace {

std::mutex g_mutex;

const QByteArray kBom("\xFF\xFE", 2);

// Gives every UTF-16 string of a body that has none a little-endian byte
// order mark (the order Windows writers use), so that id3lib's UTF-16
// buffers come out in one known order. Only string layouts we read are
// touched: text frames, TXXX, COMM and USLT, and APIC's description.
QByteArray withByteOrderMarks(const Id3v2Frame& f)
{
    const QByteArray& d = f.data;
    if (d.isEmpty() || d[0] != 1)
        return d;
    auto markStrings = [&](qsizetype pos) {
        QByteArray out = d.left(pos);
        while (pos < d.size()) {
            qsizetype end = pos;
            while (end + 1 < d.size() && !(d[end] == 0 && d[end + 1] == 0))
                end += 2;
            if (end + 1 >= d.size())
                end = d.size();
            QByteArray s = d.mid(pos, end - pos);
            if (!(s.size() >= 2
                    && ((uchar(s[0]) == 0xFF && uchar(s[1]) == 0xFE) || (uchar(s[0]) == 0xFE && uchar(s[1]) == 0xFF))))
                s.prepend(kBom);
            out += s;
            if (end < d.size())
                out += QByteArray(2, '\0');
            pos = end + 2;
        }
        return out;
    };
    if (f.id == "COMM" || f.id == "USLT")
        return d.size() >= 4 ? markStrings(4) : d;
    if (f.id == "APIC") {
        const qsizetype mimeEnd = d.indexOf('\0', 1);
        if (mimeEnd < 0 || mimeEnd + 2 > d.size())
            return d;
        // Only the description is a string; the picture data stays as is.
        qsizetype descEnd = mimeEnd + 2;
        while (descEnd + 1 < d.size() && !(d[descEnd] == 0 && d[descEnd + 1] == 0))
            descEnd += 2;
        QByteArray desc = d.mid(mimeEnd + 2, descEnd - (mimeEnd + 2));
        if (!(desc.size() >= 2
                && ((uchar(desc[0]) == 0xFF && uchar(desc[1]) == 0xFE)
                    || (uchar(desc[0]) == 0xFE && uchar(desc[1]) == 0xFF))))
            desc.prepend(kBom);
        return d.left(mimeEnd + 2) + desc + d.mid(descEnd);
    }
    if (f.id.startsWith('T'))
        return markStrings(1);
    return d;
}

// id3lib can loop for ever on a list of involved people (IPLS, 2.2 IPL)
// whose text it does not expect (odd UTF-16 lengths, unknown encodings). The
// program reads nothing from such frames: id3lib never sees them.
bool hangsId3lib(const QByteArray& id)
{
    return id == "IPLS" || id == "IPL";
}

std::uint32_t be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Splits rendered 2.3 tag bytes into frames; stops at padding.
QList<Id3v2Frame> splitRendered(const unsigned char* p, std::size_t size)
{
    QList<Id3v2Frame> out;
    if (size < 10)
        return out;
    std::size_t pos = 10;
    while (pos + 10 <= size && p[pos] != 0) {
        const std::uint32_t len = be32(p + pos + 4);
        if (len > size - pos - 10)
            break;
        Id3v2Frame f;
        f.id = QByteArray(reinterpret_cast<const char*>(p + pos), 4);
        f.flags = std::uint16_t((p[pos + 8] << 8) | p[pos + 9]);
        f.data = QByteArray(reinterpret_cast<const char*>(p + pos + 10), qsizetype(len));
        out.append(f);
        pos += 10 + len;
    }
    return out;
}

QList<Id3v2Frame> renderBytes(ID3_Tag& tag, std::size_t estimate)
{
    tag.SetPadding(false);
    tag.SetUnsync(false);
    tag.SetExtendedHeader(false);
    tag.SetSpec(ID3V2_3_0);
    // id3lib's own size estimate is not reliable: render into a buffer with
    // room to spare through a writer that cannot overrun it.
    std::size_t capacity = estimate * 2 + 65536;
    for (int attempt = 0; attempt < 4; ++attempt, capacity *= 4) {
        std::vector<uchar> buffer(capacity);
        ID3_MemoryWriter writer(buffer.data(), buffer.size());
        const std::size_t n = tag.Render(writer, ID3TT_ID3V2);
        if (n < capacity)
            return splitRendered(buffer.data(), n);
    }
    return {};
}

std::unique_ptr<ID3_Tag> parseTag(const QByteArray& bytes)
{
    auto tag = std::make_unique<ID3_Tag>();
    ID3_MemoryReader reader(reinterpret_cast<const uchar*>(bytes.constData()), std::size_t(bytes.size()));
    tag->Parse(reader);
    return tag;
}

} // namespace

std::unique_lock<std::mutex> lock()
{
    return std::unique_lock<std::mutex>(g_mutex);
}

std::unique_ptr<ID3_Tag> parse(const QList<Id3v2Frame>& frames)
{
    QList<Id3v2Frame> marked;
    marked.reserve(frames.size());
    for (const Id3v2Frame& f : frames) {
        if (f.isOpaque() || f.id.size() != 4 || hangsId3lib(f.id))
            continue;
        Id3v2Frame m = f;
        m.data = withByteOrderMarks(f);
        m.flags = 0;
        marked.append(m);
    }
    auto tag = parseTag(id3v2::renderTag(marked, 0));
    if (tag->NumFrames() >= std::size_t(marked.size()))
        return tag;
    // id3lib gives up on the rest of a tag at a frame it cannot parse (or
    // leaves out a frame it does not know): parse one frame at a time, so
    // that one damaged frame hides no other.
    auto combined = std::make_unique<ID3_Tag>();
    for (const Id3v2Frame& m : marked) {
        const auto one = parseTag(id3v2::renderTag({ m }, 0));
        std::unique_ptr<ID3_Tag::Iterator> it(one->CreateIterator());
        while (const ID3_Frame* f = it->GetNext())
            combined->AttachFrame(new ID3_Frame(*f));
    }
    return combined;
}

std::unique_ptr<ID3_Tag> parse(const Id3v2Frame& frame)
{
    return parse(QList<Id3v2Frame> { frame });
}

QString text(const ID3_Frame* frame, ID3_FieldID fieldId)
{
    if (!frame)
        return {};
    ID3_Field* field = frame->GetField(fieldId);
    if (!field)
        return {};
    const std::size_t size = field->Size();
    if (size == 0)
        return {};
    if (field->GetEncoding() == ID3TE_UTF16 || field->GetEncoding() == ID3TE_UTF16BE) {
        // id3lib keeps strings that had a byte-order mark in big-endian
        // order; every string we hand it has one. Size() counts bytes.
        const unicode_t* raw = field->GetRawUnicodeText();
        if (!raw)
            return {};
        const auto* b = reinterpret_cast<const unsigned char*>(raw);
        QString out;
        out.reserve(qsizetype(size / 2));
        for (std::size_t i = 0; i + 1 < size; i += 2) {
            const char16_t c = char16_t((b[i] << 8) | b[i + 1]);
            if (c == 0)
                break;
            out.append(QChar(c));
        }
        return out;
    }
    const char* raw = field->GetRawText();
    if (!raw)
        return {};
    return QString::fromLatin1(raw, qsizetype(strnlen(raw, size)));
}

void setEncodingFor(ID3_Frame* frame, const QStringList& texts)
{
    bool latin = true;
    for (const QString& t : texts)
        latin = latin && id3v2text::fitsLatin1(t);
    const ID3_TextEnc enc = latin ? ID3TE_ISO8859_1 : ID3TE_UTF16;
    if (ID3_Field* f = frame->GetField(ID3FN_TEXTENC))
        f->Set(enc);
    for (ID3_FieldID id : { ID3FN_TEXT, ID3FN_DESCRIPTION })
        if (ID3_Field* f = frame->GetField(id))
            f->SetEncoding(enc);
}

void setText(ID3_Frame* frame, ID3_FieldID fieldId, const QString& value)
{
    ID3_Field* field = frame->GetField(fieldId);
    if (!field)
        return;
    if (field->GetEncoding() == ID3TE_UTF16) {
        // id3lib takes UTF-16 in big-endian byte order.
        std::vector<unicode_t> buffer(std::size_t(value.size()) + 1, 0);
        auto* b = reinterpret_cast<unsigned char*>(buffer.data());
        for (qsizetype i = 0; i < value.size(); ++i) {
            b[2 * i] = (unsigned char)(value[i].unicode() >> 8);
            b[2 * i + 1] = (unsigned char)(value[i].unicode() & 0xFF);
        }
        field->Set(buffer.data());
    } else {
        field->Set(value.toLatin1().constData());
    }
}

Id3v2Frame render(const ID3_Frame& frame, std::size_t estimate)
{
    // A frame renders without a tag around it: no header and no padding to
    // write byte by byte.
    std::size_t capacity = estimate * 2 + 4096;
    for (int attempt = 0; attempt < 4; ++attempt, capacity *= 4) {
        std::vector<uchar> buffer(capacity);
        ID3_MemoryWriter writer(buffer.data(), buffer.size());
        frame.Render(writer);
        const std::size_t n = std::size_t(writer.getCur() - writer.getBeg());
        if (n < capacity && n >= 10) {
            Id3v2Frame out;
            out.id = QByteArray(reinterpret_cast<const char*>(buffer.data()), 4);
            out.flags = std::uint16_t((buffer[8] << 8) | buffer[9]);
            out.data = QByteArray(reinterpret_cast<const char*>(buffer.data()) + 10, qsizetype(n - 10));
            return out;
        }
    }
    return {};
}

namespace {

// 2.2 frames whose body is the same in 2.3, by their new names; the iTunes
// frames (TCP, TS2, TSA, TST, TSP, TSC) included.
struct V22Name {
    const char* v22;
    const char* v23;
};
constexpr V22Name kV22Names[] = {
    { "BUF", "RBUF" },
    { "CNT", "PCNT" },
    { "COM", "COMM" },
    { "CRA", "AENC" },
    { "ETC", "ETCO" },
    { "EQU", "EQUA" },
    { "GEO", "GEOB" },
    { "IPL", "IPLS" },
    { "MCI", "MCDI" },
    { "MLL", "MLLT" },
    { "POP", "POPM" },
    { "REV", "RVRB" },
    { "RVA", "RVAD" },
    { "SLT", "SYLT" },
    { "STC", "SYTC" },
    { "TAL", "TALB" },
    { "TBP", "TBPM" },
    { "TCM", "TCOM" },
    { "TCO", "TCON" },
    { "TCP", "TCMP" },
    { "TCR", "TCOP" },
    { "TDA", "TDAT" },
    { "TDY", "TDLY" },
    { "TEN", "TENC" },
    { "TFT", "TFLT" },
    { "TIM", "TIME" },
    { "TKE", "TKEY" },
    { "TLA", "TLAN" },
    { "TLE", "TLEN" },
    { "TMT", "TMED" },
    { "TOA", "TOPE" },
    { "TOF", "TOFN" },
    { "TOL", "TOLY" },
    { "TOR", "TORY" },
    { "TOT", "TOAL" },
    { "TP1", "TPE1" },
    { "TP2", "TPE2" },
    { "TP3", "TPE3" },
    { "TP4", "TPE4" },
    { "TPA", "TPOS" },
    { "TPB", "TPUB" },
    { "TRC", "TSRC" },
    { "TRD", "TRDA" },
    { "TRK", "TRCK" },
    { "TS2", "TSO2" },
    { "TSA", "TSOA" },
    { "TSC", "TSOC" },
    { "TSI", "TSIZ" },
    { "TSP", "TSOP" },
    { "TSS", "TSSE" },
    { "TST", "TSOT" },
    { "TT1", "TIT1" },
    { "TT2", "TIT2" },
    { "TT3", "TIT3" },
    { "TXT", "TEXT" },
    { "TXX", "TXXX" },
    { "TYE", "TYER" },
    { "UFI", "UFID" },
    { "ULT", "USLT" },
    { "WAF", "WOAF" },
    { "WAR", "WOAR" },
    { "WAS", "WOAS" },
    { "WCM", "WCOM" },
    { "WCP", "WCOP" },
    { "WPB", "WPUB" },
    { "WXX", "WXXX" },
};

const char* v23Name(const QByteArray& id)
{
    for (const V22Name& n : kV22Names)
        if (id == n.v22)
            return n.v23;
    return nullptr;
}

// PIC: encoding, a three-letter image format, picture type, description,
// data. APIC has a MIME type where the format was; the rest stays.
std::optional<Id3v2Frame> pictureFromV22(const QByteArray& d)
{
    if (d.size() < 5)
        return std::nullopt;
    const QByteArray format = d.mid(1, 3).toUpper();
    QByteArray mime;
    if (format == "JPG" || format == "JPE")
        mime = "image/jpeg";
    else if (format == "-->")
        mime = "-->"; // a link: the "data" is its address
    else if (id3v2::isFrameId(format.constData(), 3))
        mime = "image/" + format.toLower();
    else
        return std::nullopt;
    return Id3v2Frame { "APIC", 0, d.left(1) + mime + '\0' + d.mid(4) };
}

// id3lib's conversion of 2.2 frames we have no name for.
QList<Id3v2Frame> convertByIdlib(const QList<Id3v2Frame>& frames)
{
    QByteArray body;
    for (const Id3v2Frame& f : frames) {
        const auto n = std::uint32_t(f.data.size());
        body += f.id;
        body += char(n >> 16);
        body += char(n >> 8);
        body += char(n);
        body += f.data;
    }
    QByteArray tagBytes("ID3\x02\x00\x00", 6);
    unsigned char size[4];
    id3v2::putSyncsafe(size, std::uint32_t(body.size()));
    tagBytes.append(reinterpret_cast<const char*>(size), 4);
    tagBytes += body;
    ID3_Tag tag;
    ID3_MemoryReader reader(reinterpret_cast<const uchar*>(tagBytes.constData()), std::size_t(tagBytes.size()));
    tag.Parse(reader);
    return renderBytes(tag, std::size_t(tagBytes.size()));
}

} // namespace

const char* v23NameOfV22(const QByteArray& id)
{
    return v23Name(id);
}

std::optional<Id3v2Frame> pictureOfV22(const QByteArray& body)
{
    return pictureFromV22(body);
}

QList<Id3v2Frame> convertV22(const QList<Id3v2Frame>& frames, QStringList& problems)
{
    // Frames keep their order and their bodies; only a picture changes its
    // layout. What we have no name for goes through id3lib, one frame at a
    // time, and is reported when id3lib does not know it either.
    QList<Id3v2Frame> out;
    QStringList unknown;
    for (const Id3v2Frame& f : frames) {
        if (f.id.size() != 3)
            continue;
        if (const char* name = v23Name(f.id)) {
            out.append({ QByteArray(name), 0, f.data });
            continue;
        }
        if (f.id == "PIC") {
            if (const auto pic = pictureFromV22(f.data)) {
                out.append(*pic);
                continue;
            }
        } else if (!hangsId3lib(f.id)) {
            const QList<Id3v2Frame> converted = convertByIdlib({ f });
            if (!converted.isEmpty()) {
                out += converted;
                continue;
            }
        }
        unknown << QString::fromLatin1(f.id);
    }
    if (!unknown.isEmpty())
        problems << QStringLiteral("ID3v2.2 frame(s) of unknown kind were left out: %1")
                        .arg(unknown.join(QLatin1String(", ")));
    return out;
}

} // namespace zr::id3lib
