#pragma once
// Splitting the rows of a picture over threads, for the engine and the image reader alike.

#include <system_error>
#include <thread>
#include <vector>

namespace colour {

// Runs work(first, end) over [0, rows) in `bands` nearly equal bands of rows (at least one),
// each but the last on a thread of its own and the last on the calling thread; returns when all
// are done. A band whose thread cannot be started runs on the calling thread.
template <typename Work> void ForRowBands(int rows, unsigned bands, const Work& work) {
    bands = bands == 0 ? 1 : bands;
    std::vector<std::jthread> helpers;
    helpers.reserve(bands - 1);
    auto bandStart = [&](unsigned band) {
        return static_cast<int>(static_cast<long long>(rows) * band / bands);
    };
    for (unsigned band = 0; band + 1 < bands; ++band) {
        const int first = bandStart(band);
        const int end = bandStart(band + 1);
        try {
            helpers.emplace_back([&work, first, end] { work(first, end); });
        } catch (const std::system_error&) {
            work(first, end);
        }
    }
    work(bandStart(bands - 1), rows);
    // The helpers join as they go out of scope.
}

} // namespace colour
