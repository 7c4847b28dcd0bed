// Writes the seed corpus of every registered target into OUTDIR/NAME/.
#include "seeds/Seeds.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <vector>

namespace zr::fuzz {

namespace {

struct Entry {
    const char* target;
    SeedMaker make;
};

// Registrars are static objects in other source files and run before main in no fixed order. A
// static inside the function is built on first use, so the list exists whichever registrar comes
// first.
std::vector<Entry>& registry()
{
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

// Keeps only the pointer, so target has to outlive the registry; a string literal does.
SeedRegistrar::SeedRegistrar(const char* target, SeedMaker make)
{
    registry().push_back({ target, make });
}

} // namespace zr::fuzz

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zr-fuzz-seeds OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (const auto& entry : zr::fuzz::registry()) {
        const QString dir = out + QLatin1Char('/') + QLatin1String(entry.target);
        if (!QDir().mkpath(dir)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
            return 1;
        }
        const QList<QByteArray> seeds = entry.make();
        // Equal seeds get the same name and end up as one file. Files of an earlier run are not
        // removed, so seeds that have since changed leave their old versions behind.
        for (const QByteArray& seed : seeds) {
            // Named by content, as libFuzzer names its corpus files.
            const QString name = QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex());
            QFile f(dir + QLatin1String("/seed-") + name);
            // A short write counts as a failure too.
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(seed) != seed.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
                return 1;
            }
        }
        std::printf("%s: %d seeds\n", entry.target, int(seeds.size()));
    }
    return 0;
}
