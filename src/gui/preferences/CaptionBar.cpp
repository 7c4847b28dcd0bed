/*
 * Paints the bar in two layers. The fade and the banner text go into a cached image, rebuilt when
 * its size no longer matches the widget; the title is drawn over it on every paint. Changing the
 * banner or resizing therefore drops the cache, while changing the title only needs a repaint.
 */
#include "CaptionBar.h"

#include <QPainter>

namespace zr::gui {

CaptionBar::CaptionBar(QWidget* parent)
    : QWidget(parent)
{
    // Qt does not erase the widget first, so paintEvent has to cover every pixel; the cached image
    // does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CaptionBar::setText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    update();
}

void CaptionBar::setBannerText(const QString& text)
{
    m_banner = text;
    m_cache = QImage();
    update();
}

QSize CaptionBar::sizeHint() const
{
    QFont f = font();
    f.setPixelSize(18);
    f.setBold(true);
    return { 300, QFontMetrics(f).height() + 6 };
}

QImage CaptionBar::background(int width, int height, const QColor& base)
{
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::black);
    if (width <= 0 || height <= 0)
        return image;
    QPainter p(&image);
    const qint64 w = width;
    const int s = std::max(1, width / 128);
    const int r = base.red();
    const int g = base.green();
    const int b = base.blue();
    if (s < width) {
        for (int k = 1;; ++k) {
            const qint64 d = qint64(k) * s;
            const int x = int(w - d);
            // With width 300 and v = 240, distance 150 gives 240 - 22500 * 240 / 90000 = 180. The
            // 64-bit d and w matter: at a width of 4000 the product would overflow an int.
            const auto fade = [&](int v) { return int(v - (d * d * v) / (w * w)); };
            p.fillRect(QRect(x, 0, s, height), QColor(fade(r), fade(g), fade(b)));
            // At width 300 strips are 2 pixels wide; the last starts at x = 2, leaving pixels 0
            // and 1 black.
            if (x <= s)
                break;
        }
    }
    return image;
}

void CaptionBar::resizeEvent(QResizeEvent* event)
{
    m_cache = QImage();
    QWidget::resizeEvent(event);
}

void CaptionBar::paintEvent(QPaintEvent*)
{
    if (m_cache.size() != size()) {
        m_cache = background(width(), height(), palette().color(QPalette::Button));
        QPainter p(&m_cache);
        QFont banner = font();
        banner.setFamily(QStringLiteral("Verdana"));
        banner.setPixelSize(18);
        banner.setBold(true);
        p.setFont(banner);
        const QRect area = rect().adjusted(0, 0, -5, 0);
        const int flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
        p.setPen(palette().color(QPalette::Highlight));
        // Drawn one pixel down and to the right, then covered by the second text, so only an edge
        // shows.
        p.drawText(area.translated(1, 1), flags, m_banner);
        p.setPen(palette().color(QPalette::Shadow));
        p.drawText(area, flags, m_banner);
    }
    QPainter p(this);
    p.drawImage(0, 0, m_cache);
    QFont caption = font();
    caption.setFamily(QStringLiteral("Verdana"));
    caption.setPixelSize(14);
    caption.setBold(true);
    p.setFont(caption);
    p.setPen(palette().color(QPalette::Button));
    p.drawText(rect().adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

} // namespace zr::gui
