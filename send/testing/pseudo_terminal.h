#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace rcx::send::testing {

// What stands at the far end of the line.
enum class Peer {
    Nobody,      // nothing reads the line but the test itself (read())
    Tower,       // a tower: it repeats every byte it reads, at once
    Silent,      // reads the line and repeats nothing: no tower, or one that does not echo
    ChangedByte, // repeats the packet with its sixth byte (the message number) changed
    FiveBytes,   // repeats only the first five bytes of each packet
    Late,        // repeats each packet whole, but only well after the link has stopped waiting
};

// How late the late peer repeats a packet, counted from its last byte.
inline constexpr int kLateEchoMs = 600;

// A pseudo-terminal standing in for the serial line: the program under test
// opens the slave by its path, the test reads what arrives on the master.
// The test keeps a descriptor of the slave open itself, in raw mode as a port
// nobody has open, so the line is not hung up when the program closes it
// between packets, the slave's settings can be read back through the master,
// and an echo coming in meanwhile waits in the slave's input, as on a serial
// port, rather than being echoed back by the terminal. A peer other than
// Nobody runs on a thread of its own, reading the master as a tower would and
// keeping what it read for read().
class PseudoTerminal
{
public:
    explicit PseudoTerminal(Peer peer = Peer::Tower) : m_peer(peer)
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
        m_slave = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY);
        if (m_slave < 0)
            return;
        termios raw{};
        ::tcgetattr(m_slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(m_slave, TCSANOW, &raw);
        if (m_peer != Peer::Nobody)
            m_thread = std::thread([this] { answer(); });
    }
    ~PseudoTerminal()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isOpen() const { return m_master >= 0 && m_slave >= 0; }
    QString slavePath() const { return m_slavePath; }

    // Up to count bytes that reach the master before the deadline.
    QByteArray read(int count, int timeoutMs = 5000) const
    {
        if (m_peer != Peer::Nobody) {
            std::unique_lock lock(m_mutex);
            m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return m_received.size() >= count; });
            QByteArray bytes = m_received.left(count);
            m_received.remove(0, bytes.size());
            return bytes;
        }
        QByteArray bytes;
        QDeadlineTimer deadline(timeoutMs);
        while (bytes.size() < count && !deadline.hasExpired()) {
            pollfd ready{m_master, POLLIN, 0};
            if (::poll(&ready, 1, int(deadline.remainingTime())) <= 0 || !(ready.revents & POLLIN))
                continue;
            char buffer[64];
            const ssize_t got = ::read(m_master, buffer, sizeof buffer);
            if (got > 0)
                bytes.append(buffer, got);
        }
        return bytes;
    }

    // What arrives within a short while; for checking that nothing does.
    QByteArray pending(int waitMs = 200) const { return read(1 << 16, waitMs); }

    // The slave's line settings (on Linux the master reports those of its slave).
    termios settings() const
    {
        termios t{};
        ::tcgetattr(m_slave, &t);
        return t;
    }
    // The line settings as they stood when the peer read the first byte of the
    // last packet: those the program had set on the port it had open then (a
    // serial port component may restore the earlier ones on close). The
    // Linux pseudo-terminal keeps no parity, so that shows as none.
    termios settingsAtLastPacket() const
    {
        std::lock_guard lock(m_mutex);
        return m_settingsAtPacket;
    }

    // Echoes the peer has put on the line so far; waits up to timeoutMs for
    // the count-th.
    int echoesSent(int count = 0, int timeoutMs = 0) const
    {
        std::unique_lock lock(m_mutex);
        m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_echoes >= count; });
        return m_echoes;
    }

    // When the peer last put echoed bytes on the line.
    std::chrono::steady_clock::time_point lastEchoAt() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastEchoAt;
    }

    // Stops the line taking data, as a peer holding it off or an adapter
    // that no longer sends leaves it: from now on nothing written on the
    // slave is taken, until resumeTaking(). The stop is the terminal's own
    // (suspended output), so it holds through whatever a program opening the
    // port does there, new settings or flushed queues. False if it cannot.
    bool stopTaking() const { return ::tcflow(m_slave, TCOOFF) == 0; }
    bool resumeTaking() const { return ::tcflow(m_slave, TCOON) == 0; }

    // Puts the line into another state, as another program could between sends.
    void scramble() const
    {
        termios t = settings();
        ::cfsetispeed(&t, B9600);
        ::cfsetospeed(&t, B9600);
        t.c_cflag = (t.c_cflag & ~(CSIZE | CSTOPB)) | CS7 | CSTOPB;
        ::tcsetattr(m_slave, TCSANOW, &t);
    }

private:
    // The peer's loop: reads what the link writes and answers as its kind does.
    void answer()
    {
        constexpr int kPacketSize = 9;
        int position = 0; // within the packet being read
        QByteArray late;  // a packet held back by the late peer
        std::chrono::steady_clock::time_point lateAt;
        while (!m_stop) {
            pollfd ready{m_master, POLLIN, 0};
            const int waitMs = late.isEmpty() ? 20 : 1;
            if (::poll(&ready, 1, waitMs) > 0 && (ready.revents & POLLIN)) {
                char buffer[64];
                const ssize_t got = ::read(m_master, buffer, sizeof buffer);
                if (got > 0) {
                    if (position == 0) {
                        // Read before the echo goes back, while the program still waits for it.
                        const termios line = settings();
                        std::lock_guard lock(m_mutex);
                        m_settingsAtPacket = line;
                    }
                    QByteArray echo;
                    int answered = 0; // packets that ended in this read and were echoed, whole or in part
                    for (ssize_t i = 0; i < got; ++i) {
                        const char byte = buffer[i];
                        switch (m_peer) {
                        case Peer::Tower: echo += byte; break;
                        case Peer::ChangedByte: echo += position == 5 ? char(byte ^ 0x01) : byte; break;
                        case Peer::FiveBytes:
                            if (position < 5)
                                echo += byte;
                            break;
                        case Peer::Late:
                            late += byte;
                            lateAt =
                                std::chrono::steady_clock::now() + std::chrono::milliseconds(kLateEchoMs);
                            break;
                        case Peer::Silent:
                        case Peer::Nobody: break;
                        }
                        position = (position + 1) % kPacketSize;
                        if (position == 0 && m_peer != Peer::Silent && m_peer != Peer::Late)
                            ++answered;
                    }
                    writeToLine(echo);
                    const auto now = std::chrono::steady_clock::now();
                    std::lock_guard lock(m_mutex);
                    if (!echo.isEmpty())
                        m_lastEchoAt = now;
                    m_received.append(buffer, int(got));
                    m_echoes += answered;
                    m_arrived.notify_all();
                }
            }
            if (!late.isEmpty() && std::chrono::steady_clock::now() >= lateAt) {
                writeToLine(late);
                late.clear();
                std::lock_guard lock(m_mutex);
                ++m_echoes;
                m_arrived.notify_all();
            }
        }
    }

    void writeToLine(const QByteArray &bytes) const
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (written < 0 && errno != EINTR)
                return;
            done += written > 0 ? written : 0;
        }
    }

    Peer m_peer = Peer::Nobody;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    mutable QByteArray m_received; // what the peer read and read() has not yet given out
    std::chrono::steady_clock::time_point m_lastEchoAt;
    termios m_settingsAtPacket{};
    int m_echoes = 0; // packets the peer has answered, whole or in part
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};

} // namespace rcx::send::testing
