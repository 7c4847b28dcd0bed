/*
 * Shows the attached picture of one type for the selected MP3 files and lets the user load, paste,
 * drop, open, save or remove it. Bytes arrive by two ways: ShowPicture reads them from the files,
 * while the load methods check new bytes and pass them to hold. Both ways end in showHeld, which
 * brings the view, the details line and the buttons in step with the members. m_loaded tells the
 * two apart, and decides whether a change of type rereads the files. Tags change through runBatch,
 * so without it or a workspace the write and remove commands leave them as they are.
 */
#include "PicturePage.h"

#include "PictureFileChooser.h"
#include "PictureView.h"
#include "TagEditorFields.h"
#include "WindowFrontEnd.h"
#include "commands/RemoveTags.h"
#include "platform/FileException.h"
#include "tags/ErrorStatus.h"
#include "tags/Pictures.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>

namespace zr::gui {

namespace {

// Picture formats a drop or the clipboard may carry as bytes, best first.
constexpr const char* kClipboardFormats[] = { "image/png", "image/jpeg", "image/gif", "image/bmp", "image/webp" };

// The C locale keeps the number the same whatever language the desktop uses.
QString bytesText(qint64 bytes)
{
    return QLocale::c().toString(bytes) + QStringLiteral(" bytes");
}

} // namespace

PicturePage::PicturePage(const Services& services, const QString& pictureFolder, QWidget* parent)
    : QWidget(parent)
    , m_s(services)
    , m_folder(pictureFolder)
    , m_view(new PictureView(this))
    , m_typeBox(new QComboBox(this))
    , m_description(new QLineEdit(this))
    , m_info(new QLabel(this))
    , m_open(new QPushButton(QStringLiteral("Open Picture"), this))
    , m_load(new QPushButton(QStringLiteral("Load Picture"), this))
    , m_remove(new QPushButton(QStringLiteral("Remove Picture"), this))
    , m_save(new QPushButton(QStringLiteral("Save Picture As..."), this))
{
    setAcceptDrops(true);
    m_view->setObjectName(QStringLiteral("pictureView"));
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setToolTip(QStringLiteral("Drop an image file here, or paste one with Ctrl+V"));
    connect(m_view, &QWidget::customContextMenuRequested, this, &PicturePage::showMenu);

    // The types sorted by their texts, each with its code.
    for (const PictureTypeDef& t : pictureTypes())
        m_typeBox->addItem(QString::fromLatin1(t.text), t.code);
    // Sorting moves each code along with its text, so a row number says nothing about the type and
    // the code has to be looked up with findData. The first choice is made before the signal is
    // connected, which keeps onTypeChosen from running during construction.
    m_typeBox->model()->sort(0);
    m_typeBox->setCurrentIndex(m_typeBox->findData(kPictureTypeOther));
    m_typeBox->setObjectName(QStringLiteral("pictureType"));
    // Keeps the box from growing to its longest type text, which would widen the whole column.
    m_typeBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_typeBox->setMinimumContentsLength(12);
    connect(m_typeBox, &QComboBox::currentIndexChanged, this, &PicturePage::onTypeChosen);

    m_description->setObjectName(QStringLiteral("pictureDescription"));
    // textEdited comes from the user's typing and not from setText, so filling the field in
    // ShowPicture does not count as an edit.
    connect(m_description, &QLineEdit::textEdited, this, [this] { m_descriptionEdited = true; });
    m_info->setObjectName(QStringLiteral("pictureInfo"));
    m_info->setAccessibleName(QStringLiteral("Picture details"));
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_info->setWordWrap(true);

    // In a dialog an auto-default button can be pressed by Enter, for example while a description
    // is being typed.
    for (QPushButton* b : { m_open, m_load, m_remove, m_save })
        b->setAutoDefault(false);
    connect(m_open, &QPushButton::clicked, this, &PicturePage::openPicture);
    connect(m_load, &QPushButton::clicked, this, &PicturePage::loadPicture);
    connect(m_remove, &QPushButton::clicked, this, &PicturePage::removePicture);
    connect(m_save, &QPushButton::clicked, this, &PicturePage::savePictureAs);

    // Ctrl+V anywhere on the page but in the description (which pastes
    // text) pastes a picture.
    auto* paste = new QShortcut(QKeySequence::Paste, this);
    // The default context would take Ctrl+V for the whole window, also from fields outside this
    // page.
    paste->setContext(Qt::WidgetWithChildrenShortcut);
    connect(paste, &QShortcut::activated, this, &PicturePage::pastePicture);

    auto* typeLabel = new QLabel(QStringLiteral("Picture Type"), this);
    typeLabel->setBuddy(m_typeBox);
    auto* descriptionLabel = new QLabel(QStringLiteral("Picture Description"), this);
    descriptionLabel->setBuddy(m_description);

    auto* buttons = new QGridLayout;
    buttons->setSpacing(3);
    buttons->addWidget(m_open, 0, 0);
    buttons->addWidget(m_load, 0, 1);
    buttons->addWidget(m_remove, 1, 0);
    buttons->addWidget(m_save, 1, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(3);
    right->addLayout(buttons);
    right->addWidget(typeLabel);
    right->addWidget(m_typeBox);
    right->addWidget(descriptionLabel);
    right->addWidget(m_description);
    right->addWidget(m_info);
    right->addStretch(1);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->addWidget(m_view, 2);
    row->addLayout(right, 3);

    setTabOrder(m_description, m_typeBox);
    showHeld();
}

// Defined here, where QTemporaryDir is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it. Deleting it also removes the temporary folder that
// openPicture made.
PicturePage::~PicturePage() = default;

// An empty path becomes an empty list, not a list of one empty path, so ShowPicture has nothing to
// read.
void PicturePage::showFile(const QString& mp3Path)
{
    showFiles(mp3Path.isEmpty() ? QStringList() : QStringList { mp3Path });
}

void PicturePage::showFiles(const QStringList& mp3Paths)
{
    // Must run before m_filePath is replaced. Only the first path is compared, so a selection that
    // grows behind the same first file keeps the chosen type. For an empty list value(0) gives an
    // empty string.
    const bool otherFile = mp3Paths.value(0) != m_filePath;
    m_paths = mp3Paths;
    m_filePath = mp3Paths.value(0);
    // Another file opens on a type it holds: the chosen one, else the type
    // of its first picture.
    if (otherFile && !m_filePath.isEmpty()) {
        // setPictureType does not refresh the page, so the display waits for ShowPicture below,
        // when the type is settled.
        try {
            if (!readPicture(m_filePath, m_type))
                if (const auto first = readFirstPicture(m_filePath))
                    setPictureType(first->type);
        } catch (const FileException&) {
            // ShowPicture tells why the file cannot be read.
        } catch (const std::bad_alloc&) {
        }
    }
    ShowPicture();
}

// The first file sets the data, MIME type and description that later files are compared with, and
// the walk ends at the first difference. The same bytes under another description therefore count
// as different. If the first file has no such picture, the data stays empty and a later file that
// has one differs.
void PicturePage::ShowPicture()
{
    m_data.clear();
    m_mime.clear();
    m_source.clear();
    m_loaded = false;
    m_problem.clear();
    m_differ = false;
    m_descriptionEdited = false;
    QString description;
    for (int i = 0; i < m_paths.size() && !m_differ; ++i) {
        // Bounds the reading for large selections: 200 files are compared in full, but with 201
        // that agree so far the page reports different pictures instead of reading on.
        if (i >= kMostCompared) {
            m_differ = true;
            break;
        }
        try {
            const auto picture = readPicture(m_paths[i], m_type);
            if (i == 0) {
                if (picture) {
                    m_data = picture->data;
                    m_mime = picture->mimeType;
                    description = picture->description;
                }
            } else if (picture
                    ? (picture->data != m_data || picture->mimeType != m_mime || picture->description != description)
                    : !m_data.isEmpty()) {
                m_differ = true;
            }
        } catch (const FileException& e) {
            // A single file can show its reason. Among several, an unreadable file cannot be shown
            // to equal the rest, so it counts as different.
            if (m_paths.size() == 1)
                m_problem = CErrorStatus::fromException(e).GetStatusText();
            else
                m_differ = true;
        } catch (const std::bad_alloc&) {
            m_problem = QStringLiteral("ERROR: not enough memory to read the picture");
            m_differ = m_paths.size() > 1;
        }
    }
    if (m_differ) {
        // Nothing held: the files keep their own pictures unless one is
        // loaded for all of them.
        m_data.clear();
        m_mime.clear();
        description.clear();
    }
    m_description->setText(description);
    // A description longer than the field then shows its start.
    m_description->setCursorPosition(0);
    m_description->setPlaceholderText(m_differ ? QString::fromLatin1(kDifferentValues) : QString());
    showHeld();
}

// m_paths and m_filePath stay, so a ShowPicture called afterwards, as in removePicture, can read
// the same files again.
void PicturePage::ResetPicture()
{
    m_data.clear();
    m_mime.clear();
    m_source.clear();
    m_loaded = false;
    m_problem.clear();
    m_description->clear();
    setPictureType(kPictureTypeOther); // shows the picture of that type when a file is shown
    showHeld();
}

// A code that is not in the box changes nothing. The signal is blocked because onTypeChosen would
// otherwise call ShowPicture in the middle of the caller's work; callers refresh the page
// themselves.
void PicturePage::setPictureType(int code)
{
    const int index = m_typeBox->findData(code);
    if (index < 0)
        return;
    if (m_typeBox->currentIndex() != index) {
        const QSignalBlocker block(m_typeBox);
        m_typeBox->setCurrentIndex(index);
    }
    // Set even when the box already stands on that row, because m_type starts at 0 whatever the
    // box shows.
    m_type = code;
}

void PicturePage::onTypeChosen(int index)
{
    // The code is found through the row's text; a negative result leaves the type as it was.
    const int code = pictureTypeCode(m_typeBox->itemText(index));
    if (code < 0)
        return;
    m_type = code;
    // A loaded picture stays held and takes the new type; otherwise the
    // shown file's picture of that type is shown.
    if (!m_loaded)
        ShowPicture();
}

// The path is empty unless the picture was loaded from a file. The description is the text now in
// the field, whether or not it was edited.
PictureEditorValues PicturePage::values() const
{
    PictureEditorValues v;
    v.path = m_source;
    v.type = m_type;
    v.format = m_mime;
    v.description = m_description->text();
    v.size = m_data.size();
    v.data = m_data;
    return v;
}

// Type and description are left alone, so a new picture takes over what the page shows for them.
// m_problem has to be cleared because showHeld puts a problem before everything else.
void PicturePage::hold(const QByteArray& data, const QString& mimeType, const QString& source, bool loaded)
{
    m_data = data;
    m_mime = mimeType;
    m_source = source;
    m_loaded = loaded;
    m_problem.clear();
    showHeld();
}

// The first case that fits gives the details: a read problem, then different pictures, then no
// picture, then the picture itself. A loaded PNG of 30 by 20 pixels and 512 bytes reads "Loaded,
// not yet written: 30 x 20 pixels, 512 bytes, image/png".
void PicturePage::showHeld()
{
    const bool decoded = m_view->setPictureData(m_data);
    QString info;
    if (!m_problem.isEmpty()) {
        info = m_problem;
    } else if (m_differ && !m_loaded) {
        info = QString::fromLatin1(kDifferentValues)
            + QStringLiteral(": the selected files hold different pictures of this type. A picture loaded here "
                             "replaces them in all.");
    } else if (m_data.isEmpty()) {
        info = m_filePath.isEmpty() || m_loaded ? QString() : QStringLiteral("No picture of this type");
    } else {
        QStringList parts;
        if (decoded)
            parts << QStringLiteral("%1 x %2 pixels").arg(m_view->image().width()).arg(m_view->image().height());
        parts << bytesText(m_data.size());
        if (!m_mime.isEmpty())
            parts << m_mime;
        info = parts.join(QStringLiteral(", "));
        if (!decoded)
            info += QStringLiteral("\n(the picture cannot be shown)");
        if (m_loaded)
            info = QStringLiteral("Loaded, not yet written: ") + info;
    }
    if (m_paths.size() > 1)
        info = QStringLiteral("%1 files selected. ").arg(m_paths.size()) + info;
    m_info->setText(info);
    // The buttons go by the held bytes, not by the decoding, so a picture the view cannot show can
    // still be opened or saved.
    const bool held = !m_data.isEmpty();
    m_open->setEnabled(held);
    m_save->setEnabled(held);
}

// Without a prompter nothing is shown; the load methods therefore also return false.
void PicturePage::refuse(const QString& what, const QString& why)
{
    if (m_s.prompter)
        m_s.prompter->showMessage(window(), what + QStringLiteral("\n\n") + why, MessageIcon::Warning);
}

bool PicturePage::loadPictureFromFile(const QString& path)
{
    const PictureLoadResult r = zr::loadPictureFile(path);
    if (!r.ok()) {
        refuse(QStringLiteral("The picture %1 cannot be loaded.").arg(QFileInfo(path).fileName()), r.error);
        return false;
    }
    // Reached only after the check, so a refused file leaves the held picture in place. The
    // absolute path becomes the source, which openPicture hands to the viewer without a temporary
    // copy.
    hold(r.data, r.mimeType, QFileInfo(path).absoluteFilePath(), true);
    return true;
}

bool PicturePage::loadBytes(const QByteArray& data, const QString& what)
{
    const PictureLoadResult r = checkPictureBytes(data);
    if (!r.ok()) {
        refuse(QStringLiteral("The %1 cannot be loaded.").arg(what), r.error);
        return false;
    }
    // The empty source makes openPicture write these bytes to a temporary file first.
    hold(r.data, r.mimeType, {}, true);
    return true;
}

// Goes from a local file to encoded image bytes to a bare image. The first local file decides the
// outcome, even when it is refused; URLs that are not local are passed over.
bool PicturePage::loadPictureFromMime(const QMimeData* mime)
{
    if (!mime) {
        refuse(QStringLiteral("There is no picture to load."), QStringLiteral("Nothing was given."));
        return false;
    }
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            return loadPictureFromFile(url.toLocalFile());
    }
    for (const char* format : kClipboardFormats) {
        const QString f = QString::fromLatin1(format);
        if (mime->hasFormat(f)) {
            // The offered format name is not enough: bytes whose content is not recognised as an
            // image are skipped and the next format gets its turn.
            const QByteArray bytes = mime->data(f);
            if (!imageMimeFromContent(bytes).isEmpty())
                return loadBytes(bytes, QStringLiteral("pasted picture"));
        }
    }
    if (mime->hasImage()) {
        // A picture without its file bytes: stored as PNG, which loses
        // nothing.
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        QByteArray png;
        // The buffer writes straight into png, so the array must outlive it. A null image or a
        // failed save falls through to the message below.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.isNull() && image.save(&buffer, "PNG"))
            return loadBytes(png, QStringLiteral("pasted picture"));
    }
    refuse(
        QStringLiteral("There is no picture to load."), QStringLiteral("The clipboard or the drop holds no picture."));
    return false;
}

void PicturePage::loadPicture()
{
    if (!m_s.chooser)
        return;
    const auto chosen = m_s.chooser->chooseOpen(window(), m_folder);
    if (!chosen)
        return;
    // Remembered before the load, so the next dialog starts in this folder even when the picture
    // is refused.
    m_folder = QFileInfo(*chosen).absolutePath();
    loadPictureFromFile(*chosen);
}

void PicturePage::pastePicture()
{
    loadPictureFromMime(QApplication::clipboard()->mimeData());
}

void PicturePage::openPicture()
{
    if (m_data.isEmpty() || !m_s.opener)
        return;
    QString path = m_source;
    if (path.isEmpty()) {
        // A picture from a tag or the clipboard goes through a file of our
        // own, in a folder only this user can read.
        if (!m_tempDir || !m_tempDir->isValid())
            m_tempDir = std::make_unique<QTemporaryDir>();
        // A valid folder from an earlier call is reused and an invalid one replaced above, so this
        // reports only that a fresh attempt failed too.
        if (!m_tempDir->isValid()) {
            refuse(QStringLiteral("The picture cannot be opened."), QStringLiteral("No temporary folder can be made."));
            return;
        }
        path = m_tempDir->filePath(QStringLiteral("tmppicfile.") + suffixForImageMime(m_mime));
        const QString error = savePictureFile(path, m_data);
        if (!error.isEmpty()) {
            refuse(QStringLiteral("The picture cannot be opened."), error);
            return;
        }
    }
    m_s.opener(QUrl::fromLocalFile(path));
}

void PicturePage::savePictureAs()
{
    if (m_data.isEmpty() || !m_s.chooser)
        return;
    // completeBaseName drops just the last suffix, so "My.Song.mp3" gives "My.Song". The first
    // word of the type text follows without apostrophes: a text such as "Cover (front)" would make
    // it "My.Song - Cover".
    QString name = m_filePath.isEmpty() ? QStringLiteral("picture") : QFileInfo(m_filePath).completeBaseName();
    if (!m_filePath.isEmpty())
        name += QStringLiteral(" - ")
            + pictureTypeText(m_type).section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('\''));
    // The type the bytes are, when the stored MIME type names none we know.
    QString mime = m_mime;
    if (suffixForImageMime(mime) == QLatin1String("bin"))
        mime = imageMimeFromContent(m_data);
    // A folder that already ends in a slash, such as the root, gets no second one.
    const QString suggested = m_folder + (m_folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + name
        + QLatin1Char('.') + suffixForImageMime(mime);
    const auto chosen = m_s.chooser->chooseSave(window(), suggested, pictureSaveFilter(mime));
    if (!chosen)
        return;
    const QString error = savePictureFile(*chosen, m_data);
    if (!error.isEmpty())
        refuse(QStringLiteral("The picture cannot be saved as %1.").arg(*chosen), error);
}

void PicturePage::removePicture()
{
    if (m_s.workspace && m_s.runBatch) {
        // Copied first, so the command keeps the type chosen at the click even if m_type changes
        // while the batch runs. The lambda refers to these locals, so runBatch has to call it
        // before returning.
        const int type = m_type;
        const bool preserve = m_s.preserveTimes && m_s.preserveTimes();
        m_s.runBatch([&] { RemovePictureOfType(*m_s.workspace, type, preserve); });
    }
    // The page starts over at "Other", showing what the file now holds.
    ResetPicture();
    // Has to follow ResetPicture, which selects the type that is read here.
    ShowPicture();
}

// For three files sharing one picture, nothing is written until the description is edited or a
// picture loaded; then all three are in the request's reach through the workspace. A single file
// skips that test, and its values go out as they stand.
void PicturePage::writeTags()
{
    if (!m_s.workspace || !m_s.runBatch)
        return;
    // Several files: only a picture loaded, or a description typed for the
    // one picture they all hold, is written.
    if (m_paths.size() > 1 && !m_loaded && (m_differ || !m_descriptionEdited))
        return;
    WriteTagsRequest request;
    request.part = TagPart::Picture;
    request.picture = values();
    request.preserveTimes = m_s.preserveTimes && m_s.preserveTimes();
    m_s.runBatch([&] { WriteTags(*m_s.workspace, request); });
}

// Passes no picture type, unlike removePicture, and does not refresh the page itself.
void PicturePage::removeTags()
{
    if (!m_s.workspace || !m_s.runBatch)
        return;
    const bool preserve = m_s.preserveTimes && m_s.preserveTimes();
    m_s.runBatch([&] { RemoveTags(*m_s.workspace, TagPart::Picture, preserve); });
}

void PicturePage::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    // Each later test can only turn this on, so one usable form among several is enough to accept
    // the drag.
    bool usable = mime->hasImage();
    // Folders and MP3 files are left to the window, which loads them.
    for (const QUrl& url : mime->urls()) {
        const QFileInfo file(url.toLocalFile());
        usable = usable
            || (url.isLocalFile() && !file.isDir()
                && !file.fileName().endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive));
    }
    for (const char* format : kClipboardFormats)
        usable = usable || mime->hasFormat(QString::fromLatin1(format));
    if (usable)
        event->acceptProposedAction();
}

void PicturePage::dropEvent(QDropEvent* event)
{
    // Accepted before loading, so the drop counts as taken even when the picture is then refused
    // with a message.
    event->acceptProposedAction();
    loadPictureFromMime(event->mimeData());
}

void PicturePage::showMenu(const QPoint& pos)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Open Picture"), this, &PicturePage::openPicture)->setEnabled(!m_data.isEmpty());
    menu.addAction(QStringLiteral("Load Picture..."), this, &PicturePage::loadPicture);
    menu.addAction(QStringLiteral("Paste Picture"), this, &PicturePage::pastePicture);
    menu.addAction(QStringLiteral("Save Picture As..."), this, &PicturePage::savePictureAs)
        ->setEnabled(!m_data.isEmpty());
    // exec returns when the menu closes, so the menu can live on the stack. pos is relative to the
    // view that sent the signal, hence the view's mapping and not the page's.
    menu.exec(m_view->mapToGlobal(pos));
}

} // namespace zr::gui
