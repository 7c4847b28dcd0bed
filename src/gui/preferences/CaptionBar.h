#pragma once

#include <QImage>
#include <QWidget>

namespace zr::gui {

// The bar above the preferences page: the page's title on the left, in
// bold, over a fade from black at the left to the button colour at the
// right, and the program's name embossed at the right end.
class CaptionBar : public QWidget {
    Q_OBJECT
public:
    explicit CaptionBar(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QString bannerText() const { return m_banner; }
    void setBannerText(const QString& text);

    QSize sizeHint() const override;

    // The background of a bar of `width` by `height` in `base`: strips of
    // max(1, width / 128) pixels from the right, each component v reduced
    // by d * d * v / (width * width) at distance d from the right edge; the
    // rest at the left is black.
    static QImage background(int width, int height, const QColor& base);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_text;
    QString m_banner;
    QImage m_cache;
};

} // namespace zr::gui
