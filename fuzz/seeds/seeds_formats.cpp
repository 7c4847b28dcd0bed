/*
 * Registers seeds for the formats target, each a file name format, a folder format and a path.
 */
#include "seeds/Seeds.h"

namespace {

// Joins the three strings with NUL bytes, which cannot occur inside them as they are C strings.
QByteArray seed(const char* format, const char* dir, const char* name)
{
    return QByteArray(format) + '\0' + dir + '\0' + name;
}

QList<QByteArray> seeds()
{
    // Besides usual formats there are doubled separators, adjacent fields, an unclosed field and
    // an empty folder format.
    return {
        seed("<Artist> - <Title>", "<Current Folder>/<Artist>/<Album>/", "/music/Band/Album/Band - Song"),
        seed("<Track>. <Artist> - <Title>", "/music/<Artist>/<Year> - <Album>/",
            "/music/Band/2001 - Album/CD1/01. Band - Song - Live"),
        seed("[<Artist>]", "Music/<Artist>//<Genre>/", "[Band]"),
        seed("<Artist><Title>", "/<Ignore>\\<Comment>", "x"),
        seed("<Artist> : <Title", "C:\\Music\\<Artist>\\", "a : b"),
        seed("<Ignore> - <Ignore> - <Title>", "", "a - b - c"),
    };
}

const zr::fuzz::SeedRegistrar registrar("formats", seeds);

} // namespace
