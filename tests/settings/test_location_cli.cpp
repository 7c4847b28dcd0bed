/*
 * Checks which settings file is chosen and what the command line prints from it. The first test
 * calls resolveSettingsPath directly with made-up places; the others start the real program and
 * control the choice through arguments, environment and working folder. The temporary folders hold
 * the files, so the tests can also check that none is created or changed where it should not be.
 * The last test runs a copy of the program, since its own folder is one of the places searched.
 */
#include "settings/SettingsLocation.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zr::settings;
using zr::test::CliCall;
using zr::test::CliRun;
using zr::test::TempDir;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Without an env argument the program inherits the environment of the test run, including a
// settings variable set there. Such a call should name its file with --settings, which wins over
// it.
CliRun runCli(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
    const QString& workDir = {})
{
    CliCall call;
    call.env = env;
    call.workingDirectory = workDir;
    return zr::test::runCli(args, call);
}

} // namespace

TEST(SettingsLocation, ExplicitFileThenEnvironmentThenProgramFolderThenConfigHome)
{
    TempDir dir;
    const QString program = dir.file(s("bin"));
    const QString withFile = dir.file(s("withfile"));
    ASSERT_TRUE(QDir().mkpath(program) && QDir().mkpath(withFile));
    // An empty file will do: its presence decides the choice, not its content.
    dir.write(s("withfile/qdl.ini"), "");
    // A folder nobody may write to: a file stands where the folder should be.
    const QString notAFolder = dir.write(s("plainfile"), "");

    // The places stand in order of rank: explicit file, environment, program folder, config home,
    // home. The first rows drop one place after another to show which comes next. A relative
    // config home is passed over in favour of .config in the home folder, and a slash at its end
    // is not doubled.
    struct Case {
        SettingsPlaces places;
        QString expected;
    } cases[] = {
        { { s("/a/x.ini"), s("/b/y.ini"), program, s("/cfg"), s("/home/u") }, s("/a/x.ini") },
        { { {}, s("/b/y.ini"), program, s("/cfg"), s("/home/u") }, s("/b/y.ini") },
        // A writable program folder without a qdl.ini is not used.
        { { {}, {}, program, s("/cfg"), s("/home/u") }, s("/cfg/orvane-zurerudiz/qdl.ini") },
        { { {}, {}, withFile, s("/cfg"), s("/home/u") }, withFile + s("/qdl.ini") },
        { { {}, {}, notAFolder, s("/cfg"), s("/home/u") }, s("/cfg/orvane-zurerudiz/qdl.ini") },
        { { {}, {}, notAFolder, {}, s("/home/u") }, s("/home/u/.config/orvane-zurerudiz/qdl.ini") },
        { { {}, {}, notAFolder, s("relative/cfg"), s("/home/u") }, s("/home/u/.config/orvane-zurerudiz/qdl.ini") },
        { { {}, {}, {}, s("/cfg/"), s("/home/u") }, s("/cfg/orvane-zurerudiz/qdl.ini") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveSettingsPath(c.places), c.expected) << c.expected.toStdString();

    SettingsPlaces relative;
    // A relative path is resolved against the current folder and tidied, so "sub/.." drops out of
    // the result.
    relative.explicitFile = s("sub/../my.ini");
    EXPECT_EQ(resolveSettingsPath(relative), QDir::current().absoluteFilePath(s("my.ini")));
}

TEST(SettingsCli, PrintsTheFileAndEveryValueInEffectInTableOrder)
{
    TempDir dir;
    // Several values differ in print from what is stored. The empty FF1 is dropped, so the count
    // falls from 3 to 2 and FF2 is printed as FF1. The colour 00FF is printed as ff. arCopyTag has
    // one digit instead of seven and falls back to 1111111. The empty EnqueueCommand stays empty.
    const QByteArray original = "; mine\n"
                                "[OpenDlg]\n"
                                "InitialPath = /music\n"
                                "InitialPicPath=/pics/\n"
                                "[CustomFormat]\n"
                                "FFlistcount=3\n"
                                "FF0=<Title>\n"
                                "FF1=\n"
                                "FF2=<Artist> - <Album>\n"
                                "DFlistcount=0\n"
                                "[Preferences]\n"
                                "crv1FClr=00FF\n"
                                "arCopyTag=1\n"
                                "ID3v2Export=3,1,\n"
                                "ID3v2nExport=2\n"
                                "EnqueueCommand=\n"
                                "[ID3v1ColWidth]\n"
                                "ColWidth=80,120\n";
    const QString path = dir.write(s("qdl.ini"), original);
    const CliRun run = runCli({ s("--settings"), path, s("settings") });
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Holds the complete output, including defaults for keys the file lacks. A setting that is
    // added, moved or given another default needs the same change here.
    const QString expected = s("file: ") + path
        + s("\n"
            "Version 1.2/flags=-1\nVersion 1.2/showCmd=-1\nVersion 1.2/x1=-1\nVersion 1.2/y1=-1\nVersion 1.2/x2=-1\n"
            "Version 1.2/y2=-1\n"
            "OpenDlg/InitialPath=/music\nOpenDlg/Recursesubdir=0\nOpenDlg/nFilterIndex=1\nOpenDlg/InitialPicPath=/pics/"
            "\n"
            "CurrentTab/nTab=0\n"
            "CustomFormat/CFChk=0\nCustomFormat/FilenameFormat=<Artist> - <Title>\nCustomFormat/FFlistcount=2\n"
            "CustomFormat/FF0=<Title>\nCustomFormat/FF1=<Artist> - <Album>\n"
            "CustomFormat/bUseLZero=0\nCustomFormat/leadzero1=0\nCustomFormat/leadzero2=0\nCustomFormat/bappendbit=0\n"
            "CustomFormat/bappendmode=0\nCustomFormat/DFChk=0\nCustomFormat/DirFormat=<Current "
            "Folder>/<Artist>/<Album>/\n"
            "CustomFormat/DFlistcount=0\n"
            "TagBoxes/Title1=1\nTagBoxes/Artist1=1\nTagBoxes/Album1=1\nTagBoxes/Year1=1\nTagBoxes/Comment1=1\n"
            "TagBoxes/Genre1=1\nTagBoxes/Track1=1\nTagBoxes/Title2=1\nTagBoxes/Artist2=1\nTagBoxes/Album2=1\n"
            "TagBoxes/Year2=1\nTagBoxes/Comment2=1\nTagBoxes/Genre2=1\nTagBoxes/Track2=1\n"
            "Preferences/ID3v1Export=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,\n"
            "Preferences/ID3v1nExport=22\nPreferences/bpromptID3v1=1\n"
            "Preferences/ID3v2Export=3,1,\nPreferences/ID3v2nExport=2\nPreferences/bpromptID3v2=1\n"
            "Preferences/bTime=0\nPreferences/bAutoLoad=0\n"
            "Preferences/casesymbols=()[]{}0123456789.~`!@#$%^&*-_+=|\\:;\"<>,?/\n"
            "Preferences/prefixwords=Mc,O',N',3D\nPreferences/upperwords=DJ,MC,ABBA,MLTR,TLC,LL,II,UB40\n"
            "Preferences/lowerwords=and,aka,vs,feat\n"
            "Preferences/crv1FClr=ff\nPreferences/crv1FTxtClr=0\nPreferences/crv1NoTagClr=e8e8e8\n"
            "Preferences/crv1NoTagTxtClr=5063af\nPreferences/crv2NoTagTxtClr=5063af\nPreferences/crv2NoTagClr=e8e8e8\n"
            "Preferences/crv2FTxtClr=0\nPreferences/crv2FClr=fff5e7\n"
            "Preferences/bpromptcopy=1\nPreferences/arCopyTag=1111111\n"
            "Preferences/codepage=windows-1252\nPreferences/EnqueueCommand=\nPreferences/LookupHost=www.allmusic.com\n"
            "Preferences/UpdateDomain=www.orvane.com\nPreferences/HomePage=https://www.orvane.com/zurerudiz/\n"
            "Preferences/ID3v2Version=0\nPreferences/bPreviewRename=1\nPreferences/UndoLimitMB=512\nPreferences/"
            "ExportFormat=0\n"
            "ID3v1ColOrder/ColOrder=\nID3v1ColWidth/ColWidth=80,120\nID3v2ColOrder/ColOrder=\nID3v2ColWidth/ColWidth=\n"
            "RenamePreview/Width=-1\nRenamePreview/Height=-1\n");
    EXPECT_EQ(run.out, expected);
    // The command line reads the file and never writes it.
    EXPECT_EQ(zr::test::readAll(path), original);
    // Shows that no temporary or other extra file was left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { s("qdl.ini") });
}

TEST(SettingsCli, EnvironmentChoosesTheFileAndAMissingFileIsNotCreated)
{
    TempDir dir;
    // Not even the folder exists. The path must still be printed, with the defaults in effect, and
    // neither may be created.
    const QString path = dir.file(s("nowhere/qdl.ini"));
    // Starts from the full environment and adds one variable, so the program still finds what else
    // it needs to run.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(s("ZURERUDIZ_SETTINGS"), path);
    const CliRun run = runCli({ s("settings") }, env);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(s("file: ") + path + s("\nVersion 1.2/flags=-1\n"))) << run.out.toStdString();
    EXPECT_FALSE(QFile::exists(path));

    // --settings wins over the environment, relative to the working folder.
    dir.write(s("local.ini"), "[CurrentTab]\nnTab=1\n");
    // env still names the other file, whose nTab would be the default 0, so nTab=1 can only come
    // from local.ini. Here the option comes after the command; the test above puts it before.
    const CliRun local = runCli({ s("settings"), s("--settings"), s("local.ini") }, env, dir.path());
    EXPECT_TRUE(local.out.startsWith(s("file: ") + dir.file(s("local.ini")) + s("\n")));
    EXPECT_TRUE(local.out.contains(s("\nCurrentTab/nTab=1\n")));
}

TEST(SettingsLocation, APortableFileBesideACopiedProgramIsUsedAndNoneIsEverCreatedThere)
{
    TempDir dir;
    const QString bin = dir.file(s("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString program = bin + s("/zurerudiz-cli");
    // The program looks beside its own executable, so it is copied into a folder whose content the
    // test controls.
    ASSERT_TRUE(QFile::copy(zr::test::cliPath(), program));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Must be removed, because it ranks above the program folder and would hide what is tested
    // here.
    env.remove(s("ZURERUDIZ_SETTINGS"));
    // Points into the temporary folder, so the change made with --set below cannot reach the
    // settings of the user who runs the tests.
    env.insert(s("XDG_CONFIG_HOME"), dir.file(s("config")));

    // Returns the first line of the output: the file line for a plain listing, or the value itself
    // for --get.
    auto fileOf = [&](const QStringList& args) {
        CliCall call;
        call.env = env;
        return zr::test::runProgram(program, args, call).out.section(QLatin1Char('\n'), 0, 0);
    };
    // The folder may be written, but holds no qdl.ini: the XDG place, and
    // nothing appears beside the program, not even after a change.
    const QString xdg = dir.file(s("config/orvane-zurerudiz/qdl.ini"));
    EXPECT_EQ(fileOf({ s("settings") }), s("file: ") + xdg);
    fileOf({ s("settings"), s("--set"), s("CurrentTab/nTab=1") });
    EXPECT_EQ(QDir(bin).entryList(QDir::Files | QDir::Hidden), QStringList { s("zurerudiz-cli") });

    // A qdl.ini put there makes the copy portable.
    dir.write(s("bin/qdl.ini"), "[CurrentTab]\nnTab=2\n");
    // The environment is the same as before, so the new file alone moves the choice from the
    // config home to the program folder.
    EXPECT_EQ(fileOf({ s("settings") }), s("file: ") + bin + s("/qdl.ini"));
    // The value 2 differs from the default 0 and from the 1 set earlier, so it can only have been
    // read from the file beside the program.
    EXPECT_EQ(fileOf({ s("settings"), s("--get"), s("CurrentTab/nTab") }), s("2"));
}
