#include "quiz/question_order.h"

#include <chrono>
#include <numeric>
#include <random>

namespace quiz {
namespace {

// Uniform draws from 0..n without modulo bias.
class ClockSeededGenerator {
  public:
    ClockSeededGenerator() {
        const auto ticks = static_cast<std::uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
        std::random_device device;
        std::seed_seq seed{static_cast<std::uint32_t>(ticks),
                           static_cast<std::uint32_t>(ticks >> 32), device(), device()};
        engine_.seed(seed);
    }

    std::size_t draw(std::size_t maxInclusive) {
        return std::uniform_int_distribution<std::size_t>(0, maxInclusive)(engine_);
    }

  private:
    std::mt19937_64 engine_;
};

}  // namespace

std::vector<std::int32_t> SequentialOrder(std::int32_t count) {
    std::vector<std::int32_t> order(count > 0 ? static_cast<std::size_t>(count) : 0);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

void ShuffleOrder(std::span<std::int32_t> order) {
    if (order.size() < 2) return;
    ClockSeededGenerator generator;
    FisherYates(order, generator);
}

}  // namespace quiz
