#pragma once
// Small helpers every file of the Qt front end shares: texts between Windows-1252 and QString,
// the model's colours as QColor, number formatting, and running work on the GUI thread.

#include "platform/qt/cp1252.h"
#include "platform/ui/uiconst.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <string>
#include <string_view>

namespace ui::qt {

inline QString toQt(std::string_view text) {
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* d = out.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        d[i] = QChar(static_cast<char16_t>(cp1252ToUnicode(static_cast<unsigned char>(text[i]))));
    return out;
}

inline std::string fromQt(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar ch : text) {
        const int b = ch.isSurrogate() ? -1 : unicodeToCp1252(ch.unicode());
        // A pair of surrogates is one character the code page cannot hold: one '?'.
        if (ch.isLowSurrogate()) continue;
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

inline QColor toColor(int c) {
    if (c & COLOR_TRANSPARENT) return QColor(Qt::transparent);
    return QColor((c >> 16) & 255, (c >> 8) & 255, c & 255);
}

// Numbers as the screen shows them: fixed decimals, always a decimal point.
inline QString formatNumber(double v, int precision) {
    if (v != v) return QStringLiteral("NaN");
    QString out = QString::number(v, 'f', precision < 0 ? 0 : precision > 15 ? 15 : precision);
    // A small negative value that rounds to nothing reads as zero, not as "-0".
    if (out.startsWith(QLatin1Char('-')) &&
        std::all_of(out.begin() + 1, out.end(), [](QChar c) { return c == '0' || c == '.'; }))
        out.remove(0, 1);
    return out;
}

bool onGuiThread();

} // namespace ui::qt
