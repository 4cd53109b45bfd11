// The demo plant's random source: std::mt19937_64, whose output the C++
// standard fixes, with distributions of our own, so that a seed gives the same
// plant with every compiler and library.
#pragma once

#include <cstdint>
#include <random>
#include <span>

namespace plantdb::demo {

class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : engine_(seed) {}

    // A whole number in [low, high].
    std::int64_t integer(std::int64_t low, std::int64_t high)
    {
        const auto span = static_cast<unsigned __int128>(static_cast<std::uint64_t>(high - low) + 1);
        return low + static_cast<std::int64_t>((span * engine_()) >> 64);
    }

    // Uniform in [0, 1), from the top 53 bits.
    double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

    // Uniform in [low, high), rounded to `decimals` places.
    double real(double low, double high, int decimals)
    {
        double scale = 1;
        for (int i = 0; i < decimals; ++i) scale *= 10;
        const auto steps = static_cast<std::int64_t>((high - low) * scale);
        return low + static_cast<double>(integer(0, steps - 1)) / scale;
    }

    bool chance(double probability) { return unit() < probability; }

    // An index drawn with the given relative weights (not all zero).
    std::size_t weighted(std::span<const double> weights)
    {
        double total = 0;
        for (double w : weights) total += w;
        double point = unit() * total;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (point < weights[i]) return i;
            point -= weights[i];
        }
        return weights.size() - 1;
    }

    template <typename T>
    const T& pick(std::span<const T> items)
    {
        return items[static_cast<std::size_t>(integer(0, static_cast<std::int64_t>(items.size()) - 1))];
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace plantdb::demo
