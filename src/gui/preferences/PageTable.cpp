/*
 * Describes the preferences tree as one fixed table and turns its rows into page widgets. A start
 * code is looked up to give a row's index, the index picks a PageDef, and createPage builds the
 * page its kind asks for. The dialog keeps its pages and tree items in this same order, so a row's
 * position is the page's identity.
 */
#include "PageTable.h"

#include "ColumnPages.h"
#include "OptionPages.h"

#include <array>

namespace zr::gui {

namespace {

// A group must stand before the pages that name it as parent, because the dialog builds the tree
// in one pass and looks the parent up among the items already made. Moving a row means adjusting
// the parent indexes that point at it.
const std::array<PageDef, 10> kPages = { {
    { "ID3v1.1 Tab", 1, -1, PageKind::Group, ListKind::V1, "id3v1-tab" },
    { "ID3v2.x Tab", 2, -1, PageKind::Group, ListKind::V2, "id3v2-tab" },
    { "ID3v1.1 Export Tags", 3, 0, PageKind::ExportColumns, ListKind::V1, "export-tags" },
    { "ID3v2.x Export Tags", 4, 1, PageKind::ExportColumns, ListKind::V2, "export-tags" },
    { "ID3v1.1 Show/Hide Columns", 5, 0, PageKind::ShowHideColumns, ListKind::V1, "show-hide-columns" },
    { "ID3v2.x Show/Hide Columns", 6, 1, PageKind::ShowHideColumns, ListKind::V2, "show-hide-columns" },
    { "Correct Case", 7, -1, PageKind::CorrectCase, ListKind::V1, "correct-case" },
    { "Colors", 8, -1, PageKind::Colors, ListKind::V1, "colors" },
    { "Copy Tags", 9, -1, PageKind::CopyTags, ListKind::V1, "copy-tags" },
    { "Miscellaneous", 10, -1, PageKind::Miscellaneous, ListKind::V1, "miscellaneous" },
} };

} // namespace

std::span<const PageDef> preferencePages()
{
    return kPages;
}

int pageForStartCode(int code)
{
    for (std::size_t i = 0; i < kPages.size(); ++i)
        if (kPages[i].startCode == code)
            return int(i);
    // The second call ends the search because code 5 is in the table: an unknown code such as 99
    // gives index 4. Removing that row would make this recursion endless.
    return pageForStartCode(startcode::ShowHideV1);
}

PreferencesPage* createPage(const PageDef& def, const PreferencesContext& context, QWidget* parent)
{
    switch (def.kind) {
    case PageKind::Group:
        return new GroupPage(parent);
    case PageKind::ExportColumns:
        return new ExportColumnsPage(def.list, parent);
    case PageKind::ShowHideColumns:
        // The list's enum value serves as the index into the two widths.
        return new ShowHideColumnsPage(def.list, context.listWidths[std::size_t(def.list)], parent);
    case PageKind::CorrectCase:
        return new CorrectCasePage(parent);
    case PageKind::Colors:
        return new ColorsPage(context.pickColour, parent);
    case PageKind::CopyTags:
        return new CopyTagsPage(parent);
    case PageKind::Miscellaneous:
        return new MiscellaneousPage(parent);
    }
    return new GroupPage(parent);
}

} // namespace zr::gui
