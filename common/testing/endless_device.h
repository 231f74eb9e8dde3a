#pragma once

#include <QByteArray>
#include <QIODevice>

namespace rcx::testing {

// A device that never ends, as a pipe fed without pause or a file that is
// appended to faster than it is read: the same bytes over and over. delivered
// counts what was taken from it, so a test can tell how far a reader went.
class EndlessDevice : public QIODevice
{
public:
    explicit EndlessDevice(QByteArray pattern) : m_pattern(std::move(pattern)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 delivered = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        for (qint64 i = 0; i < maxSize; ++i)
            data[i] = m_pattern.at((delivered + i) % m_pattern.size());
        delivered += maxSize;
        return maxSize;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_pattern;
};

} // namespace rcx::testing
