// BigDouble beside plain doubles: arithmetic, comparison, Pow and the text forms.
// Every benchmark runs over the same 1024 varied inputs; "time/op" is the time of one
// operation in seconds (4.8n is 4.8 ns) and "allocs/op" the heap allocations it made.
// At the end it prints the text forms' times as ratios to std::to_chars of a double in the
// same run (with --benchmark_repetitions, of the medians).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/runtime/AllocationCounter.h"
#include "primitives/BigDouble.h"

using driftline::BigDouble;

namespace {

// Each vector in Inputs must hold this many entries, since the operations index them up to COUNT
// without a bounds check. It is also the number of operations counted per iteration.
constexpr size_t COUNT = 1024;

struct Inputs {
  std::vector<double> x, y;  // plain doubles, up to about 1e30
  std::vector<BigDouble> a, b;  // the same amounts as BigDouble
  std::vector<BigDouble> wide;  // exponents up to ±1000
  std::vector<BigDouble> shown;  // amounts from 1 to 1e1000, as screens show them
  std::vector<int> powers;  // 2 … 60
  // doubleText spells x and bigText spells wide, so the parsing benchmarks read the same texts
  // that DoubleToChars and BigDoubleToString write.
  std::vector<std::string> doubleText, bigText;
};

// Builds the inputs on the first call and returns the same object afterwards, so the benchmarks
// share one set. They call it before their measured loop, which keeps this work out of the time
// and the allocation count.
const Inputs& GetInputs() {
  static const Inputs inputs = [] {
    Inputs in;
    // The fixed seed repeats the sequence from run to run. The draws below share this generator,
    // so adding or reordering one changes the amounts that follow.
    std::mt19937_64 generator(7);
    std::uniform_real_distribution<double> mantissa(1, 10);
    std::uniform_int_distribution<int> exponent(0, 30);
    std::uniform_int_distribution<int> wideExponent(-1000, 1000);
    std::uniform_int_distribution<int> power(2, 60);
    for (size_t i = 0; i < COUNT; ++i) {
      // Indexes 3, 7, 11 and so on are negative, a quarter of x, a and wide, while y, b and shown
      // stay positive. Adding a[3] and b[3] therefore subtracts magnitudes.
      const double sign = i % 4 == 3 ? -1 : 1;
      const double x = sign * mantissa(generator) * std::pow(10.0, exponent(generator));
      const double y = mantissa(generator) * std::pow(10.0, exponent(generator));
      in.x.push_back(x);
      in.y.push_back(y);
      in.a.emplace_back(x);
      in.b.emplace_back(y);
      in.wide.emplace_back(sign * mantissa(generator), wideExponent(generator));
      // Dropping the exponent's sign makes -250 and 250 alike give an amount around 1e250, so
      // nothing here falls below 1.
      in.shown.emplace_back(mantissa(generator), std::abs(wideExponent(generator)));
      in.powers.push_back(power(generator));
      // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308.
      // to_chars adds no terminator, so the text ends at the returned pointer.
      char buffer[32];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, x).ptr;
      in.doubleText.emplace_back(buffer, end);
      in.bigText.push_back(in.wide.back().ToString());
    }
    return in;
  }();
  return inputs;
}

// Runs op(i) for every input index per iteration and reports per-operation figures.
template <typename Op>
void RunOverInputs(benchmark::State& state, Op op) {
  // Read once the caller has fetched its inputs and reserved its buffer, so allocs/op covers the
  // loop and not that preparation.
  const uint64_t allocationsBefore = engine::AllocationCount();
  for (auto _ : state) {
    for (size_t i = 0; i < COUNT; ++i) op(i);
  }
  const double operations = static_cast<double>(state.iterations()) * COUNT;
  // kIsRate divides the operations by the measured time and kInvert turns the result into seconds
  // per operation: 1,000 iterations are 1,024,000 operations, and 4.9152 ms spent on them gives
  // 4.8 ns.
  state.counters["time/op"] = benchmark::Counter(operations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/op"] = static_cast<double>(engine::AllocationCount() - allocationsBefore) / operations;
}

void DoubleAdd(benchmark::State& state) {
  const auto& in = GetInputs();
  // No result depends on an earlier one, and DoNotOptimize makes the compiler compute each
  // although nothing reads it.
  RunOverInputs(state, [&](size_t i) { benchmark::DoNotOptimize(in.x[i] + in.y[i]); });
}
void BigDoubleAdd(benchmark::State& state) {
  const auto& in = GetInputs();
  RunOverInputs(state, [&](size_t i) { benchmark::DoNotOptimize(in.a[i] + in.b[i]); });
}

void DoubleMultiply(benchmark::State& state) {
  const auto& in = GetInputs();
  RunOverInputs(state, [&](size_t i) { benchmark::DoNotOptimize(in.x[i] * in.y[i]); });
}
void BigDoubleMultiply(benchmark::State& state) {
  const auto& in = GetInputs();
  RunOverInputs(state, [&](size_t i) { benchmark::DoNotOptimize(in.a[i] * in.b[i]); });
}

void DoubleCompare(benchmark::State& state) {
  const auto& in = GetInputs();
  RunOverInputs(state, [&](size_t i) { benchmark::DoNotOptimize(in.x[i] < in.y[i]); });
}
void BigDoubleCompare(benchmark::State& state) {
  const auto& in = GetInputs();
  RunOverInputs(state, [&](size_t i) { benchmark::DoNotOptimize(in.a[i] < in.b[i]); });
}

// Running totals: each result feeds the next, so this measures latency rather than throughput.
void DoubleAddChain(benchmark::State& state) {
  const auto& in = GetInputs();
  for (auto _ : state) {
    // Starting again from 0 keeps the total bounded: 1024 positive amounts below about 1e31 add up
    // to about 1e34 at most, far from overflow.
    double sum = 0;
    for (size_t i = 0; i < COUNT; ++i) sum = sum + in.y[i];
    // Keeping the final sum is enough, because every addition before it feeds into it.
    benchmark::DoNotOptimize(sum);
  }
  state.counters["time/op"] = benchmark::Counter(static_cast<double>(state.iterations()) * COUNT,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BigDoubleAddChain(benchmark::State& state) {
  const auto& in = GetInputs();
  for (auto _ : state) {
    BigDouble sum;
    for (size_t i = 0; i < COUNT; ++i) sum = sum + in.b[i];
    benchmark::DoNotOptimize(sum);
  }
  state.counters["time/op"] = benchmark::Counter(static_cast<double>(state.iterations()) * COUNT,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void DoublePow(benchmark::State& state) {
  const auto& in = GetInputs();
  // A double ends near 1.8e308, so amounts with exponents up to 1000 cannot be raised as they are;
  // the mantissa's size alone is used.
  RunOverInputs(state,
                [&](size_t i) { benchmark::DoNotOptimize(std::pow(std::fabs(in.wide[i].Mantissa()), in.powers[i])); });
}
void BigDoublePow(benchmark::State& state) {
  const auto& in = GetInputs();
  RunOverInputs(state, [&](size_t i) { benchmark::DoNotOptimize(BigDouble::Pow(in.wide[i], in.powers[i])); });
}
// Powers whose mantissa overflows a double, through the logarithmic route.
void BigDoublePowOverflow(benchmark::State& state) {
  const auto& in = GetInputs();
  // The powers become 402 to 460. A mantissa of 9 raised to 402 would be about 4e383, past the
  // largest double.
  RunOverInputs(state, [&](size_t i) { benchmark::DoNotOptimize(BigDouble::Pow(in.wide[i], 400 + in.powers[i])); });
}

void DoubleToChars(benchmark::State& state) {
  const auto& in = GetInputs();
  RunOverInputs(state, [&](size_t i) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, in.x[i]).ptr;
    benchmark::DoNotOptimize(buffer);
    benchmark::DoNotOptimize(end);
  });
}
void BigDoubleToString(benchmark::State& state) {
  const auto& in = GetInputs();
  RunOverInputs(state, [&](size_t i) { benchmark::DoNotOptimize(in.wide[i].ToString()); });
}

// Into a kept buffer, as a save writes the record's amounts.
void BigDoubleAppendString(benchmark::State& state) {
  const auto& in = GetInputs();
  std::string buffer;
  buffer.reserve(64);
  RunOverInputs(state, [&](size_t i) {
    // clear() keeps the reserved capacity, so a text that fits needs no new memory for the buffer.
    // Without it the texts would pile up and the buffer would grow during the measurement.
    buffer.clear();
    in.wide[i].AppendString(buffer);
    benchmark::DoNotOptimize(buffer.data());
  });
}

void DoubleFromChars(benchmark::State& state) {
  const auto& in = GetInputs();
  RunOverInputs(state, [&](size_t i) {
    const std::string& text = in.doubleText[i];
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    benchmark::DoNotOptimize(value);
  });
}
void BigDoubleParse(benchmark::State& state) {
  const auto& in = GetInputs();
  RunOverInputs(state, [&](size_t i) { benchmark::DoNotOptimize(BigDouble::Parse(in.bigText[i])); });
}

// Two fixed decimals is the closest plain-double counterpart of the display form.
void DoubleToCharsFixed2(benchmark::State& state) {
  const auto& in = GetInputs();
  RunOverInputs(state, [&](size_t i) {
    // Fixed notation writes out every digit: an amount near -9e30 takes 31 digits, a sign, a point
    // and two decimals, 35 characters in all, so the 32 used for the shortest form would not do.
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, in.x[i], std::chars_format::fixed, 2).ptr;
    benchmark::DoNotOptimize(buffer);
    benchmark::DoNotOptimize(end);
  });
}
void BigDoubleToGameNotation(benchmark::State& state) {
  const auto& in = GetInputs();
  RunOverInputs(state, [&](size_t i) { benchmark::DoNotOptimize(in.shown[i].ToGameNotation()); });
}

// Into a kept buffer, as the HUD and the damage numbers write their labels.
void BigDoubleAppendGameNotation(benchmark::State& state) {
  const auto& in = GetInputs();
  std::string buffer;
  buffer.reserve(64);
  RunOverInputs(state, [&](size_t i) {
    buffer.clear();
    in.shown[i].AppendGameNotation(buffer);
    benchmark::DoNotOptimize(buffer.data());
  });
}

// The console's report, keeping each benchmark's time per operation for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Prints the usual table first, then files each usable time under its benchmark's name. A later
  // entry replaces an earlier one, so with repetitions the median, which is reported after the
  // single runs, is what remains.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto found = run.counters.find("time/op");
      if (found == run.counters.end() || run.error_occurred) continue;
      // Mean, standard deviation and the other aggregates carry the same counter and would
      // overwrite the median.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      // function_name is the bare registered name, without suffixes such as the repetition count,
      // so PrintRatio can look it up by a fixed string.
      timePerOperation[run.run_name.function_name] = found->second.value;
    }
  }

  // Divides two kept times, so 12 ns against a reference of 10 ns prints 1.20. The target is text
  // shown beside the ratio; it is not compared with it.
  void PrintRatio(const char* name, const char* measured, const char* reference, const char* target) const {
    const auto m = timePerOperation.find(measured);
    const auto r = timePerOperation.find(reference);
    // A benchmark left out by a filter or ended by an error has no entry, and its line is skipped;
    // the last test avoids dividing by zero.
    if (m == timePerOperation.end() || r == timePerOperation.end() || r->second <= 0) return;
    std::printf("  %-44s %5.2f  %s\n", name, m->second / r->second, target);
  }

  std::map<std::string, double> timePerOperation;
};

}  // namespace

// The registered function names are the keys that main passes to PrintRatio. After renaming one
// here, change its string there too, or its ratio silently disappears from the report.
BENCHMARK(DoubleAdd);
BENCHMARK(BigDoubleAdd);
BENCHMARK(DoubleMultiply);
BENCHMARK(BigDoubleMultiply);
BENCHMARK(DoubleCompare);
BENCHMARK(BigDoubleCompare);
BENCHMARK(DoubleAddChain);
BENCHMARK(BigDoubleAddChain);
BENCHMARK(DoublePow);
BENCHMARK(BigDoublePow);
BENCHMARK(BigDoublePowOverflow);
BENCHMARK(DoubleToChars);
BENCHMARK(BigDoubleToString);
BENCHMARK(BigDoubleAppendString);
BENCHMARK(DoubleFromChars);
BENCHMARK(BigDoubleParse);
BENCHMARK(DoubleToCharsFixed2);
BENCHMARK(BigDoubleToGameNotation);
BENCHMARK(BigDoubleAppendGameNotation);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already taken out the flags it knows, so whatever is left is a mistake and ends
  // the program before anything runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  // The run fills the reporter's times, so the ratios can only be printed after it.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nText forms against std::to_chars (shortest) of a double, in this run:\n");
  // All four ratios share DoubleToChars as their reference, so leaving that benchmark out empties
  // the whole list.
  reporter.PrintRatio("ToString (storage text, a new string)", "BigDoubleToString", "DoubleToChars", "target <= 1.2");
  reporter.PrintRatio("AppendString (storage text, kept buffer)", "BigDoubleAppendString", "DoubleToChars",
                      "target <= 1.2");
  reporter.PrintRatio("ToGameNotation (a new string)", "BigDoubleToGameNotation", "DoubleToChars", "");
  reporter.PrintRatio("AppendGameNotation (kept buffer)", "BigDoubleAppendGameNotation", "DoubleToChars",
                      "target <= 1.5");
  return 0;
}
