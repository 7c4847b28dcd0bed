// The settings file: any bytes read as an INI file, then every setting
// loaded from it; saving what was loaded and loading again changes nothing.
#include "FuzzSupport.h"

#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/StoredFormatValidators.h"

using namespace zr;
using namespace zr::settings;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    IniFile ini = IniFile::fromBytes(bytes);
    // A file that is only read is written back byte for byte.
    ZR_FUZZ_CHECK(ini.toBytes() == bytes);

    const Settings loaded = LoadAllSettings(ini, storedFormatValidators());
    SaveAllSettings(ini, loaded);
    // A value holding a NUL or a carriage return that does not end its line
    // cannot be written back into one line (the writer refuses it), so a
    // list holding one may come back shorter: nothing more to compare.
    if (bytes.contains('\0') || QByteArray(bytes).replace("\r\n", "\n").contains('\r'))
        return 0;
    Settings reloaded = LoadAllSettings(IniFile::fromBytes(ini.toBytes()), storedFormatValidators());
    // The active format is saved as the stored entry it matches regardless of
    // letter case (the combo box's selection): that may change its case.
    for (auto [was, is] : { std::pair { &loaded.formats.file, &reloaded.formats.file },
             std::pair { &loaded.formats.dir, &reloaded.formats.dir } }) {
        ZR_FUZZ_CHECK(was->current.compare(is->current, Qt::CaseInsensitive) == 0);
        is->current = was->current;
    }
    ZR_FUZZ_CHECK(reloaded == loaded);

    // From the second save on, saving what was loaded changes nothing.
    const Settings second = LoadAllSettings(IniFile::fromBytes(ini.toBytes()), storedFormatValidators());
    const QByteArray saved = ini.toBytes();
    SaveAllSettings(ini, second);
    ZR_FUZZ_CHECK(ini.toBytes() == saved);
    return 0;
}
