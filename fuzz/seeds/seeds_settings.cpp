/*
 * Makes settings files as seeds: the defaults, a changed set with CRLF line ends, and hand-written
 * ones with odd syntax or values.
 */
#include "seeds/Seeds.h"

#include "settings/IniFile.h"
#include "settings/Settings.h"

namespace {

using namespace zr;
using namespace zr::settings;

QList<QByteArray> seeds()
{
    QList<QByteArray> out;
    IniFile defaults;
    SaveAllSettings(defaults, Settings());
    out << defaults.toBytes();

    Settings changed;
    changed.currentTab = 2;
    changed.placement.x1 = -1;
    changed.prefs.caseWords.caseSymbols = QStringLiteral("  ( ) [ ] \"quoted\"  ");
    changed.prefs.codePage = QStringLiteral("Shift_JIS");
    changed.formats.file.current = QStringLiteral("<Track> - <Title>");
    changed.formats.file.stored = { QStringLiteral("<Artist> - <Title>"), QStringLiteral("<Track>. <Title>") };
    changed.id3v1Columns.order = QStringLiteral("3,2,1,0,");
    IniFile edited;
    SaveAllSettings(edited, changed);
    // A copy is needed because replace works in place.
    QByteArray crlf = edited.toBytes();
    out << crlf.replace("\n", "\r\n");
    // Starts with a UTF-8 byte order mark, and the count says 3 although one format follows.
    out << QByteArray("\xEF\xBB\xBF[CustomFormat]\nFileFormatCount=3\nFileFormat0=<Title>\n");
    out << QByteArray(
        "; comment\n[preferences]\r\nCODEPAGE = \"windows-1252\" \n[Preferences]\ncodepage=x\n\xE4\xF6=\xFC\n");
    // The flags value is too large for 64 bits, and -2147483649 is one below the smallest 32-bit
    // integer.
    out << QByteArray("[Version 1.2]\nflags=99999999999999999999\nshowCmd=-2147483649\n[OpenDlg]\nnFilter=  -7abc\n");
    return out;
}

const zr::fuzz::SeedRegistrar registrar("settings", seeds);

} // namespace
