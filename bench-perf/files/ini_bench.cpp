// Reading settings files of many keys: the time must grow with the number of keys, not with its
// square (a hand-made or generated file can hold tens of thousands).

#include "platform/ini/ini.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string manyKeys(int n) {
    std::string text = "[Section]\r\n";
    for (int i = 0; i < n; ++i)
        text += "Key" + std::to_string(i) + " = " + std::to_string(i * 0.5) + "\r\n";
    return text;
}

void readKeys(benchmark::State& state, ini::Order order) {
    const std::string text = manyKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ini::Store store(order);
        store.readText(text);
        benchmark::DoNotOptimize(store.hasKey("Section", "Key1"));
    }
    state.SetComplexityN(state.range(0));
}

void BM_IniReadFileOrder(benchmark::State& state) {
    readKeys(state, ini::Order::File);
}
void BM_IniReadSorted(benchmark::State& state) {
    readKeys(state, ini::Order::Sorted);
}

} // namespace

BENCHMARK(BM_IniReadFileOrder)->RangeMultiplier(4)->Range(625, 40000)->Complexity(benchmark::oN);
BENCHMARK(BM_IniReadSorted)->RangeMultiplier(4)->Range(625, 40000)->Complexity(benchmark::oN);
