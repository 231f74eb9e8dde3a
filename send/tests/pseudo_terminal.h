#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace rcx::send::testing {

// A pseudo-terminal standing in for the serial line: the program under test
// opens the slave by its path, the test reads what arrives on the master.
// The test keeps a descriptor of the slave open itself, so the line is not
// hung up when the program closes it between packets and the slave's
// settings can be read back through the master.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
        m_slave = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal()
    {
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
    // Fills the line's buffer, as a peer that takes no data leaves it: from
    // now on nothing written on the slave is taken. False if it cannot.
    bool fill() const
    {
        const int flags = ::fcntl(m_slave, F_GETFL);
        if (flags < 0 || ::fcntl(m_slave, F_SETFL, flags | O_NONBLOCK) != 0)
            return false;
        // The kernel moves written data on to the master's buffer in the
        // background and so makes room again: the line is full once it has
        // stayed unwritable for a while.
        const QByteArray block(4096, 'x');
        bool full = false;
        for (;;) {
            const ssize_t written = ::write(m_slave, block.constData(), size_t(block.size()));
            if (written > 0)
                continue;
            if (written < 0 && errno != EAGAIN)
                break;
            pollfd writable{m_slave, POLLOUT, 0};
            if (::poll(&writable, 1, 300) == 0) {
                full = true;
                break;
            }
        }
        ::fcntl(m_slave, F_SETFL, flags);
        return full;
    }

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
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};

} // namespace rcx::send::testing
