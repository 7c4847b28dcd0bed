// A TagLib-based writer used only to compare write times: walks folders
// recursively and sets the ID3v2 artist of every MP3 file, keeping the other
// tags (ID3v2.3, nothing stripped, nothing duplicated into ID3v1).
//
//   taglib_write ARTIST FOLDER...
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

bool isMp3(const fs::path& p)
{
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".mp3";
}

bool write(const fs::path& file, const TagLib::String& artist)
{
    // No audio properties: only the tags are needed.
    TagLib::MPEG::File f(file.c_str(), false);
    if (!f.isValid())
        return false;
    f.ID3v2Tag(true)->setArtist(artist);
    return f.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3, TagLib::File::DoNotDuplicate);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: taglib_write ARTIST FOLDER...\n");
        return 2;
    }
    const TagLib::String artist(argv[1], TagLib::String::UTF8);
    int written = 0, failed = 0;
    for (int i = 2; i < argc; ++i) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(argv[i], ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (ec)
                break;
            if (it->is_regular_file() && isMp3(it->path()))
                (write(it->path(), artist) ? written : failed)++;
        }
    }
    std::printf("written %d, failed %d\n", written, failed);
    return failed ? 1 : 0;
}
