// picture: Write Tags on the picture page, or its "Remove Picture".
#include "BatchCli.h"

#include "commands/RemoveTags.h"
#include "commands/WriteTags.h"
#include "platform/FileSystem.h"
#include "tags/Pictures.h"

#include "platform/File.h"

#include <QFile>
#include <QFileInfo>

namespace zr::cli {

namespace {

constexpr int kDefaultPictureType = kPictureTypeFrontCover;

// Accepts whole numbers from 0 up to, but not including, kPictureTypeCount. On failure the output
// is left untouched, so the caller's default is not damaged by bad input.
bool parseType(const QString& text, int& type)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0 || n >= kPictureTypeCount)
        return false;
    type = n;
    return true;
}

// --save OUT: the picture of the type (default the front cover) of one
// file, written to OUT as the picture page's "Save Picture" writes it.
int savePicture(const Invocation& inv, Console& console, const QString& prefix, int type)
{
    // Options that only make sense for writing or removing are refused here, because runPicture
    // branches to this function before it checks them itself.
    if (inv.has(QStringLiteral("file")) || inv.has(QStringLiteral("description")) || inv.has(QStringLiteral("remove"))
        || inv.positional.size() != 1) {
        console.err(prefix
            + QStringLiteral("--save OUT takes one FILE, [--type N] and no --file, --description "
                             "or --remove"));
        return ExitUsage;
    }
    const QString& path = inv.positional.first();
    const QString out = inv.value(QStringLiteral("save"));
    std::optional<StoredPicture> picture;
    try {
        // Reading has two ways to come up empty: an exception when the file cannot be read, and no
        // value when it has no picture of this type. They get different messages but the same exit
        // code.
        picture = readPicture(path, type);
    } catch (const FileException& e) {
        console.err(prefix + shownPath(path) + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
        return ExitFailed;
    }
    if (!picture) {
        console.err(prefix + shownPath(path)
            + QStringLiteral(": no picture of type %1 (%2)").arg(type).arg(pictureTypeText(type)));
        return ExitFailed;
    }
    // Success is signalled by an empty error text. The output file is written only after the
    // picture has been found, so a missing picture leaves OUT alone.
    const QString error = savePictureFile(out, picture->data);
    if (!error.isEmpty()) {
        console.err(prefix + shownPath(out) + QStringLiteral(": ") + error);
        return ExitFailed;
    }
    return ExitOk;
}

// Offers three modes with one type option: save, remove and attach. The order of the branches
// matters, since each mode is checked against the options it does not allow before any tag is
// changed.
int runPicture(const Invocation& inv, Console& console)
{
    const QString prefix = QStringLiteral("zurerudiz-cli picture: ");
    const bool remove = inv.has(QStringLiteral("remove"));
    const bool hasFile = inv.has(QStringLiteral("file"));
    int type = kDefaultPictureType;
    // The type is checked ahead of the branches because all three modes use it. The default
    // remains when the option is absent.
    if (inv.has(QStringLiteral("type")) && !parseType(inv.value(QStringLiteral("type")), type)) {
        console.err(prefix + QStringLiteral("--type takes a picture type from 0 to 20 (3: front cover)"));
        return ExitUsage;
    }
    if (inv.has(QStringLiteral("save")))
        return savePicture(inv, console, prefix, type);
    if (remove) {
        // Removal insists on an explicit --type although a default exists, so a bare --remove does
        // not take away the front covers.
        if (hasFile || inv.has(QStringLiteral("description")) || !inv.has(QStringLiteral("type"))) {
            console.err(prefix + QStringLiteral("--remove takes --type N and no --file or --description"));
            return ExitUsage;
        }
        return runBatchOverPaths(inv, console, [&](BatchContext& c) {
            // RemovePictureOfType receives the workspace, the type and the time flag but no list
            // of rows, so the rows of the ID3v2.x list are selected first, for each batch call.
            c.workspace.list(ListKind::V2).SelectAllItems();
            return RemovePictureOfType(c.workspace, type, c.settings.prefs.preserveTime);
        });
    }
    if (!hasFile) {
        console.err(prefix + QStringLiteral("give --file IMG (or --remove --type N)"));
        return ExitUsage;
    }
    WriteTagsRequest request;
    request.part = TagPart::Picture;
    request.picture.path = inv.value(QStringLiteral("file"));
    const bool isDir = isDirectory(request.picture.path);
    // A directory exists too, so it is tested separately to get its own message. Both cases end
    // before any music file is loaded.
    if (isDir || !exists(request.picture.path)) {
        console.err(prefix + shownPath(request.picture.path)
            + (isDir ? QStringLiteral(": Is a directory") : QStringLiteral(": No such file or directory")));
        return ExitUsage;
    }
    // An empty file writes nothing. Anything else must be a whole picture;
    // its MIME type comes from its content, not from its name.
    if (QFileInfo(QFile::decodeName(nativePath(request.picture.path))).size() != 0) {
        // The picture is loaded and checked once, ahead of the batch, and all files then receive
        // the same bytes. An image that is refused here leaves every tag unchanged.
        const PictureLoadResult picture = loadPictureFile(request.picture.path);
        if (!picture.ok()) {
            console.err(prefix + shownPath(request.picture.path) + QStringLiteral(": ") + picture.error);
            return ExitUsage;
        }
        // Data, format and size are set together from one load result, which keeps them
        // consistent. For an empty image they keep their initial values, and the request goes on
        // with just path, type and description.
        request.picture.data = picture.data;
        request.picture.format = picture.mimeType;
        request.picture.size = picture.data.size();
    }
    request.picture.type = type;
    request.picture.description = inv.value(QStringLiteral("description"));
    // From here on the path is the same as for the lyrics command: a prepared request for one part
    // of the ID3v2.x tag.
    return runV2PageWrite(inv, console, request);
}

const Registrar registrar({
    QStringLiteral("picture"),
    38,
    QStringLiteral("--file IMG [--type N] [--description D] PATH... | --remove --type N PATH... | "
                   "--save OUT [--type N] FILE"),
    QStringLiteral("attaches the picture IMG to the ID3v2.x tag of every file, replacing the pictures of its type "
                   "(an empty IMG writes nothing); --remove: removes the first picture of that type from every file; "
                   "--save: writes the picture of that type (default the front cover) of FILE to OUT"),
    {
        { QStringLiteral("file"), true, QStringLiteral("IMG"),
            QStringLiteral("the picture file (JPEG, PNG, GIF, BMP, WebP, TIFF or icon; up to 16 MiB)"), true },
        { QStringLiteral("type"), true, QStringLiteral("N"),
            QStringLiteral("the ID3v2 picture type, 0 to 20 (default 3, front cover)") },
        { QStringLiteral("description"), true, QStringLiteral("D"), QStringLiteral("the picture's description") },
        { QStringLiteral("remove"), false, {}, QStringLiteral("remove the first picture of --type instead") },
        { QStringLiteral("save"), true, QStringLiteral("OUT"),
            QStringLiteral("write the picture of --type of one FILE to OUT instead"), true },
    },
    &runPicture,
    true,
});

} // namespace

} // namespace zr::cli
