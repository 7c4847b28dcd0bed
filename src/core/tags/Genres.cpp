/*
 * Translates between genre numbers, genre names and the genre strings stored in tags. The name
 * array is the source for lookup tables built once, on first use, and unchanged afterwards: a list
 * by number, a hash by name and a sorted list for a genre box. GenreIndex and GenreName look up in
 * opposite directions, and GenreDisplayName resolves the codes inside a stored string through
 * codeName, which ends in GenreName. Lookups by name are exact, so respelling an entry changes
 * what matches.
 */
#include "tags/Genres.h"

#include <QHash>
#include <algorithm>

namespace zr {

// A name's position is its genre number, so entries must not be moved or inserted in between:
// "Rock" being entry 17 is what makes "(17)" read as Rock.
const std::array<const char*, kGenreCount> kGenreNames = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "Alt. Rock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychedelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    "Folk",
    "Folk/Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhythmic Soul",
    "Freestyle",
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "A Cappella",
    "Euro-House",
    "Dance Hall",
    "Goa",
    "Drum & Bass",
    "Club-House",
    "Hardcore",
    "Terror",
    "Indie",
    "BritPop",
    "Negerpunk",
    "Polsk Punk",
    "Beat",
    "Christian Gangsta Rap",
    "Heavy Metal",
    "Black Metal",
    "Crossover",
    "Contemporary Christian",
    "Christian Rock",
    "Merengue",
    "Salsa",
    "Thrash Metal",
    "Anime",
    "JPop",
    "Synthpop",
};

namespace {

struct GenreTables {
    QList<QString> names;
    QHash<QString, int> index;
    QStringList boxEntries;

    GenreTables()
    {
        for (int i = 0; i < kGenreCount; ++i) {
            names.append(QString::fromLatin1(kGenreNames[i]));
            // The first number wins if a name occurs twice, because a later insert would replace
            // it.
            if (!index.contains(names.last()))
                index.insert(names.last(), i);
        }
        boxEntries = names;
        // Sort key only; the entries keep their spelling. "Euro-House" compares as "eurohouse" and
        // so follows "Eurodance", whereas a plain comparison would put the hyphen first.
        auto key = [](const QString& s) {
            QString k = s.toLower();
            k.remove(QLatin1Char('-'));
            k.remove(QLatin1Char('\''));
            return k;
        };
        // Stable, so names with equal keys stay in number order. kGenreBoxDefaultPosition counts
        // into this order: a change to the names or the key can shift the entry it selects.
        std::stable_sort(
            boxEntries.begin(), boxEntries.end(), [&](const QString& a, const QString& b) { return key(a) < key(b); });
    }
};

// The function-local static is built by the first caller, and C++ makes that initialization
// thread-safe. It lives until the program exits, so the references handed out below stay valid.
const GenreTables& tables()
{
    static const GenreTables t;
    return t;
}

} // namespace

int GenreIndex(const QString& name)
{
    if (name.isEmpty())
        return -1;
    return tables().index.value(name, -1);
}

const QString& GenreName(int index)
{
    const GenreTables& t = tables();
    // Checked before indexing, so -1 from GenreIndex or a genre byte of 255 gives "Other".
    if (index < 0 || index >= kGenreCount)
        return t.names[kGenreOther];
    return t.names[index];
}

namespace {

// The name of one genre code ("17", "RX", "CR"); empty when it is none.
QString codeName(const QString& code)
{
    if (code == QLatin1String("RX"))
        return QStringLiteral("Remix");
    if (code == QLatin1String("CR"))
        return QStringLiteral("Cover");
    bool ok = false;
    const int n = code.toInt(&ok);
    // toInt also accepts a sign or leading blanks, hence the digit test: "+17" is not a code. The
    // range test keeps GenreName from turning an unknown number such as 200 into "Other".
    if (!ok || code.isEmpty() || !code.front().isDigit() || n < 0 || n >= kGenreCount)
        return {};
    return GenreName(n);
}

} // namespace

QString GenreDisplayName(const QString& stored)
{
    if (stored.isEmpty())
        return stored;
    // Handles a bare code such as "17" or "RX"; text with parentheses fails here and goes on to
    // the loop.
    const QString whole = codeName(stored);
    if (!whole.isEmpty())
        return whole;
    QStringList names;
    qsizetype pos = 0;
    // Takes leading codes one by one. "(17)(RX)Live" yields Rock, then Remix, and stops at "L"
    // with pos 8; the result is "Rock/Remix/Live". In "(17)Rock" the rest repeats a name already
    // found and is dropped.
    while (pos < stored.size() && stored[pos] == QLatin1Char('(')) {
        const qsizetype close = stored.indexOf(QLatin1Char(')'), pos + 1);
        if (close < 0)
            break;
        const QString name = codeName(stored.mid(pos + 1, close - pos - 1));
        if (name.isEmpty())
            break; // "((" escapes, or a code of no known genre: the rest is a name
        if (!names.contains(name))
            names << name;
        pos = close + 1;
    }
    // pos still points at the parenthesis that ended the loop, so an unknown "(200)" is kept
    // whole, and "((Live)" loses one parenthesis to become "(Live)".
    QString rest = stored.mid(pos);
    if (rest.startsWith(QLatin1String("((")))
        rest.remove(0, 1);
    if (names.isEmpty())
        return rest;
    if (!rest.isEmpty() && !names.contains(rest))
        names << rest;
    return names.join(QLatin1Char('/'));
}

const QStringList& GenreBoxEntries()
{
    return tables().boxEntries;
}

} // namespace zr
