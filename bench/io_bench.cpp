// File-side costs of a big run: reading a 1,000,000-line history file, reading a test record
// of 1,000,000 rows of three columns (detecting its settings), and writing the 1,000,000-step
// CSV of 14 loops.

#include "BenchHistory.h"
#include "core/HistoryFile.h"
#include "core/LoopExport.h"
#include "core/NumberText.h"
#include "core/TestRecord.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace looplab;

namespace {

// Steps in each big file, and the loops written to the CSV.
constexpr std::size_t bigSteps = 1000000;
constexpr int bigLoops = 14;

std::filesystem::path scratchFile(const char* name) {
    return std::filesystem::temp_directory_path() / name;
}

// The file is written once, before timing, with CRLF line ends and '.' as the decimal mark, so
// each timed pass reads the same file.
void readMillionLineHistory(benchmark::State& state) {
    const std::vector<double> strains = bench::cyclicHistory(bigSteps);
    const std::filesystem::path path = scratchFile("looplab_bench_history.txt");
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        for (const double strain : strains) {
            const std::string text = formatNumber(strain, '.');
            std::fprintf(file, "%s\r\n", text.c_str());
        }
        std::fclose(file);
    }
    for (auto _ : state) {
        HistoryReadResult result = readHistoryFile(path.string(), 1, '.');
        // A short read is reported instead of being timed as if it were complete.
        if (result.values.size() != bigSteps) {
            state.SkipWithError("history not read whole");
        }
        benchmark::DoNotOptimize(result.values.data());
    }
    std::filesystem::remove(path);
}

// Goal: at most 0.5 s per read.
void readMillionRowRecord(benchmark::State& state) {
    const std::vector<double> strains = bench::cyclicHistory(bigSteps);
    const std::filesystem::path path = scratchFile("looplab_bench_record.txt");
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // Three header lines (a title, `;`-separated column names, and units) come before the
        // data, and the numbers use ',' as the decimal mark, so the reader has to find both
        // settings itself.
        std::fprintf(file, "Test machine export\r\ntime;strain;stress\r\n[s];[-];[MPa]\r\n");
        for (std::size_t i = 0; i < strains.size(); ++i) {
            const std::string time = formatNumber(0.01 * static_cast<double>(i), ',');
            const std::string strain = formatNumber(strains[i], ',');
            // Time advances 0.01 s per row and stress is 200,000 times strain, so each row has
            // three distinct columns.
            const std::string stress = formatNumber(200000.0 * strains[i], ',');
            std::fprintf(file, "%s;%s;%s\r\n", time.c_str(), strain.c_str(), stress.c_str());
        }
        std::fclose(file);
    }
    TestRecordOptions options;
    // Columns are counted from 1: time is column 1, so strain is 2 and stress is 3.
    options.strainColumn = {2, {}};
    options.stressColumn = {3, {}};
    for (auto _ : state) {
        TestRecord record = readTestRecordFile(path.string(), options);
        if (record.strains.size() != bigSteps) {
            state.SkipWithError("record not read whole");
        }
        benchmark::DoNotOptimize(record.stresses.data());
    }
    std::filesystem::remove(path);
}

// All 14 loops share one strain column, and loop p has stress 200,000 × strain × (1 + 0.01 p); at
// p = 13 that is 1.13 times the stress of loop 0.
void writeMillionStepCsv(benchmark::State& state) {
    LoopResult result;
    result.strains.push_back(bench::cyclicHistory(bigSteps));
    for (int p = 0; p < bigLoops; ++p) {
        Loop loop;
        loop.name = "M" + std::to_string(p);
        loop.stresses.resize(bigSteps);
        for (std::size_t i = 0; i < bigSteps; ++i) {
            loop.stresses[i] = 200000.0 * result.strains[0][i] * (1.0 + 0.01 * p);
        }
        result.loops.push_back(std::move(loop));
    }
    // The column layout is worked out once, outside timing, so each pass times only the write,
    // which overwrites the same file.
    const std::vector<LoopColumn> columns = loopColumns(result);
    const std::filesystem::path path = scratchFile("looplab_bench_loops.csv");
    for (auto _ : state) {
        const std::string error = writeLoopCsvFile(path.string(), result, columns, '.');
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
        }
    }
    std::filesystem::remove(path);
}

// Each benchmark runs at least 2 s, so even slow passes are repeated several times.
BENCHMARK(readMillionLineHistory)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(readMillionRowRecord)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(writeMillionStepCsv)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
