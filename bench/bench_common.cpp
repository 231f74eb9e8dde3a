#include "result_file.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// One short result line, as the keyboard remote writes it at every key.
void WriteResultShortLine(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (auto _ : state) {
        const rcx::ResultWrite write =
            rcx::writeResultLine(QStringLiteral("stop"), rcx::ResultPlace::WorkingDirectory);
        if (!write.ok)
            state.SkipWithError("result.log could not be written");
    }
    QDir::setCurrent(previous);
}
BENCHMARK(WriteResultShortLine)->Unit(benchmark::kMicrosecond);

} // namespace
