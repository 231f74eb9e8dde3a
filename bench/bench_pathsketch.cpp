/*
 * Times pathsketch's path computation and its magnification fit on a run of the largest record
 * count. Both benchmarks build the same records once, before the timed loop, so only the call
 * under test is measured.
 */
#include "magnification_fit.h"
#include "path_geometry.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

QList<rcx::pathsketch::MapRecord> hundredRecords()
{
    QList<rcx::pathsketch::MapRecord> records;
    // The remainders vary the records but give the same input on every run: k = 8 appends {6, 1,
    // 6}.
    for (int k = 0; k < rcx::pathsketch::kMaxMapRecords; ++k)
        records.append({std::int16_t(5 + k % 7), std::int16_t(k % 2 ? -1 : 1), std::int16_t(3 + k % 5)});
    return records;
}

void ComputePathHundredRecords(benchmark::State &state)
{
    const QList<rcx::pathsketch::MapRecord> records = hundredRecords();
    for (auto _ : state) {
        auto path = rcx::pathsketch::computePath(records, 6930, 5145, u"10"_s, u"10"_s);
        // Without this the optimizer could drop a result that nothing reads.
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(ComputePathHundredRecords)->Unit(benchmark::kMicrosecond);

// "Magnification to fit" on the largest run, in the window as it opens.
void FitMagnificationHundredRecords(benchmark::State &state)
{
    const QList<rcx::pathsketch::MapRecord> records = hundredRecords();
    for (auto _ : state) {
        auto fit = rcx::pathsketch::fitMagnification(records, 6930, 5145, u"10"_s, QRect(-7, -7, 6930, 4200));
        benchmark::DoNotOptimize(fit);
    }
}
BENCHMARK(FitMagnificationHundredRecords)->Unit(benchmark::kMicrosecond);

} // namespace
