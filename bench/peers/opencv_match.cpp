// The job of "zerith match IMAGE SET" written the usual way with OpenCV: imread, one inRange per
// deviation text, the masks OR-ed together, and non-zero counts. A peer for the whole-process
// figures only; the program itself never uses OpenCV.

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

int Hex2(const std::string& text, std::size_t at) {
    return std::stoi(text.substr(at, 2), nullptr, 16);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: opencv_match IMAGE SET\n");
        return 2;
    }
    const cv::Mat image = cv::imread(argv[1], cv::IMREAD_COLOR); // BGR
    if (image.empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> texts;
    std::stringstream set(argv[2]);
    for (std::string text; std::getline(set, text, '|');) {
        texts.push_back(text);
    }
    cv::Mat any = cv::Mat::zeros(image.size(), CV_8U);
    cv::Mat mask;
    for (const std::string& text : texts) {
        int low[3];
        int high[3];
        for (int c = 0; c < 3; ++c) {
            const int centre = Hex2(text, 2 * c);
            const int deviation = Hex2(text, 7 + 2 * c);
            low[c] = centre - deviation;
            high[c] = centre + deviation;
        }
        cv::inRange(image, cv::Scalar(low[2], low[1], low[0]),
                    cv::Scalar(high[2], high[1], high[0]), mask);
        std::printf("%s %d\n", text.c_str(), cv::countNonZero(mask));
        cv::bitwise_or(any, mask, any);
    }
    std::printf("all %d\n", cv::countNonZero(any));
    return 0;
}
