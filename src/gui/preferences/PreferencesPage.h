#pragma once

#include "settings/Settings.h"

#include <QColor>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

namespace zr::gui {

// What the pages need from the window besides the settings: the lists'
// current widths (a column shown again gets its default width from them)
// and the colour picker (tests answer it without a window).
struct PreferencesContext {
    std::array<int, 2> listWidths { 739, 739 }; // ID3v1.1, ID3v2.x
    using ColourPicker = std::function<std::optional<QColor>(QWidget* parent, const QColor& initial)>;
    ColourPicker pickColour;
};

// The standard colour dialog; none when cancelled.
std::optional<QColor> pickColourWithDialog(QWidget* parent, const QColor& initial);

// One page of the preferences. A page is created the first time it is
// shown and then reads its values from the settings (load); the dialog's
// OK hands every created page the settings to write its values into (save).
// Pages never shown change nothing.
class PreferencesPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void load(const settings::Settings& settings) = 0;
    // Writes the page's values; false keeps the dialog open on this page.
    virtual bool save(settings::Settings& settings) = 0;
};

} // namespace zr::gui
