/*
 * Gathers a write request from a field editor and the formats in use, then hands it to the core's
 * write functions. Two paths use it: writeTags for the command, and leaveRow for edits left behind
 * when the selection moves. Both go through request, so a rejected value or format stops either of
 * them before anything is written.
 */
#include "EditorWrites.h"

#include "CustomFormatGroup.h"
#include "TagEditorPage.h"
#include "commands/WriteTags.h"
#include "formats/CaseCorrection.h"
#include "settings/Preferences.h"
#include "workspace/Workspace.h"

#include <QPushButton>

namespace zr::gui {

EditorWrites::EditorWrites(Workspace& workspace, FrontEnd& frontEnd, std::array<TagEditorPage*, 2> pages,
    CustomFormatGroup& formats, const settings::PreferenceSettings& prefs)
    : m_workspace(workspace)
    , m_frontEnd(frontEnd)
    , m_pages(pages)
    , m_formats(formats)
    , m_prefs(prefs)
{
    // The word lists are read at each call, so changed preferences apply at once. The function
    // captures this object, which has to outlive its use by the pages.
    for (TagEditorPage* page : m_pages)
        page->setCaseCorrection([this](const QString& text) { return CorrectCase(text, m_prefs.caseWords); });
}

// The list kind is the index into m_pages, so the pages have to be passed in that order. The part
// is tested first because only field parts are looked up this way.
TagEditorPage* EditorWrites::editor(TagPart part) const
{
    return isFieldPart(part) ? m_pages[std::size_t(listOf(part))] : nullptr;
}

// Values are taken before the formats are parsed, so a bad value is reported first. On false the
// request may be partly filled.
bool EditorWrites::request(TagPart part, WriteTagsRequest& request)
{
    TagEditorPage* page = editor(part);
    if (!page)
        return false;
    request.part = part;
    request.preserveTimes = m_prefs.preserveTime;
    if (!page->takeValues(request, m_frontEnd))
        return false;
    CustomFormatGroup::InUse formats;
    if (!m_formats.formatsInUse(formats))
        return false;
    request.useFilenameFormat = formats.useFileFormat;
    request.useDirectoryFormat = formats.useDirFormat;
    request.fileFormat = formats.fileFormat;
    request.dirFormat = formats.dirFormat;
    return true;
}

void EditorWrites::written(TagPart part)
{
    if (TagEditorPage* page = editor(part))
        page->setFirstCheck();
}

bool EditorWrites::writeTags(TagPart part, const std::function<void(const std::function<void()>&)>& runBatch)
{
    WriteTagsRequest request;
    if (!editor(part) || !m_workspace.readyFlag().isSet() || !this->request(part, request))
        return false;
    // The job refers to the local request, so runBatch has to finish it before returning.
    runBatch([&] { WriteTags(m_workspace, request); });
    written(part);
    return true;
}

void EditorWrites::editorButton(TagPart part, int index)
{
    // The range is checked before the cast to Button. click() has no effect on a disabled button.
    if (TagEditorPage* page = editor(part); page && index >= 0 && index < TagEditorPage::ButtonCount)
        page->button(TagEditorPage::Button(index))->click();
}

bool EditorWrites::leaveRow(ListKind list, int row, TagPart part)
{
    TagEditorPage* page = m_pages[std::size_t(list)];
    const bool changed = page->changeCheck();
    if (!m_workspace.list(list).selection().any()) {
        for (TagEditorPage* p : m_pages)
            p->forgetChanges();
        return false;
    }
    // The ID3v2.x list also serves the lyrics and picture tabs: there the
    // field editor is not shown and its changes are not written.
    if (!changed || row < 0 || part != fieldsOf(list) || !m_workspace.readyFlag().isSet())
        return false;
    WriteTagsRequest request;
    if (!this->request(part, request))
        return false;
    const ShownRows& shown = page->shownRows();
    FileList& rows = m_workspace.list(list);
    if (shown.isSeveral()) {
        // The editor showed several files: the fields the user changed go
        // into all of them (the files the editor showed, not the rows the
        // selection holds by now), as one batch. The formats take no part.
        if (!shown.fits(rows.rowCount()))
            return false;
        request.useFilenameFormat = false;
        request.useDirectoryFormat = false;
        withSelection(rows, shown.several, [&] { WriteTags(m_workspace, request); });
        return true;
    }
    // With one file shown, the formats in use stay in the request, unlike in the batch above.
    WriteRowFromEditor(m_workspace, list, row, request);
    return true;
}

} // namespace zr::gui
