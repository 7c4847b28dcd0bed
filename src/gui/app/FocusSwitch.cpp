/*
 * Flips the keyboard focus between list and page: the first press tries the page's first field,
 * and later presses from the list go back to the widget remembered when the focus last left it.
 */
#include "FocusSwitch.h"

#include <QApplication>

namespace zr::gui {

bool FocusSwitch::checkPageFocus(QWidget* w)
{
    if (!w || !w->isEnabled())
        return false;
    if (m_parts.page()->isAncestorOf(w))
        return true;
    QWidget* first = m_parts.firstField();
    if (first->isEnabled())
        first->setFocus();
    return false;
}

void FocusSwitch::switchFocus()
{
    QWidget* list = m_parts.list();
    QWidget* f = QApplication::focusWidget();
    if (m_remembered) {
        if (!m_parts.isList(f)) {
            checkPageFocus(f);
            // Read afresh because checkPageFocus() may just have moved the focus to the first
            // field.
            m_remembered = QApplication::focusWidget() ? QApplication::focusWidget() : f;
            list->setFocus();
        } else if (checkPageFocus(m_remembered)) {
            m_remembered->setFocus();
        }
        return;
    }
    QWidget* first = m_parts.firstField();
    if (first->isEnabled())
        first->setFocus();
    else
        list->setFocus();
    m_remembered = first->isEnabled() ? first : list;
}

} // namespace zr::gui
