/*
 * Sends each tag command to whoever does the work: the lyrics page, the picture page, the field
 * editors or a core command run as a batch. Writing and removing depend on the part of the active
 * tab, while the copy, synchronize and cleaning commands take the active list.
 */
#include "TagCommands.h"

#include "EditorWrites.h"
#include "FileListView.h"
#include "ListPanel.h"
#include "LyricsPage.h"
#include "PageTable.h"
#include "PicturePage.h"
#include "commands/CaseCommands.h"
#include "commands/CopyTags.h"
#include "commands/RemoveTags.h"
#include "settings/Settings.h"
#include "workspace/Workspace.h"

namespace zr::gui {

TagCommands::TagCommands(const CommandContext& context, EditorWrites& editors, LyricsPage& lyrics, PicturePage& picture)
    : m_c(context)
    , m_editors(editors)
    , m_lyrics(lyrics)
    , m_picture(picture)
{
}

// Read from the settings at each call, so a change in the preferences counts from the next command
// on.
bool TagCommands::preserveTimes() const
{
    return m_c.settings->prefs.preserveTime;
}

void TagCommands::writeTags()
{
    switch (const TagPart part = m_c.part()) {
    case TagPart::Lyrics:
        m_lyrics.writeTags(preserveTimes());
        break;
    case TagPart::Picture:
        m_picture.writeTags();
        break;
    case TagPart::Id3v1:
    case TagPart::Id3v2:
        // The list gets the focus only when the editors report success; otherwise the focus stays
        // where it was. removeTags, by contrast, moves it to the list in every case.
        if (m_editors.writeTags(part, m_c.runBatch))
            m_c.currentPanel()->view()->setFocus();
        break;
    }
}

void TagCommands::removeTags()
{
    switch (const TagPart part = m_c.part()) {
    case TagPart::Lyrics:
        m_lyrics.removeTags(preserveTimes());
        break;
    case TagPart::Picture:
        m_picture.removeTags();
        break;
    case TagPart::Id3v1:
    case TagPart::Id3v2:
        m_c.runBatch([&] { RemoveTags(*m_c.workspace, part, preserveTimes()); });
        break;
    }
    m_c.currentPanel()->view()->setFocus();
}

void TagCommands::editorButton(int index)
{
    m_editors.editorButton(m_c.part(), index);
}

void TagCommands::copyTags(int direction)
{
    // Checked before the prompt, so that the options do not open while other work is running.
    if (!m_c.workspace->readyFlag().isSet())
        return;
    // While the prompt option is on, the options are shown first; cancelling
    // them copies nothing.
    if (m_c.settings->prefs.promptCopy && !m_c.showPreferences(startcode::CopyTags))
        return;
    // Filled only after the options were shown, so that fields ticked there already count for this
    // copy.
    FieldSet fields;
    fields.on = m_c.settings->prefs.copyFields;
    m_c.runBatch([&] { CopyTags(*m_c.workspace, m_c.list(), direction, fields, preserveTimes()); });
}

void TagCommands::synchronize()
{
    m_c.runBatch([&] { SynchronizeTags(*m_c.workspace, m_c.list(), preserveTimes()); });
}

void TagCommands::correctCase()
{
    m_c.runBatch(
        [&] { CorrectCaseOfTags(*m_c.workspace, m_c.list(), m_c.settings->prefs.caseWords, preserveTimes()); });
}

void TagCommands::cleanV1Tags()
{
    m_c.runBatch([&] { CleanId3v1Tags(*m_c.workspace, m_c.list(), preserveTimes()); });
}

void TagCommands::removeNonId3Tags()
{
    m_c.runBatch([&] { RemoveNonId3Tags(*m_c.workspace, m_c.list(), preserveTimes()); });
}

} // namespace zr::gui
