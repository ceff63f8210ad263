/*
 * Formats numbers, dates and times by the user's current QLocale and compares text with a cached
 * collator. A date-time is a count of days from 1899-12-30: its integer part gives the date and
 * its fraction the time of day.
 */
#include "platform/Locale.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace plat {

namespace {

QDate DateOf(double dateTime) {
    // 0 is 1899-12-30 and 1.5 is 1899-12-31; floor sends -0.25 to 1899-12-29.
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(dateTime)));
}

QTime TimeOf(double dateTime) {
    const double fraction = std::fabs(dateTime - std::floor(dateTime));
    // -0.25 leaves a fraction of 0.75, which is 18:00; a fraction that rounds to a full day wraps
    // to 00:00.
    const auto msecs = static_cast<int>(std::llround(fraction * 86400000.0)) % 86400000;
    return QTime::fromMSecsSinceStartOfDay(msecs);
}

// The locale's long time format names the time zone, which a time of day alone does not have.
QString LongTimeFormat() {
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // Removes the zone letters and the blanks before them: "HH:mm:ss t" becomes "HH:mm:ss".
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return format.trimmed();
}

QCollator& TextCollator() {
    static QString madeFor;
    static QCollator collator;
    const QLocale user;
    // The collator is rebuilt whenever the default locale's name changes; the C locale sorts with
    // Polish rules instead.
    if (madeFor != user.name() || madeFor.isEmpty()) {
        madeFor = user.name();
        collator = QCollator(user.language() == QLocale::C ? QLocale(QLocale::Polish, QLocale::Poland) : user);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
    }
    return collator;
}

}  // namespace

std::string FormatNumber(double value, int decimals) {
    return QLocale().toString(value, 'f', decimals).toStdString();
}

std::string FormatGroupedNumber(double value, int decimals) {
    const QLocale locale;
    // The C locale's digits, then the user's separators: the locale itself leaves a group of four
    // digits whole in some languages.
    QString digits = QLocale::c().toString(value, 'f', decimals);
    QString sign;
    if (digits.startsWith('-')) {
        sign = locale.negativeSign();
        digits.remove(0, 1);
    }
    const qsizetype point = digits.indexOf('.');
    QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : locale.decimalPoint() + digits.mid(point + 1);
    // Groups the digits in threes from the right: 1234567.5 with one decimal becomes 1,234,567.5
    // where the separator is a comma.
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, locale.groupSeparator());
    return (sign + whole + fraction).toStdString();
}

std::string FormatShortDate(double dateTime) {
    return QLocale().toString(DateOf(dateTime), QLocale::ShortFormat).toStdString();
}

std::string FormatShortTime(double dateTime) {
    return QLocale().toString(TimeOf(dateTime), QLocale::ShortFormat).toStdString();
}

std::string FormatLongTime(double dateTime) {
    return QLocale().toString(TimeOf(dateTime), LongTimeFormat()).toStdString();
}

int CompareTextIgnoringCase(const std::string& a, const std::string& b) {
    return TextCollator().compare(QString::fromStdString(a), QString::fromStdString(b));
}

}  // namespace plat
