#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace zr::gui {

// F4: moves the keyboard focus between the list of the active tab and its
// page, remembering the field the user was in.
class FocusSwitch {
public:
    struct Parts {
        std::function<QWidget*()> list;       // the active tab's list view
        std::function<bool(QWidget*)> isList; // either list view
        std::function<QWidget*()> page;       // the active tab's page
        std::function<QWidget*()> firstField; // where the page starts
    };
    explicit FocusSwitch(Parts parts)
        : m_parts(std::move(parts))
    {
    }

    void switchFocus();

private:
    // True when the window is in the current page; otherwise moves the
    // focus to the page's first field (when enabled).
    bool checkPageFocus(QWidget* w);

    Parts m_parts;
    QPointer<QWidget> m_remembered;
};

} // namespace zr::gui
