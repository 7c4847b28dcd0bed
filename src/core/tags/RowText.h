#pragma once

#include <QString>
#include <QStringView>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <unordered_set>

namespace zr {

// A text of a row record (a tag field, a file name, a path): one pointer
// (8 bytes, where a QString takes 24), no memory at all when empty, and one
// block with a reference count otherwise, holding the characters as Latin-1
// (one byte each) when they all fit, else as UTF-16. Copies share the block;
// a text is never changed in place, only replaced. Converts to and from
// QString implicitly, so a record field reads and is assigned like one.
//
// The representation is canonical (Latin-1 exactly when every character is
// below U+0100), so equal texts have equal bytes.
class RowText {
public:
    RowText() noexcept = default;
    RowText(const QString& text) // NOLINT: a record field is assigned QStrings
        : RowText(QStringView(text))
    {
    }
    RowText(QStringView text);
    RowText(QLatin1StringView text);
    // UTF-8, as a QString would read it.
    RowText(const char* utf8)
        : RowText(QString::fromUtf8(utf8))
    {
    }
    RowText(const RowText& other) noexcept
        : m_block(other.m_block)
    {
        if (m_block)
            m_block->ref.fetch_add(1, std::memory_order_relaxed);
    }
    RowText(RowText&& other) noexcept
        : m_block(other.m_block)
    {
        other.m_block = nullptr;
    }
    RowText& operator=(const RowText& other) noexcept
    {
        RowText copy(other);
        swap(copy);
        return *this;
    }
    RowText& operator=(RowText&& other) noexcept
    {
        RowText moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~RowText() { release(); }

    void swap(RowText& other) noexcept { std::swap(m_block, other.m_block); }

    QString toQString() const;
    operator QString() const { return toQString(); } // NOLINT: reads like the QString it replaces

    bool isEmpty() const noexcept { return m_block == nullptr; }
    qsizetype size() const noexcept { return m_block ? qsizetype(m_block->size) : 0; }
    void clear() noexcept { release(); }
    bool isLatin1() const noexcept { return !m_block || !m_block->wide; }
    // The characters without a copy: one of the two, by isLatin1().
    QLatin1StringView latin1View() const noexcept;
    QStringView utf16View() const noexcept;

    bool startsWith(QStringView prefix, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    // Whether both share one block (the same copy, not only equal texts).
    bool sharesWith(const RowText& other) const noexcept { return m_block == other.m_block; }

    friend bool operator==(const RowText& a, const RowText& b) noexcept;
    friend bool operator==(const RowText& a, QStringView b) noexcept;
    friend bool operator==(const RowText& a, const QString& b) noexcept { return a == QStringView(b); }
    friend bool operator==(const RowText& a, QLatin1StringView b) noexcept;
    friend bool operator==(const RowText& a, const char* b) { return a == QString::fromUtf8(b); }

    std::size_t hash() const noexcept;

    // Bytes of memory the text holds beyond the pointer (the block).
    std::size_t blockBytes() const noexcept;

private:
    struct Block {
        std::atomic<std::int32_t> ref;
        std::uint32_t size : 31;
        std::uint32_t wide : 1;
        char data[1]; // size bytes (Latin-1) or 2 * size bytes (UTF-16)
    };
    static Block* allocate(std::size_t size, bool wide);
    void release() noexcept;

    Block* m_block = nullptr;
};

struct RowTextHash {
    std::size_t operator()(const RowText& t) const noexcept { return t.hash(); }
};

// Makes equal texts share one block: every text given to share() that
// equals one seen before becomes a copy of that one. Used while a load
// stores its records (artist, album, year, genre and comment repeat over
// thousands of files, and the two tags of a file mostly hold the same
// texts); dropped afterwards, the shared blocks live on in the records.
class RowTextPool {
public:
    void share(RowText& text);
    void clear() { m_texts.clear(); }
    std::size_t size() const { return m_texts.size(); }

private:
    std::unordered_set<RowText, RowTextHash> m_texts;
};

} // namespace zr
