#pragma once
// A multi-point colour search written the way OpenCV-based engines write it: an inRange mask of
// the first colour, its non-zero places listed, and each place checked point by point. A peer
// for the benchmarks only; the program itself never uses OpenCV.

#include "Pattern.h"
#include "colour.h"

#include <vector>

namespace peers {

// Every match of the pattern in row order, as colour::FindAll gives it without a region.
std::vector<colour::PixelPoint> OpenCvFindAll(const colour::ImageView& image,
                                              const colour::Pattern& pattern);

} // namespace peers
