#pragma once

#include "PreferencesPage.h"
#include "workspace/Columns.h"

#include <span>

namespace zr::gui {

enum class PageKind { Group, ExportColumns, ShowHideColumns, CorrectCase, Colors, CopyTags, Miscellaneous };

// One page of the preferences tree: its title (the tree text and the
// caption), the start code that opens it, its parent page (an index into
// the table, -1 at the top), what it shows, the list it works on (column
// pages) and its section of the manual.
struct PageDef {
    const char* title;
    int startCode;
    int parent;
    PageKind kind;
    ListKind list;
    const char* helpAnchor;
};

// The ten pages in tree order.
std::span<const PageDef> preferencePages();

// The page a start code opens; a code that opens no page opens the
// "ID3v1.1 Show/Hide Columns" page.
int pageForStartCode(int code);

// Start codes of the pages the window opens directly.
namespace startcode {
constexpr int ExportV1 = 3;
constexpr int ExportV2 = 4;
constexpr int ShowHideV1 = 5;
constexpr int ShowHideV2 = 6;
constexpr int CorrectCase = 7;
constexpr int Colors = 8;
constexpr int CopyTags = 9;
constexpr int Miscellaneous = 10;
inline int exportPage(ListKind list)
{
    return list == ListKind::V1 ? ExportV1 : ExportV2;
}
inline int showHidePage(ListKind list)
{
    return list == ListKind::V1 ? ShowHideV1 : ShowHideV2;
}
} // namespace startcode

// A new page of the table's kind.
PreferencesPage* createPage(const PageDef& def, const PreferencesContext& context, QWidget* parent);

} // namespace zr::gui
