/*
 * Completes a set of window services: each one handled here that the caller left empty gets its
 * real implementation, and those already given stay untouched. The dialog objects made on the way
 * belong to the returned RealServices, while the caller's struct holds plain pointers to them, so
 * the returned object must be kept as long as the struct is used.
 */
#include "WindowServices.h"

#include "ExportDialog.h"
#include "FolderChooser.h"
#include "PictureFileChooser.h"
#include "RenamePreviewDialog.h"
#include "WindowFrontEnd.h"

#include <QDesktopServices>
#include <QDialog>
#include <QProcess>

namespace zr::gui {

class RealServices {
public:
    std::unique_ptr<Prompter> prompter;
    std::unique_ptr<FolderChooser> folderChooser;
    std::unique_ptr<PictureFileChooser> pictureChooser;
    std::unique_ptr<RenamePreviewer> renamePreviewer;
    std::unique_ptr<SaveFileChooser> saveChooser;
};

namespace {

// The given stand-in, else a real one that `own` keeps.
template <class Real, class Interface> void fill(Interface*& given, std::unique_ptr<Interface>& own)
{
    // A given service stays the property of whoever passed it; `own` remains null and deletes
    // nothing.
    if (given)
        return;
    own = std::make_unique<Real>();
    given = own.get();
}

} // namespace

// The header only declares RealServices; shared_ptr allows that because the deleter is fixed here,
// where the type is complete.
std::shared_ptr<RealServices> completeServices(WindowServices& s)
{
    auto real = std::make_shared<RealServices>();
    fill<MessageBoxPrompter>(s.prompter, real->prompter);
    fill<Mp3FolderChooser>(s.folderChooser, real->folderChooser);
    fill<DialogPictureFileChooser>(s.pictureChooser, real->pictureChooser);
    fill<DialogRenamePreviewer>(s.renamePreviewer, real->renamePreviewer);
    fill<DialogSaveFileChooser>(s.saveChooser, real->saveChooser);
    if (!s.opener)
        s.opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    if (!s.starter)
        s.starter = [](const ProcessCall& call) { return QProcess::startDetached(call.program, call.arguments); };
    if (!s.runDialog)
        s.runDialog = [](QDialog& dialog) { return dialog.exec(); };
    return real;
}

} // namespace zr::gui
