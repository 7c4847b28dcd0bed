#pragma once

#include <QFrame>
#include <QImage>

namespace zr::gui {

// Shows one picture in a sunken frame: at its own size when it fits,
// otherwise shrunk to fit with its proportions kept, from the top-left
// corner. Without a picture (or with bytes that cannot be decoded) it shows
// a placeholder.
class PictureView : public QFrame {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    // Decodes and shows the bytes; false (and the placeholder) when they
    // are no picture Qt can decode.
    bool setPictureData(const QByteArray& bytes);
    void setPicture(const QImage& image);
    void clear();

    bool hasPicture() const { return !m_image.isNull(); }
    const QImage& image() const { return m_image; }
    // Where the picture is drawn inside the frame's contents (empty without
    // one).
    QRect pictureRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace zr::gui
