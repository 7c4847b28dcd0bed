/*
 * Keeps one image and paints it, or a placeholder while the image is null. New content goes
 * through setPicture, which stores it and schedules a repaint. paintEvent takes the target from
 * pictureRect, so callers who ask for that rectangle get the one painted.
 */
#include "PictureView.h"

#include <QPainter>

namespace zr::gui {

PictureView::PictureView(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setAccessibleName(QStringLiteral("Picture"));
}

bool PictureView::setPictureData(const QByteArray& bytes)
{
    QImage image;
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    // Empty or undecodable bytes leave the image null, and storing that removes the earlier
    // picture too.
    setPicture(image);
    return !image.isNull();
}

void PictureView::setPicture(const QImage& image)
{
    m_image = image;
    update();
}

void PictureView::clear()
{
    setPicture(QImage());
}

QRect PictureView::pictureRect() const
{
    if (m_image.isNull())
        return {};
    const QRect area = contentsRect();
    QSize size = m_image.size();
    // Only shrinks: in a 100 x 100 area a 400 x 200 picture becomes 100 x 50, while one of 50 x 40
    // stays as it is.
    if (size.width() > area.width() || size.height() > area.height())
        size = size.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.topLeft(), size);
}

QSize PictureView::sizeHint() const
{
    return { 170, 150 };
}

QSize PictureView::minimumSizeHint() const
{
    return { 96, 96 };
}

void PictureView::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    if (!m_image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureRect(), m_image);
        return;
    }
    // The placeholder: a dashed square with a note and "No Picture".
    const QRect area = contentsRect().adjusted(6, 6, -6, -6);
    const int side = qMin(area.width(), area.height());
    // Centres the square in the area: 200 x 100 gives a side of 100 and 50 pixels free on the left
    // and right.
    const QRect box(area.left() + (area.width() - side) / 2, area.top() + (area.height() - side) / 2, side, side);
    const QColor ink = palette().color(QPalette::Disabled, QPalette::WindowText);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1, Qt::DashLine));
    painter.drawRoundedRect(box, 6, 6);
    QFont font = painter.font();
    // The lower bounds here and below keep the font size positive in a very small frame.
    font.setPixelSize(qMax(10, side / 3));
    painter.setFont(font);
    painter.setPen(ink);
    // Lifting the bottom edge by a quarter moves the note up and leaves room for the text, which
    // is centred in the lower half.
    painter.drawText(box.adjusted(0, 0, 0, -side / 4), Qt::AlignCenter, QString(QChar(0x266B)));
    font.setPixelSize(qMax(9, side / 10));
    painter.setFont(font);
    painter.drawText(
        box.adjusted(2, side / 2, -2, -2), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("No Picture"));
}

} // namespace zr::gui
