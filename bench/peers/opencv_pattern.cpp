/*
 * Builds a byte mask of the pixels that fall in one of the pattern's first colour ranges, then
 * keeps the marked places whose other points hold as well. The picture is wrapped where it lies,
 * without a copy, and is only read.
 */
#include "opencv_pattern.h"

#include "DeviationSet.h"

#include <opencv2/core.hpp>

namespace peers {

std::vector<colour::PixelPoint> OpenCvFindAll(const colour::ImageView& image,
                                              const colour::Pattern& pattern) {
    // The picture as OpenCV holds it (the engine's bytes are red, green, blue; so are the
    // bounds below, so no conversion is needed).
    const cv::Mat picture(image.height, image.width, CV_8UC3, const_cast<std::uint8_t*>(image.data),
                          static_cast<std::size_t>(image.stride));
    cv::Mat first = cv::Mat::zeros(picture.size(), CV_8U);
    cv::Mat mask;
    for (const colour::TColorFw& range : colour::ToColorFws(pattern.first)) {
        cv::inRange(picture, cv::Scalar(range.minr, range.ming, range.minb),
                    cv::Scalar(range.maxr, range.maxg, range.maxb), mask);
        // OR-ing into one mask lists a place once even when two overlapping ranges admit its
        // pixel.
        cv::bitwise_or(first, mask, first);
    }
    std::vector<cv::Point> candidates;
    cv::findNonZero(first, candidates);
    struct Point {
        int dx, dy;
        bool negative;
        std::vector<colour::TColorFw> ranges;
    };
    // The ranges are worked out once here rather than again for each candidate.
    std::vector<Point> points;
    for (const colour::PatternPoint& p : pattern.points) {
        points.push_back({p.dx, p.dy, p.negative, colour::ToColorFws(p.colours)});
    }
    std::vector<colour::PixelPoint> found;
    for (const cv::Point& at : candidates) {
        bool holds = true;
        for (const Point& point : points) {
            const int x = at.x + point.dx;
            const int y = at.y + point.dy;
            // A point that falls off the picture fails the candidate, even a negative one. This
            // test must precede the pixel read below.
            if (x < 0 || y < 0 || x >= picture.cols || y >= picture.rows) {
                holds = false;
                break;
            }
            const cv::Vec3b& pixel = picture.at<cv::Vec3b>(y, x);
            bool admitted = false;
            for (const colour::TColorFw& range : point.ranges) {
                admitted = admitted || range.contains(pixel[0], pixel[1], pixel[2]);
            }
            // An ordinary point fails when no range admits the pixel, a negative one when some
            // range does.
            if (admitted == point.negative) {
                holds = false;
                break;
            }
        }
        if (holds) {
            found.push_back({at.x, at.y});
        }
    }
    return found;
}

} // namespace peers
