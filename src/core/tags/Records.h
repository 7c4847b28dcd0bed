#pragma once

#include "tags/ErrorStatus.h"
#include "tags/RowText.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace zr {

// The file's name and full path.
struct structFilePathData {
    RowText fileName; // name with extension, without the folder
    RowText fullPath; // folder, separator and file name
};

// The MPEG facts of a file and the thirteen display texts built from them.
// The facts are kept as numbers (a few bytes per file instead of thirteen
// strings); text() formats them the same way every time. The numbers are set
// once by the MPEG analysis; a row refresh updates only the file size and the
// header position, so the other texts keep what the load showed.
struct structszMpgHeader {
    enum Text {
        FileSize = 0,
        HeaderPosition = 1,
        Length = 2,
        VersionLayer = 3,
        Bitrate = 4,
        Frames = 5,
        SampleRate = 6,
        Mode = 7,
        Crc = 8,
        Copyright = 9,
        Original = 10,
        Emphasis = 11,
        NoAudio = 12,
        TextCount = 13,
    };

    std::int64_t fileSize = 0;        // text 0
    std::int64_t headerPosition = -1; // text 1; -1: no audio found ("Invalid" texts)
    std::int64_t frames = 0;          // text 5
    std::int32_t lengthSeconds = 0;   // text 2 (68 years fit; longer shows 68 years)
    std::int32_t bitrate = 0;         // text 4 (kbps)
    std::int32_t sampleRate = 0;      // text 6 (Hz)
    std::uint8_t versionBits = 0;     // text 3: 0 MPEG 2.5, 2 MPEG 2, 3 MPEG 1
    std::uint8_t layerBits = 0;       // text 3: 3 Layer I, 2 Layer II, 1 Layer III
    std::uint8_t channelMode = 0;     // text 7: 0 Stereo, 1 Joint Stereo, 2 Dual Channel, 3 Mono
    std::uint8_t emphasis = 0;        // text 11: 0 None, 1 50/15 ms, 2 reserved, 3 CCIT J.17
    bool crc = false;                 // text 8 (a CRC follows the header)
    bool copyright = false;           // text 9
    bool original = false;            // text 10
    bool vbr = false;                 // text 4 suffix " VBR"

    bool hasAudio() const { return headerPosition != -1; }
    QString text(int index) const;

    bool operator==(const structszMpgHeader&) const = default;
};

// A number with "," between every group of three digits ("1,234,567").
QString withThousandsSeparators(std::int64_t value);

// The ID3v1.1 row of a file.
struct structID3v11 {
    RowText title;
    RowText artist;
    RowText album;
    RowText year;
    RowText comment;
    RowText track; // "0" to "255"
    RowText genre; // a genre name, or "Other"
    int noTag = 1; // 1: no ID3v1 tag (or it could not be read)

    structszMpgHeader* mpeg = nullptr;
    structFilePathData* path = nullptr;
    CErrorStatus* status = nullptr;

    // The record of a file without an ID3v1 tag; references stay untouched.
    void setDefault();
};

// The texts of the ID3v2 fields beyond the seven of the lists (album
// artist, disc, composer, ...), by their place in the field table. Most
// files hold few of them: until one is set they take one pointer.
class MoreTexts {
public:
    static constexpr int kCount = 9;

    MoreTexts() = default;
    MoreTexts(const MoreTexts& other)
        : m_texts(other.m_texts ? std::make_unique<Texts>(*other.m_texts) : nullptr)
    {
    }
    MoreTexts(MoreTexts&&) noexcept = default;
    MoreTexts& operator=(const MoreTexts& other)
    {
        if (this != &other)
            m_texts = other.m_texts ? std::make_unique<Texts>(*other.m_texts) : nullptr;
        return *this;
    }
    MoreTexts& operator=(MoreTexts&&) noexcept = default;

    bool isEmpty() const { return !m_texts; }
    // An empty text when none was set.
    const RowText& at(int index) const;
    // Setting an empty text where none is held takes no memory.
    void set(int index, const RowText& text);
    void clear() { m_texts.reset(); }
    // The texts held (none when empty), to share them between records.
    RowText* begin() { return m_texts ? m_texts->data() : nullptr; }
    RowText* end() { return m_texts ? m_texts->data() + kCount : nullptr; }

private:
    using Texts = std::array<RowText, kCount>;
    std::unique_ptr<Texts> m_texts;
};

// The ID3v2.x row of a file.
struct structID3v2x {
    RowText title;
    RowText artist;
    RowText album;
    RowText year;
    RowText comment;
    RowText track;  // TRCK as stored
    RowText genre;  // TCON as stored
    MoreTexts more; // the other fields of the field table
    int noLyrics = 1;
    int noPicture = 1;
    int noTag = 1;

    structszMpgHeader* mpeg = nullptr;
    structFilePathData* path = nullptr;
    CErrorStatus* status = nullptr;

    // Empty texts and all three flags set; references stay untouched.
    void setEmpty();
};

} // namespace zr
