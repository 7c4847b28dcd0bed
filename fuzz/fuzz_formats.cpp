// The format languages: a filename format and a directory format parsed from
// any text, and names matched against them. Input: three texts separated by
// a NUL byte: a format, a directory format, a name (or path).
#include "FuzzSupport.h"

#include "formats/DirFormatParse.h"
#include "formats/FolderLevels.h"
#include "formats/FormatParse.h"
#include "formats/MatchName.h"

using namespace zr;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QList<QByteArray> parts = fuzz::bytesOf(data, size).split('\0');
    const QString format = QString::fromUtf8(parts.value(0));
    const QString dirFormat = QString::fromUtf8(parts.value(1));
    const QString name = QString::fromUtf8(parts.value(2));

    CFormatParse parse(format);
    const int ok = parse.Parse();
    if (ok) {
        const CParsedFormat& f = parse.result();
        ZR_FUZZ_CHECK(!f.tokenList.isEmpty());
        ZR_FUZZ_CHECK(f.separatorList.size() == f.tokenList.size() - 1);
        for (const QString& sep : f.separatorList)
            ZR_FUZZ_CHECK(!sep.isEmpty());
        QStringList values;
        MatchName(name, f, values);
        // Either one value per token or none at all.
        ZR_FUZZ_CHECK(values.isEmpty() || values.size() == f.tokenList.size());
        // The format matches a name built of its own parts.
        QString built = f.prefix;
        for (int i = 0; i < f.tokenList.size(); ++i)
            built += QStringLiteral("v%1").arg(i) + (i < f.separatorList.size() ? f.separatorList[i] : QString());
        built += f.suffix;
        QStringList own;
        MatchName(built, f, own);
        ZR_FUZZ_CHECK(own.size() == f.tokenList.size());
    } else {
        ZR_FUZZ_CHECK(!parse.messages().isEmpty());
    }

    CDirFormatParse dir(dirFormat);
    if (dir.Parse()) {
        const CParsedDirFormat& d = dir.result();
        ZR_FUZZ_CHECK(!d.root.isEmpty());
        // A normalised format parses again to the same thing.
        CDirFormatParse again(dir.normalized());
        ZR_FUZZ_CHECK(again.Parse() == 1);
        ZR_FUZZ_CHECK(again.normalized() == dir.normalized());
        const QStringList folders = SplitFolders(name, d.root);
        (void)folders;
        (void)PairLevels(d, name);
    }
    return 0;
}
