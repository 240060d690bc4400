#include "ListClipboard.h"

#include "DeviationSet.h"

#include <QCoreApplication>

#include <stdexcept>

namespace {

// A pasted text can be any size; the message shows the start of a long token.
QString shownToken(const std::string& token) {
    constexpr qsizetype longest = 60;
    const QString text = QString::fromStdString(token);
    return text.size() <= longest ? text : text.left(longest) + QStringLiteral("…");
}

[[noreturn]] void refuse(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

} // namespace

QString ColourRefusal(const QString& token, const colour::ColourTextError& error) {
    using Kind = colour::ColourTextError::Kind;
    const QString shown = shownToken(token.toStdString());
    switch (error.kind) {
    case Kind::NotHexDigit:
        return QCoreApplication::translate("ListClipboard",
                                           "“%1”不是颜色：第 %2 个字符“%3”不是十六进制数字")
            .arg(shown)
            .arg(error.position)
            .arg(QString::fromStdString(error.character));
    case Kind::TooFewDigits:
        return QCoreApplication::translate("ListClipboard",
                                           "“%1”不是颜色：只有 %2 位十六进制数字，应为六位")
            .arg(shown)
            .arg(error.digits);
    case Kind::TooManyDigits:
        return QCoreApplication::translate("ListClipboard",
                                           "“%1”不是颜色：有 %2 位十六进制数字，应为六位")
            .arg(shown)
            .arg(error.digits);
    case Kind::Empty:
        break;
    }
    return QCoreApplication::translate("ListClipboard", "“%1”不是颜色").arg(shown);
}

std::vector<std::string> DeviationTextsToPaste(const QString& text) {
    try {
        return colour::ParseDeviationSetLenient(text.toStdString());
    } catch (const colour::SetTextError& error) {
        switch (error.kind()) {
        case colour::SetTextError::Kind::NoText:
            return {};
        case colour::SetTextError::Kind::EmptyPart:
            refuse(QCoreApplication::translate("ListClipboard",
                                               "“%1”中两个“|”之间没有偏色文本，没有添加任何偏色。")
                       .arg(shownToken(error.token())));
        case colour::SetTextError::Kind::BadDeviationText:
        case colour::SetTextError::Kind::BadColourText:
            break;
        }
        refuse(
            QCoreApplication::translate(
                "ListClipboard",
                "“%1”不是有效的偏色文本（应为 XXXXXX-XXXXXX，多个用“|”连接），没有添加任何偏色。")
                .arg(shownToken(error.token())));
    }
}

std::vector<std::string> ColourTextsToPaste(const QString& text) {
    try {
        return colour::ParseColourTexts(text.toStdString());
    } catch (const colour::SetTextError& error) {
        if (error.kind() == colour::SetTextError::Kind::NoText)
            return {};
        refuse(QCoreApplication::translate(
                   "ListClipboard",
                   "%1（应为六位十六进制数，如 1E90FF、#1E90FF 或 0x1E90FF），没有添加任何颜色。")
                   .arg(ColourRefusal(QString::fromStdString(error.token()), error.colourError())));
    }
}
