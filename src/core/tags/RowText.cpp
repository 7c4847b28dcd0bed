/*
 * Keeps a text in one malloc'ed block of header and characters, shared by reference count, and
 * reads, compares and hashes it from there. The constructors leave the pointer null for an empty
 * text and otherwise settle the width before copying, so a wide block holds at least one character
 * above 0xFF. Equality and hash() rely on this to work on raw bytes, and RowTextPool relies on
 * both to find an equal text and take over its block.
 */
#include "tags/RowText.h"

#include <QHashFunctions>
#include <cstdlib>
#include <cstring>
#include <new>

namespace zr {

RowText::Block* RowText::allocate(std::size_t size, bool wide)
{
    // The characters run on past data[1], so the size counts from the offset of data: five
    // characters add 5 bytes, or 10 when wide. Very short texts are rounded up to a whole Block.
    const std::size_t bytes = offsetof(Block, data) + (wide ? 2 * size : size);
    void* memory = std::malloc(bytes < sizeof(Block) ? sizeof(Block) : bytes);
    if (!memory)
        throw std::bad_alloc();
    Block* b = static_cast<Block*>(memory);
    new (&b->ref) std::atomic<std::int32_t>(1);
    b->size = std::uint32_t(size);
    b->wide = wide ? 1 : 0;
    return b;
}

void RowText::release() noexcept
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last owner. The
    // acquire-release order makes the other owners' use of the block finish before it is freed.
    if (m_block && m_block->ref.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        m_block->ref.~atomic();
        std::free(m_block);
    }
    m_block = nullptr;
}

RowText::RowText(QStringView text)
{
    const qsizetype n = text.size();
    if (n == 0)
        return;
    bool wide = false;
    const char16_t* chars = text.utf16();
    for (qsizetype i = 0; i < n; ++i)
        if (chars[i] > 0xFF) {
            wide = true;
            break;
        }
    m_block = allocate(std::size_t(n), wide);
    if (wide) {
        std::memcpy(m_block->data, chars, std::size_t(n) * 2);
    } else {
        char* out = m_block->data;
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char(chars[i]);
    }
}

RowText::RowText(QLatin1StringView text)
{
    if (text.isEmpty())
        return;
    m_block = allocate(std::size_t(text.size()), false);
    std::memcpy(m_block->data, text.data(), std::size_t(text.size()));
}

QLatin1StringView RowText::latin1View() const noexcept
{
    if (!m_block || m_block->wide)
        return {};
    return QLatin1StringView(m_block->data, qsizetype(m_block->size));
}

QStringView RowText::utf16View() const noexcept
{
    if (!m_block || !m_block->wide)
        return {};
    return QStringView(reinterpret_cast<const char16_t*>(m_block->data), qsizetype(m_block->size));
}

QString RowText::toQString() const
{
    if (!m_block)
        return QString();
    if (m_block->wide)
        return utf16View().toString();
    return QString(latin1View());
}

bool RowText::startsWith(QStringView prefix, Qt::CaseSensitivity cs) const
{
    if (!m_block)
        return prefix.isEmpty();
    if (m_block->wide)
        return utf16View().startsWith(prefix, cs);
    return latin1View().startsWith(prefix, cs);
}

bool operator==(const RowText& a, const RowText& b) noexcept
{
    if (a.m_block == b.m_block)
        return true;
    if (!a.m_block || !b.m_block)
        return false;
    // A different width alone proves the texts differ, since the width follows from the
    // characters.
    if (a.m_block->size != b.m_block->size || a.m_block->wide != b.m_block->wide)
        return false;
    return std::memcmp(a.m_block->data, b.m_block->data, a.m_block->wide ? 2 * a.m_block->size : a.m_block->size) == 0;
}

bool operator==(const RowText& a, QStringView b) noexcept
{
    if (!a.m_block)
        return b.isEmpty();
    if (a.m_block->wide)
        return a.utf16View() == b;
    return a.latin1View() == b;
}

bool operator==(const RowText& a, QLatin1StringView b) noexcept
{
    if (!a.m_block)
        return b.isEmpty();
    if (a.m_block->wide)
        return a.utf16View() == b;
    return a.latin1View() == b;
}

std::size_t RowText::hash() const noexcept
{
    if (!m_block)
        return 0;
    return qHashBits(m_block->data, m_block->wide ? 2 * std::size_t(m_block->size) : m_block->size, m_block->wide);
}

std::size_t RowText::blockBytes() const noexcept
{
    if (!m_block)
        return 0;
    return offsetof(Block, data) + (m_block->wide ? 2 * std::size_t(m_block->size) : m_block->size);
}

void RowTextPool::share(RowText& text)
{
    if (text.isEmpty())
        return;
    // The set's copy holds a reference of its own, so the block lives at least as long as the pool
    // keeps it. On a duplicate, the assignment drops the caller's block for the stored one.
    const auto [it, inserted] = m_texts.insert(text);
    if (!inserted)
        text = *it;
}

} // namespace zr
