/*
 * Words the results of pattern work as translated messages, and turns user input, a pattern text
 * or a picture path, into data or an error message. The report functions only format the figures
 * they are given. The two readers throw std::runtime_error with a UTF-8 message meant for display.
 * ReadPatternText() builds its message with ErrorOf(), which turns the parser's exception into a
 * value, and TokenList(), which words the bad tokens.
 */
#include "PatternTexts.h"

#include "ImageFile.h"
#include "ImageFileMessages.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

// "X-3", "X+2" or "X": a coordinate of the engine's result moved by `by`, as a script writes it.
QString Shifted(const QString& name, int by) {
    // A zero shift leaves the bare name, so the message reads X and not X+0.
    if (by == 0)
        return name;
    // The sign is written apart from the digits, so -3 gives X-3. Widening to long long before
    // abs() matters for the smallest int, whose magnitude does not fit in an int.
    return name + (by > 0 ? QStringLiteral("+") : QStringLiteral("-")) +
           QString::number(std::abs(static_cast<long long>(by)));
}

QString Point(const colour::PixelPoint& p) {
    return QStringLiteral("%1,%2").arg(p.x).arg(p.y);
}

// The corners may come in either order and all four edges count as inside: with x1 = 10 and x2 =
// 4, an x from 4 to 10 passes.
bool Inside(const colour::PixelPoint& p, const colour::PixelRect& r) {
    return p.x >= std::min(r.x1, r.x2) && p.x <= std::max(r.x1, r.x2) &&
           p.y >= std::min(r.y1, r.y2) && p.y <= std::max(r.y1, r.y2);
}

QString TokenList(const colour::PatternTextError& error) {
    using Kind = colour::PatternTextError::Kind;
    QStringList tokens;
    for (const colour::PatternTextError::Token& token : error.tokens()) {
        QString why;
        switch (token.kind) {
        case Kind::BadColour:
            why = QCoreApplication::translate("PatternTexts", "不是颜色");
            break;
        case Kind::BadOffset:
            why = QCoreApplication::translate("PatternTexts", "不是偏移");
            break;
        case Kind::BadPoint:
            why = QCoreApplication::translate("PatternTexts", "不是 dx|dy|颜色");
            break;
        case Kind::EmptyPart:
            why = QCoreApplication::translate("PatternTexts", "空白的一段");
            break;
        // These kinds get no reason, so the token is listed in quotes alone. As the switch has no
        // default label, compilers can warn when a new kind is not handled.
        case Kind::NoText:
        case Kind::ExtraLines:
            break;
        }
        const QString quoted = u'"' + QString::fromStdString(token.text) + u'"';
        // The two-argument arg() fills both markers in one pass, so a %2 inside the user's token
        // is left as it is. Chained calls would search the inserted token for markers too.
        tokens << (why.isEmpty()
                       ? quoted
                       : QCoreApplication::translate("PatternTexts", "%1（%2）").arg(quoted, why));
    }
    return tokens.join(QCoreApplication::translate("PatternTexts", "、"));
}

} // namespace

// Nothing is sorted here: the message calls front() the first match in the scan direction, so the
// caller must pass the matches in that order.
QString MatchesReport(const std::vector<colour::PixelPoint>& matches,
                      const std::optional<colour::PixelRect>& target) {
    if (matches.empty())
        return QCoreApplication::translate("PatternTexts", "图中没有匹配。");
    QString text = QCoreApplication::translate("PatternTexts", "匹配 %1 处，按扫描方向第一处：%2")
                       .arg(matches.size())
                       .arg(Point(matches.front()));
    if (target) {
        // A match not inside the target counts as a false one, so 5 matches with 3 inside are
        // reported as 3 and 2.
        const auto inside = static_cast<std::size_t>(
            std::count_if(matches.begin(), matches.end(),
                          [&](const colour::PixelPoint& p) { return Inside(p, *target); }));
        text += u'\n' + QCoreApplication::translate("PatternTexts", "目标内：%1  误匹配：%2")
                            .arg(inside)
                            .arg(matches.size() - inside);
    }
    return text;
}

QString PickReport(const colour::PatternPick& pick, std::size_t maxPoints) {
    // The number reported leaves out the first colour, which is held apart in pattern.first: a
    // first colour with 4 further points reads as 4. The limit maxPoints appears only in the
    // message for a pattern that is not unique.
    if (pick.unique())
        return QCoreApplication::translate(
                   "PatternTexts", "已选 %1 个点：图案只在目标处（%2）匹配，对比图片中没有匹配。")
            .arg(pick.pattern.points.size())
            .arg(Point(pick.at));
    return QCoreApplication::translate("PatternTexts",
                                       "%1 个点以内找不到唯一的图案；这是最好的一个：图中匹配 %2 "
                                       "处，对比图片中匹配 %3 处。")
        .arg(maxPoints)
        .arg(pick.matches)
        .arg(pick.against);
}

// Each arg() call fills the lowest-numbered marker left, so the calls must follow the marker
// numbers. A translation may move the markers about in the sentence without any change here.
QString SpreadReport(int showing, int matchingAtTarget, std::uint64_t againstMatches) {
    return QCoreApplication::translate(
               "PatternTexts", "各点偏差已按 %1 张显示目标的图片放宽：其中 %2 张在目标处匹配；"
                               "不得匹配的图片中匹配 %3 处。")
        .arg(showing)
        .arg(matchingAtTarget)
        .arg(againstMatches);
}

QString CallReport(const colour::EngineCall& call) {
    QStringList lines{QCoreApplication::translate("PatternTexts", "已复制调用。")};
    // Notes come out in the order of call.notes, one line each, below the line that confirms the
    // copy.
    for (colour::CallNote note : call.notes) {
        switch (note) {
        case colour::CallNote::RegionEdgesMayBeExcluded:
            lines << QCoreApplication::translate(
                "PatternTexts", "注意：有的实现不含区域的右边列和下边行（x2、y2），必要时各加 1。");
            break;
        case colour::CallNote::NegativePointsMayBeIgnored:
            lines << QCoreApplication::translate("PatternTexts",
                                                 "注意：有的实现忽略点前的“-”（排除点）。");
            break;
        case colour::CallNote::NegativePointsLeftOut:
            lines << QCoreApplication::translate(
                "PatternTexts", "注意：此引擎没有排除点，已略去排除点，可能多匹配。");
            break;
        case colour::CallNote::OnlyFirstColourOfASet:
            lines << QCoreApplication::translate("PatternTexts",
                                                 "注意：此引擎每点只取一个颜色，其余颜色已略去。");
            break;
        case colour::CallNote::OneThresholdForAll:
            lines << QCoreApplication::translate(
                "PatternTexts", "注意：此引擎所有点共用一个阈值（取最大偏差），可能多匹配。");
            break;
        case colour::CallNote::NoScanOrder:
            lines << QCoreApplication::translate(
                "PatternTexts", "注意：此引擎没有扫描方向，结果按它自己的顺序给出。");
            break;
        case colour::CallNote::CentreTiesMayDiffer:
            lines << QCoreApplication::translate(
                "PatternTexts", "注意：从中心向外时，距离相同的点可能以不同顺序给出。");
            break;
        case colour::CallNote::StrictRegionNotExpressed:
            lines << QCoreApplication::translate("PatternTexts",
                                                 "注意：此引擎只把首色限制在区域内。");
            break;
        case colour::CallNote::TooManyColoursForAPoint:
            lines << QCoreApplication::translate("PatternTexts",
                                                 "注意：某点的颜色多于此引擎所能接受的个数。");
            break;
        case colour::CallNote::SomeTakeBgr:
            lines << QCoreApplication::translate(
                "PatternTexts",
                "注意：颜色按 RGB 顺序；同类插件中有的按 BGR（BBGGRR-DBDGDR）读颜色，"
                "并把方向放在相似度之前，用这类插件时请对调。");
            break;
        case colour::CallNote::WholePatternInRegion:
            lines << QCoreApplication::translate(
                "PatternTexts", "注意：此引擎只找所有点都在区域内的匹配，有点超出区域的找不到。");
            break;
        case colour::CallNote::ResultIsBoxMiddle:
            // The shifts are negated because the text leads back from the engine's result to the
            // first colour: resultDx 3 and resultDy -2 give (X-3, Y+2).
            lines << QCoreApplication::translate(
                         "PatternTexts",
                         "注意：此引擎给出的 X、Y 是各点外框的中心，首色在 (%1, %2)。")
                         .arg(Shifted(QStringLiteral("X"), -call.resultDx),
                              Shifted(QStringLiteral("Y"), -call.resultDy));
            break;
        }
    }
    return lines.join(u'\n');
}

namespace {

// The bad tokens of one part of a pattern file's text, or nothing when that part reads.
std::optional<colour::PatternTextError> ErrorOf(const std::string& content) {
    // The parsed pattern is thrown away, as only success or failure matters here. Exceptions of
    // other types pass on to the caller.
    try {
        colour::ParsePatternFile(content);
        return std::nullopt;
    } catch (const colour::PatternTextError& error) {
        return error;
    }
}

} // namespace

std::optional<colour::Pattern> ReadPatternText(const QString& text) {
    // Blank text is no error: the empty result tells the caller that there was nothing to read,
    // whereas a text that does not parse throws.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    using Part = colour::PatternTextError::Part;
    const std::string content = text.toStdString();
    const std::optional<colour::PatternTextError> error = ErrorOf(content);
    // ErrorOf() keeps only the error, so a good text is parsed a second time for its pattern.
    if (!error)
        return colour::ParsePatternFile(content);
    // With too many lines it is unclear which ones hold the first colour and the points, so the
    // line-by-line reading below is skipped.
    if (error->part() == Part::File)
        throw std::runtime_error(
            QCoreApplication::translate("PatternTexts",
                                        "图案文本多于两行：%1（第一行是首色，第二行是各点）")
                .arg(TokenList(*error))
                .toStdString());
    // Each line read on its own, so that one message names every bad token of both.
    QStringList lines = text.split(u'\n');
    // Blank lines go first, so that lines[1] is the second line that holds text.
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    const std::optional<colour::PatternTextError> first =
        error->part() == Part::First ? error : std::nullopt;
    // The points line is parsed behind a valid first colour, 000000, so that only the points can
    // be at fault. Otherwise an error in the real first colour would leave bad points unreported.
    // With fewer than two lines there are no points to check.
    const std::optional<colour::PatternTextError> points =
        lines.size() < 2 ? std::nullopt : ErrorOf("000000\n" + lines[1].toStdString());
    QStringList message;
    // A missing first colour has no token worth quoting, so it gets a sentence of its own. The
    // kind is read from the first token, so an error for this part must carry at least one.
    if (first)
        message << (first->tokens().front().kind == colour::PatternTextError::Kind::NoText
                        ? QCoreApplication::translate("PatternTexts", "图案文本没有首色。")
                        : QCoreApplication::translate("PatternTexts", "首色有误：%1")
                              .arg(TokenList(*first)));
    if (points)
        message << QCoreApplication::translate("PatternTexts",
                                               "各点有误：%1（每点写作 dx|dy|颜色，如 "
                                               "12|-3|FFFFFF-101010，点之间用“,”）")
                       .arg(TokenList(*points));
    // One line when one part is wrong, two when both are, with the first colour's message on top.
    throw std::runtime_error(message.join(u'\n').toStdString());
}

QImage LoadRgbPicture(const QString& path) {
    // Loading and conversion share the try block, so an ImageFileError from either becomes a
    // message for the user. Exceptions of other types pass through unchanged.
    try {
        return imageio::ToRgb888(imageio::LoadImageFile(path));
    } catch (const imageio::ImageFileError& error) {
        throw std::runtime_error(OpenFailedText(error).toStdString());
    }
}
