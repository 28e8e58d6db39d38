#include "FeedbackLogFitting.h"

std::optional<QByteArray> FeedbackLogFitting::fit(const QStringList& lines, qint64 limit)
{
    if (limit <= 0) {
        return std::nullopt;
    }
    const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8();
    if (text.size() <= limit) {
        return text;
    }
    if (truncationNote.size() >= limit) {
        return std::nullopt;
    }
    qint64 total = truncationNote.size();
    QList<QByteArray> kept;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QByteArray line = lines.at(i).toUtf8();
        const qint64 cost = line.size() + (kept.isEmpty() ? 0 : 1);
        if (total + cost > limit) {
            break;
        }
        kept.prepend(line);
        total += cost;
    }
    QByteArray fitted = truncationNote;
    fitted.reserve(total);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (i > 0) {
            fitted += '\n';
        }
        fitted += kept.at(i);
    }
    return fitted;
}
