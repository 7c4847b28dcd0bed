#pragma once

#include <QDialog>
#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <functional>

class QUrl;

namespace zr::gui {

// A swatch filled with one colour (0x00BBGGRR), white until set; nothing
// else is drawn. Used by the colour preferences.
class ColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget* parent = nullptr);
    std::uint32_t swatchColor() const { return m_colour; }
    // Stores the colour and repaints at once.
    void setSwatchColor(std::uint32_t colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint32_t m_colour = 0x00FFFFFF;
};

// A text that looks and acts like a web link: underlined, blue until it has
// been opened once, then purple; a hand pointer; a click opens the link
// (else the label's text as an address). When nothing can be opened it
// beeps once and from then on is plain text.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, const QString& link = {}, QWidget* parent = nullptr);

    const QString& link() const { return m_link; }
    void setLink(const QString& link) { m_link = link; }
    bool visited() const { return m_visited; }
    bool failed() const { return m_failed; }

    // Opens the link text; false when it is empty or cannot be opened.
    bool OpenLink();

    // How addresses are opened (the desktop's default action; tests
    // replace it).
    using Opener = std::function<bool(const QUrl&)>;
    static void setOpener(Opener opener);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updateLook();

    QString m_link;
    bool m_visited = false;
    bool m_failed = false;
};

// The About box: the program's icon, "Orvane ZurErudiz Version 2.6.0", the
// licence as data/copyright states it and an OK button.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    static QString versionText();
    static QString licenceText();
};

// The program's icon, drawn in code (no image files to ship).
QIcon applicationIcon();

} // namespace zr::gui
