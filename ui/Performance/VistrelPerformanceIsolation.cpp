#include "VistrelPerformanceIsolation.h"

#include "Bundle.h"
#include "Preferences.h"

#include <QRegularExpression>
#include <cstdio>

namespace {

QByteArray environment(const char* name)
{
    return qgetenv(name);
}

// A stored preference read as a bool the way the platform's defaults do: a bool, or a number not 0.
bool storedBool(const Preferences& defaults, const QString& key)
{
    const QVariant stored = defaults.value(key);
    switch (stored.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return stored.toDouble() != 0;
    default:
        return false;
    }
}

QString storedText(const Preferences& defaults, const QString& key)
{
    const QVariant stored = defaults.value(key);
    return stored.typeId() == QMetaType::QString ? stored.toString() : QString();
}

} // namespace

QString VistrelPerformanceIsolation::rawModeList(const QByteArray& environmentValue,
                                                 const Preferences& defaults)
{
    if (!environmentValue.isEmpty()) {
        return QString::fromUtf8(environmentValue);
    }
    return storedText(defaults, modeKey);
}

QStringList VistrelPerformanceIsolation::parseModes(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,; \\n\\t]"));
    return text.split(separators, Qt::SkipEmptyParts);
}

bool VistrelPerformanceIsolation::modeListContains(const QStringList& modes, const QString& word)
{
    return std::any_of(modes.begin(), modes.end(),
                       [&](const QString& mode) { return mode.compare(word, Qt::CaseInsensitive) == 0; });
}

bool VistrelPerformanceIsolation::flag(const Preferences& defaults, const QString& defaultsKey,
                                       const QByteArray& environmentValue)
{
    if (!environmentValue.isEmpty()) {
        const QByteArray value = environmentValue.toLower();
        return value == "1" || value == "true" || value == "yes" || value == "on";
    }
    return storedBool(defaults, defaultsKey);
}

Preferences& VistrelPerformanceIsolation::standardDefaults()
{
    static Preferences& defaults = Preferences::forDomain(
        Bundle::main().bundleIdentifier().value_or(QStringLiteral("com.norvane.Vistrel")));
    return defaults;
}

QString VistrelPerformanceIsolation::modeText()
{
    static const QString text = rawModeList(environment("VISTREL_DISCOVER_PERF_MODE"), standardDefaults());
    return text;
}

const QStringList& VistrelPerformanceIsolation::modes()
{
    static const QStringList list = parseModes(modeText());
    return list;
}

bool VistrelPerformanceIsolation::isModeEnabled(const QString& word)
{
    return modeListContains(modes(), word);
}

bool VistrelPerformanceIsolation::isCardPromotionDiagnosticsEnabled()
{
    static const bool enabled = flag(standardDefaults(), cardPromotionDiagnosticsKey,
                                     environment("VISTREL_CARD_PROMOTION_DIAGNOSTICS"));
    return enabled;
}

bool VistrelPerformanceIsolation::isSwiftUIChangesDiagnosticsEnabled()
{
    static const bool enabled = flag(standardDefaults(), swiftUIChangesDiagnosticsKey,
                                     environment("VISTREL_SWIFTUI_CHANGES_DIAGNOSTICS"));
    return enabled;
}

void VistrelPerformanceIsolation::logSwiftUIChanges(const std::function<QString()>& message,
                                                    const std::function<void()>& then)
{
    if (!isSwiftUIChangesDiagnosticsEnabled()) {
        return;
    }
    std::fprintf(stdout, "[SwiftUIChanges] %s\n", qPrintable(message()));
    std::fflush(stdout);
    then();
}

void VistrelPerformanceIsolation::logSwiftUIChanges(const QString& message, const QStringList& changedInputs)
{
    logSwiftUIChanges([&] { return message; },
                      [&] {
                          if (!changedInputs.isEmpty()) {
                              std::fprintf(stdout, "  changed: %s\n",
                                           qPrintable(changedInputs.join(QStringLiteral(", "))));
                              std::fflush(stdout);
                          }
                      });
}

bool VistrelPerformanceIsolation::isDiscoverDiagnosticsEnabled(const Preferences& defaults)
{
    return modeListContains(parseModes(storedText(defaults, modeKey)), QStringLiteral("diagnoseDiscover")) &&
           storedBool(defaults, cardPromotionDiagnosticsKey);
}

void VistrelPerformanceIsolation::setDiscoverDiagnosticsEnabled(Preferences& defaults, bool enabled)
{
    if (enabled) {
        defaults.setValue(modeKey, QStringLiteral("diagnoseDiscover"));
    } else {
        defaults.removeValue(modeKey);
    }
    defaults.setValue(cardPromotionDiagnosticsKey, enabled);
    defaults.setValue(swiftUIChangesDiagnosticsKey, false);
}

bool VistrelPerformanceIsolation::isDiscoverDiagnosticsEnabled()
{
    return isDiscoverDiagnosticsEnabled(standardDefaults());
}

void VistrelPerformanceIsolation::setDiscoverDiagnosticsEnabled(bool enabled)
{
    setDiscoverDiagnosticsEnabled(standardDefaults(), enabled);
}
