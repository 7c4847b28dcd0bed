#pragma once

#include "tags/TagFields.h"

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace zr {

// The tokens of the format languages. The code is what every user switches
// on; the numbers are part of the language and never change.
enum class TokenCode : int {
    Ignore = 0,
    Artist = 1,
    Title = 2,
    Album = 3,
    Year = 4,
    Comment = 5,
    Track = 6,
    Genre = 7,
};

struct TokenInfo {
    const char16_t* text; // "<Artist>", compared exactly and case-sensitively
    TokenCode code;
    std::optional<TagField> field; // the tag field the token stands for
    char shorthand;                // the editors' "*N" shorthand: '0' to '7'
    bool inFilenameEditor;         // the filename format editor offers it
    bool inDirectoryEditor;        // the directory format editor offers it
};

// The one token table. Every reader of tokens (parsers, tagging, name
// building, the format editors, the main window's field locking) uses it.
inline constexpr std::array<TokenInfo, 8> kTokenTable = { {
    { u"<Ignore>", TokenCode::Ignore, std::nullopt, '0', true, true },
    { u"<Artist>", TokenCode::Artist, TagField::Artist, '1', true, true },
    { u"<Title>", TokenCode::Title, TagField::Title, '2', true, false },
    { u"<Album>", TokenCode::Album, TagField::Album, '3', true, true },
    { u"<Year>", TokenCode::Year, TagField::Year, '4', true, true },
    { u"<Comment>", TokenCode::Comment, TagField::Comment, '5', true, true },
    { u"<Track>", TokenCode::Track, TagField::Track, '6', true, false },
    { u"<Genre>", TokenCode::Genre, TagField::Genre, '7', false, true },
} };

// The table entry of a token text; nullptr when the text is not a token.
const TokenInfo* findToken(QStringView text);

// The entry of a code (always found: the table holds every code).
const TokenInfo& tokenInfo(TokenCode code);

inline QString tokenText(TokenCode code)
{
    return QString::fromUtf16(tokenInfo(code).text);
}

// The placeholder root of directory formats and the editors' "*8" for it.
inline constexpr char16_t kCurrentFolderText[] = u"<Current Folder>/";
inline constexpr char kCurrentFolderShorthand = '8';

// The level divider of directory formats and paths. A backslash in a
// directory format (formats written on Windows) reads as a divider too.
inline constexpr char16_t kDirSeparator = u'/';
inline constexpr char16_t kAlternateDirSeparator = u'\\';

// The nine characters no file or folder name may hold, in the order the
// messages list them. Kept on every platform so names stay portable.
inline constexpr char16_t kForbiddenNameChars[] = u"\\/:*?<>|\"";

// The characters the text before a directory format's first token must not
// hold: the nine without the level dividers.
inline constexpr char16_t kForbiddenRootChars[] = u":*?<>|\"";

} // namespace zr
