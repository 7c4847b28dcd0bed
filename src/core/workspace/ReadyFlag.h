#pragma once

namespace zr {

// Set while no command runs. Commands that load or change files do nothing
// while it is clear, and keep it clear while they run.
class ReadyFlag {
public:
    bool isSet() const { return m_ready; }
    // Clears the flag; false (and nothing changed) when it was clear already.
    bool tryClear()
    {
        if (!m_ready)
            return false;
        m_ready = false;
        return true;
    }
    void set() { m_ready = true; }

private:
    bool m_ready = true;
};

// Clears the ready flag for a scope and sets it again on every way out.
// acquired() is false when another command was running.
class BusyScope {
public:
    explicit BusyScope(ReadyFlag& flag)
        : m_flag(flag)
        , m_acquired(flag.tryClear())
    {
    }
    ~BusyScope()
    {
        if (m_acquired)
            m_flag.set();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    bool acquired() const { return m_acquired; }

private:
    ReadyFlag& m_flag;
    bool m_acquired;
};

} // namespace zr
