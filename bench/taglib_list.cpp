// A TagLib-based reader used only to compare load times: walks folders
// recursively and prints, for every MP3 file, the ID3v1 and ID3v2 fields and
// the MPEG audio properties, tab-separated.
//
//   taglib_list FOLDER...
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Appends seven columns, each closed by a tab, so the next call or the audio columns can follow
// directly.
void printTag(std::string& line, const TagLib::Tag* tag)
{
    if (!tag) {
        // Seven tabs stand for five texts, year and track, keeping later columns aligned when the
        // tag is absent.
        line += "\t\t\t\t\t\t\t";
        return;
    }
    for (const TagLib::String& s : { tag->title(), tag->artist(), tag->album(), tag->comment(), tag->genre() }) {
        line += s.to8Bit(true);
        line += '\t';
    }
    // TagLib gives 0 for an unset year or track, so 0 means a tag without the value and blank
    // means no tag.
    line += std::to_string(tag->year()) + '\t' + std::to_string(tag->track()) + '\t';
}

bool isMp3(const fs::path& p)
{
    std::string ext = p.extension().string();
    // tolower needs an unsigned char value, as a negative char is undefined; "Song.MP3" gives
    // ".mp3".
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".mp3";
}

void list(const fs::path& file)
{
    TagLib::MPEG::File f(file.c_str(), true, TagLib::AudioProperties::Average);
    std::string line = file.filename().string() + '\t' + file.string() + '\t';
    // Passing false avoids creating a missing tag, so the result may be null, which printTag
    // handles.
    printTag(line, f.ID3v1Tag(false));
    printTag(line, f.ID3v2Tag(false));
    // These columns come last, so leaving them out shifts nothing.
    if (const TagLib::MPEG::Properties* p = f.audioProperties()) {
        line += std::to_string(p->lengthInSeconds()) + '\t' + std::to_string(p->bitrate()) + '\t'
            + std::to_string(p->sampleRate()) + '\t' + std::to_string(int(p->channelMode())) + '\t'
            + std::to_string(int(p->version())) + '\t' + std::to_string(p->layer());
    }
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        // A folder that cannot be opened yields the end iterator, so the loop is skipped.
        for (auto it = fs::recursive_directory_iterator(argv[i], ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (ec)
                break;
            if (it->is_regular_file() && isMp3(it->path()))
                list(it->path());
        }
    }
    return 0;
}
