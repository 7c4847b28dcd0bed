#pragma once

#include "CommandContext.h"

namespace zr::gui {

class EditorWrites;
class LyricsPage;
class PicturePage;

// The commands that change the tags of the selected files of the active
// list: Write Tags and Remove Tags (by the page of the active tab), the
// editor's buttons of the Edit menu, Copy and Synchronize Tags, Correct
// Case of Tags, Clean ID3v1.1 Tags and Remove All Non-ID3 Tags.
class TagCommands {
public:
    TagCommands(const CommandContext& context, EditorWrites& editors, LyricsPage& lyrics, PicturePage& picture);

    void writeTags();
    void removeTags();
    // Presses button `index` (Case, Empty, All, None, Invert) of the active
    // field editor; nothing on the lyrics and picture tabs.
    void editorButton(int index);
    // Copy Tags in a direction (kCopyV1ToV2, kCopyV2ToV1), after the copy
    // options when they ask to be shown.
    void copyTags(int direction);
    void synchronize();
    void correctCase();
    void cleanV1Tags();
    void removeNonId3Tags();

private:
    bool preserveTimes() const;

    CommandContext m_c;
    EditorWrites& m_editors;
    LyricsPage& m_lyrics;
    PicturePage& m_picture;
};

} // namespace zr::gui
