#include "path_geometry.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void ComputePathHundredRecords(benchmark::State &state)
{
    QList<rcx::pathsketch::MapRecord> records;
    for (int k = 0; k < rcx::pathsketch::kMaxMapRecords; ++k)
        records.append({std::int16_t(5 + k % 7), std::int16_t(k % 2 ? -1 : 1), std::int16_t(3 + k % 5)});
    for (auto _ : state) {
        auto path = rcx::pathsketch::computePath(records, 6930, 5145, u"10"_s, u"10"_s);
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(ComputePathHundredRecords)->Unit(benchmark::kMicrosecond);

} // namespace
