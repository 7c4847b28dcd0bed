// Writes a small folder of tagged MP3 files to look at in the window
// (tools/screenshot.sh uses it).
//
//   make_demo_folder FOLDER
#include "GuiFixtures.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_folder FOLDER\n");
        return 2;
    }
    const QStringList written = zr::test::writeDemoFolder(QString::fromLocal8Bit(argv[1]), 400);
    std::printf("%lld files written\n", static_cast<long long>(written.size()));
    return 0;
}
