#pragma once

#include <QWidget>
#include <array>

class QLabel;

namespace zr {
struct structszMpgHeader;
}

namespace zr::gui {

// The MPEG facts of the file last shown: size, length, version and layer,
// bitrate, frequency, mode, CRCs, copyright, original, emphasis. Holds texts
// only; the lists fill it when they show a row.
class MpegInfoPanel : public QWidget {
    Q_OBJECT
public:
    // The value labels, in the order of the table below.
    enum Value { Size, Length, Version, Bitrate, Frequency, Mode, Crc, Copyright, Original, Emphasis, ValueCount };

    explicit MpegInfoPanel(QWidget* parent = nullptr);

    // Shows the texts of an MPEG record; nullptr shows the empty panel.
    void showMpeg(const structszMpgHeader* mpeg);
    QString valueText(Value value) const;

    // What the version label shows before any row.
    static QString emptyVersionText() { return QStringLiteral("MPEG     Layer  "); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void reserveRoom();

    std::array<QLabel*, ValueCount> m_values {};
};

} // namespace zr::gui
