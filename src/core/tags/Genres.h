#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace zr {

// The ID3v1 genre list: 148 names, indices 0 to 147, written exactly as the
// program shows and matches them.
inline constexpr int kGenreCount = 148;
inline constexpr int kGenreOther = 12;
// The genre byte of an ID3v1 block that names no genre; shown as "Other".
inline constexpr int kGenreNone = 255;
extern const std::array<const char*, kGenreCount> kGenreNames;

// The index of the first genre equal to the name (exact, case-sensitive);
// -1 for an empty or unknown name.
int GenreIndex(const QString& name);

// The genre's name for 0 to 147, "Other" for any other index.
const QString& GenreName(int index);

// The genre a stored ID3v2 genre value means, as other players show it:
// "(17)", "17" and "(17)Rock" are Rock, "(RX)" Remix, "(CR)" Cover; several
// codes, or codes followed by another name, give every name once, joined
// with "/"; "((" at the start of a name stands for "(". Codes outside the
// list stay as they are.
QString GenreDisplayName(const QString& stored);

// The names as a sorted genre box lists them (letter case, hyphens and
// apostrophes ignored), and the position such a box selects when filled.
const QStringList& GenreBoxEntries();
inline constexpr int kGenreBoxDefaultPosition = 93;

} // namespace zr
