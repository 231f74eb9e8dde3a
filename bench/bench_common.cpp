#include "result_file.h"
#include "window_test.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// One short result line, as the keyboard remote writes it at every key.
void WriteResultShortLine(benchmark::State &state)
{
    const rcx::testing::WorkingDirectory dir;
    for (auto _ : state) {
        const rcx::ResultWrite write = rcx::writeResultLine(u"stop"_s, rcx::ResultPlace::WorkingDirectory);
        if (!write.ok)
            state.SkipWithError("result.log could not be written");
    }
}
BENCHMARK(WriteResultShortLine)->Unit(benchmark::kMicrosecond);

} // namespace
