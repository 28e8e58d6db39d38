/*
 * Counters are raised under the lock, and the first event of a quiet period schedules a summary
 * that reports them all at once and sets them back to zero. Detail lines take another path: a
 * record method builds its text while the lock is held and the text is written only after release.
 * Both paths end in the writer, which is the console and logger pair unless the constructor was
 * given another one.
 */
#include "CardPromotionDiagnostics.h"

#include "AppLogger.h"
#include "VistrelPerformanceIsolation.h"

#include <QMutexLocker>
#include <cstdio>
#include <limits>

namespace {

void writeLine(const QString& line)
{
    // Both the console and the application log get the line. The flush after it makes the text
    // appear at once even where standard output is buffered, such as a pipe.
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    AppLogger::info(line);
}

} // namespace

// An empty writer selects `writeLine`; tests or other callers can pass their own to capture the
// lines.
CardPromotionDiagnostics::CardPromotionDiagnostics(bool enabled, Clock& clock, Writer writer)
    : enabled(enabled), clock_(clock), writer_(writer ? std::move(writer) : Writer(writeLine)),
      context_(std::make_unique<QObject>())
{
}

// Members are destroyed in reverse order of declaration, so `summary_` goes before the `context_`
// it was scheduled on.
CardPromotionDiagnostics::~CardPromotionDiagnostics() = default;

CardPromotionDiagnostics& CardPromotionDiagnostics::shared()
{
    // Created on first use and never deleted, so it stays usable while other static objects are
    // destroyed at exit. The switch is read once, here; changing it later has no effect on this
    // instance.
    static CardPromotionDiagnostics* const instance = new CardPromotionDiagnostics(
        VistrelPerformanceIsolation::isCardPromotionDiagnosticsEnabled(), Clock::system());
    return *instance;
}

void CardPromotionDiagnostics::log(const QString& message)
{
    // The lock must be free here: QMutex is not recursive by default, so a writer that records
    // something itself would otherwise deadlock.
    writer_(QStringLiteral("[CardPromotionDiagnostics] ") + message);
}

void CardPromotionDiagnostics::log(const std::optional<QString>& message)
{
    // Lets callers pass on the result of a record method unchecked; nullopt writes nothing.
    if (message) {
        log(*message);
    }
}

QString CardPromotionDiagnostics::describeFrame(const QRectF& frame)
{
    return QString::asprintf("x=%.1f y=%.1f w=%.1f h=%.1f", frame.x(), frame.y(), frame.width(),
                             frame.height());
}

QString CardPromotionDiagnostics::describeLocation(const std::optional<QPointF>& location)
{
    return location ? QString::asprintf("x=%.1f y=%.1f", location->x(), location->y())
                    : QStringLiteral("nil");
}

// Throttles per key. An unchanged signature is refused however much time has passed; a changed one
// must also wait out `minimumInterval`, in seconds. With an interval of 0.5 and a line logged at
// 10.0, a new signature is refused at 10.3 and accepted at 10.6.
bool CardPromotionDiagnostics::shouldLogDetail(const QString& key, const QString& signature,
                                               double minimumInterval)
{
    const auto last = lastDetailSignatures_.constFind(key);
    if (last != lastDetailSignatures_.cend() && *last == signature) {
        return false;
    }
    const double now = double(clock_.monotonicMilliseconds()) / 1000.0;
    // Minus infinity makes the elapsed time infinite for a key not seen before, so its first
    // detail always passes.
    const double lastTime = lastDetailLogTimes_.value(key, -std::numeric_limits<double>::infinity());
    if (now - lastTime < minimumInterval) {
        return false;
    }
    // Stored only on acceptance: a refused signature leaves both maps alone and can still be
    // logged once the interval is over.
    lastDetailSignatures_.insert(key, signature);
    lastDetailLogTimes_.insert(key, now);
    return true;
}

void CardPromotionDiagnostics::scheduleSummary()
{
    // Later events join the pending summary instead of postponing it. Events at 0 and 400 ms both
    // appear in the one due at 1000 ms.
    if (summaryScheduled_) {
        return;
    }
    summaryScheduled_ = true;
    summary_ = clock_.schedule(1000, context_.get(), [this] { emitSummary(); });
}

void CardPromotionDiagnostics::emitSummary()
{
    std::optional<QString> summary;
    {
        // The scope ends before `log`, so the writer runs without the lock.
        QMutexLocker locker(&lock);
        summary = makeSummary();
    }
    log(summary);
}

std::optional<QString> CardPromotionDiagnostics::makeSummary()
{
    // Cleared even when there is nothing to report; otherwise no further summary could ever be
    // scheduled.
    summaryScheduled_ = false;
    const Counters& c = counters;
    // Counters missing from this test, such as `violations`, are raised by the methods here only
    // together with one that is tested.
    const bool active = c.hostPasses > 0 || c.stateWrites > 0 || c.suppressedTrackingCallbacks > 0 ||
                        c.scrollExits > 0 || c.hostResolutionSamples > 0 || c.sourceUpdates > 0 ||
                        c.publishedSnapshots > 0 || c.skippedPublishes > 0 || c.trackingViewUpdates > 0 ||
                        c.framePreferenceReductions > 0 || c.payloadPreferenceReductions > 0 ||
                        c.scrollingFramePreferenceReductions > 0 ||
                        c.scrollingPayloadPreferenceReductions > 0 || c.scrollingFramePreferenceEntries > 0 ||
                        c.scrollingPayloadPreferenceEntries > 0;
    if (!active) {
        return std::nullopt;
    }
    const QList<std::pair<const char*, qint64>> parts{
        {"summary: hostPasses=", c.hostPasses},
        {" scrollingHostPasses=", c.scrollingHostPasses},
        {" trackingHostPasses=", c.trackingHostPasses},
        {" scrollingTrackingHostPasses=", c.scrollingTrackingHostPasses},
        {" hostResolutionSamples=", c.hostResolutionSamples},
        {" sourceUpdates=", c.sourceUpdates},
        {" publishedSnapshots=", c.publishedSnapshots},
        {" skippedPublishes=", c.skippedPublishes},
        {" trackingViewUpdates=", c.trackingViewUpdates},
        {" framePreferenceReductions=", c.framePreferenceReductions},
        {" framePreferenceEntries=", c.framePreferenceEntries},
        {" framePreferenceMaxTotal=", c.framePreferenceMaxTotal},
        {" scrollingFramePreferenceReductions=", c.scrollingFramePreferenceReductions},
        {" scrollingFramePreferenceEntries=", c.scrollingFramePreferenceEntries},
        {" payloadPreferenceReductions=", c.payloadPreferenceReductions},
        {" payloadPreferenceEntries=", c.payloadPreferenceEntries},
        {" payloadPreferenceMaxTotal=", c.payloadPreferenceMaxTotal},
        {" scrollingPayloadPreferenceReductions=", c.scrollingPayloadPreferenceReductions},
        {" scrollingPayloadPreferenceEntries=", c.scrollingPayloadPreferenceEntries},
        {" stateWrites=", c.stateWrites},
        {" scrollExits=", c.scrollExits},
        {" suppressedTrackingCallbacks=", c.suppressedTrackingCallbacks},
        {" violations=", c.violations}};
    QString text;
    for (const auto& [label, value] : parts) {
        text += QLatin1String(label) + QString::number(value);
    }
    // Each summary covers only its own period, and the maxima start again from zero too. `c`
    // refers to `counters`, so the text has to be complete before this reset.
    counters = Counters{};
    return text;
}

// Entries add up while `total` keeps its peak: two frame calls with totals 5 and 3 leave a maximum
// of 5. `enabled` is not checked, so that is up to the caller. An unknown kind changes no counter.
void CardPromotionDiagnostics::recordPreferenceReduction(const QString& kind, qint64 entries, qint64 total,
                                                         bool isScrolling)
{
    Counters& c = counters;
    if (kind == QLatin1String("frame")) {
        c.framePreferenceReductions += 1;
        c.framePreferenceEntries += entries;
        c.framePreferenceMaxTotal = std::max(c.framePreferenceMaxTotal, total);
        if (isScrolling) {
            c.scrollingFramePreferenceReductions += 1;
            c.scrollingFramePreferenceEntries += entries;
        }
    } else if (kind == QLatin1String("payload")) {
        c.payloadPreferenceReductions += 1;
        c.payloadPreferenceEntries += entries;
        c.payloadPreferenceMaxTotal = std::max(c.payloadPreferenceMaxTotal, total);
        if (isScrolling) {
            c.scrollingPayloadPreferenceReductions += 1;
            c.scrollingPayloadPreferenceEntries += entries;
        }
    }
    scheduleSummary();
}

// Returns the line instead of writing it because the caller still holds the lock; pass it to `log`
// after release.
std::optional<QString> CardPromotionDiagnostics::recordCancelExit(const QString& hostName,
                                                                  const QString& idText)
{
    std::optional<QString> message;
    if (shouldLogDetail(QStringLiteral("cancelExit:") + hostName + QLatin1Char(':') + idText, idText, 0)) {
        message = hostName + QStringLiteral(" cancelExit id=") + idText;
    }
    scheduleSummary();
    return message;
}

void CardPromotionDiagnostics::recordHostPass(const QString& hostName, bool isScrolling, bool trackingEnabled,
                                              bool hasActive)
{
    // `enabled` is const, so it can be read before locking, and a disabled instance costs only
    // this test.
    if (!enabled) {
        return;
    }
    std::optional<QString> message;
    {
        QMutexLocker locker(&lock);
        counters.hostPasses += 1;
        if (isScrolling) {
            counters.scrollingHostPasses += 1;
        }
        if (trackingEnabled) {
            counters.trackingHostPasses += 1;
            // Tracking is expected to be off during a scroll. A pass with both flags set raises
            // all four pass counters and `violations` by one.
            if (isScrolling) {
                counters.scrollingTrackingHostPasses += 1;
                counters.violations += 1;
                message = hostName + QStringLiteral(" VIOLATION: tracking enabled while scrolling active=") +
                          describe(hasActive);
            }
        }
        scheduleSummary();
    }
    log(message);
}

void CardPromotionDiagnostics::recordStateWrite(const QString& hostName, const QString& field,
                                                bool isScrolling)
{
    if (!enabled) {
        return;
    }
    std::optional<QString> message;
    {
        QMutexLocker locker(&lock);
        counters.stateWrites += 1;
        // Only these two fields must stay untouched during a scroll; writes to other fields just
        // count as state writes.
        if (isScrolling && (field == QLatin1String("active") || field == QLatin1String("location"))) {
            counters.violations += 1;
            message = hostName + QStringLiteral(" VIOLATION: ") + field +
                      QStringLiteral(" state write while scrolling");
        }
        scheduleSummary();
    }
    log(message);
}

// The counter is chosen by member pointer, for example `count(&Counters::skippedPublishes)`.
void CardPromotionDiagnostics::count(qint64 Counters::*counter)
{
    if (!enabled) {
        return;
    }
    QMutexLocker locker(&lock);
    counters.*counter += 1;
    scheduleSummary();
}
