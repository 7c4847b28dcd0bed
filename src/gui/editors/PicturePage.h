#pragma once

#include "commands/WriteTags.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class QTemporaryDir;
class QUrl;

namespace zr {
class Workspace;
}

namespace zr::gui {

class PictureFileChooser;
class PictureView;
class Prompter;

// The picture page: the attached picture of the chosen type in the current
// file of the ID3v2.x list, with its description, pixel size and byte size.
// "Load Picture" (or a dropped image file, or a pasted image) holds a new
// picture, which Write Tags attaches to every selected file; "Remove
// Picture" takes the pictures of the chosen type out of the selected files;
// "Open Picture" shows the picture in the desktop's viewer; "Save Picture
// As..." writes it to a file.
class PicturePage : public QWidget {
    Q_OBJECT
public:
    struct Services {
        Workspace* workspace = nullptr;
        Prompter* prompter = nullptr;
        PictureFileChooser* chooser = nullptr;
        // Opens a file with the desktop's viewer.
        std::function<bool(const QUrl&)> opener;
        // Runs a file-changing core command the way the window runs every
        // batch (wait cursor, then the changed rows shown again).
        std::function<void(const std::function<void()>&)> runBatch;
        // The "preserve the modification time" preference, read when a
        // command runs.
        std::function<bool()> preserveTimes;
    };

    PicturePage(const Services& services, const QString& pictureFolder, QWidget* parent = nullptr);
    ~PicturePage() override;

    // Shows the picture of the chosen type of a file (empty path: none).
    // A file that holds no picture of the chosen type shows its first
    // picture, with that picture's type chosen.
    void showFile(const QString& mp3Path);
    // The same for several files: their picture of the chosen type when
    // all hold the same one, else none with "<different values>". Write
    // Tags then writes only a picture loaded or a description typed.
    void showFiles(const QStringList& mp3Paths);
    const QString& shownFile() const { return m_filePath; }
    // Whether the files shown hold different pictures of the chosen type.
    bool differs() const { return m_differ; }
    static constexpr int kMostCompared = 200;
    // Shows the picture of the chosen type stored in the shown file; a
    // loaded picture is forgotten.
    void ShowPicture();
    // Forgets the picture: type "Other", nothing held, the placeholder.
    void ResetPicture();

    // The picture held now, as Write Tags attaches it.
    PictureEditorValues values() const;
    int pictureType() const { return m_type; }
    void setPictureType(int code);
    // True when the held picture was loaded (not read from the shown file).
    bool holdsLoadedPicture() const { return m_loaded; }
    // The folder "Load Picture" starts in (kept in the settings).
    const QString& pictureFolder() const { return m_folder; }

    // The commands of the page. Failures are told in a message; nothing
    // held changes then.
    void loadPicture(); // "Load Picture": asks for a file
    bool loadPictureFromFile(const QString& path);
    bool loadPictureFromMime(const QMimeData* mime); // a drop or the clipboard
    void pastePicture();
    void openPicture();
    void savePictureAs();
    void removePicture(); // "Remove Picture": the chosen type from the selected files
    // Write Tags and Remove Tags while this page is shown.
    void writeTags();
    void removeTags();

    PictureView* view() const { return m_view; }
    QComboBox* typeBox() const { return m_typeBox; }
    QLineEdit* description() const { return m_description; }
    QLabel* infoLabel() const { return m_info; }
    QPushButton* openButton() const { return m_open; }
    QPushButton* loadButton() const { return m_load; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* saveButton() const { return m_save; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void hold(const QByteArray& data, const QString& mimeType, const QString& source, bool loaded);
    bool loadBytes(const QByteArray& data, const QString& what);
    void refuse(const QString& what, const QString& why);
    void showHeld();
    void onTypeChosen(int index);
    void showMenu(const QPoint& pos);

    Services m_s;
    QString m_folder;
    QString m_filePath;
    QStringList m_paths;
    bool m_differ = false;
    bool m_descriptionEdited = false;
    int m_type = 0;
    QByteArray m_data;
    QString m_mime;
    QString m_source; // the image file the held picture came from, if any
    bool m_loaded = false;
    QString m_problem; // why the shown file's picture could not be read
    std::unique_ptr<QTemporaryDir> m_tempDir;

    PictureView* m_view;
    QComboBox* m_typeBox;
    QLineEdit* m_description;
    QLabel* m_info;
    QPushButton* m_open;
    QPushButton* m_load;
    QPushButton* m_remove;
    QPushButton* m_save;
};

} // namespace zr::gui
