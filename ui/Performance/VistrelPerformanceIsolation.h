#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class Preferences;

// The switches that turn expensive effects off one by one, and extra diagnostics on, without a rebuild:
// from the environment (a developer) or the standard preferences (a user asked to reproduce a problem).
// The mode list and both flags are read once per process and kept; QML reaches the same values through
// the singleton.
class VistrelPerformanceIsolation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString modeText READ modeText CONSTANT)
    Q_PROPERTY(bool isCardPromotionDiagnosticsEnabled READ isCardPromotionDiagnosticsEnabled CONSTANT)
    Q_PROPERTY(bool isSwiftUIChangesDiagnosticsEnabled READ isSwiftUIChangesDiagnosticsEnabled CONSTANT)

public:
    explicit VistrelPerformanceIsolation(QObject* parent = nullptr) : QObject(parent) {}

    // Whether `word` is in the mode list, letters compared without regard to case.
    Q_INVOKABLE static bool isModeEnabled(const QString& word);
    static QString modeText();
    static bool isCardPromotionDiagnosticsEnabled();
    static bool isSwiftUIChangesDiagnosticsEnabled();

    // With the changes diagnostics on: prints "[SwiftUIChanges] " and the message, then runs `then`;
    // with them off calls neither.
    static void logSwiftUIChanges(const std::function<QString()>& message, const std::function<void()>& then);
    // The same for a view, `then` printing the inputs it names as changed.
    Q_INVOKABLE static void logSwiftUIChanges(const QString& message, const QStringList& changedInputs);

    // The Help menu's ready-made diagnostics configuration, read afresh from the standard preferences;
    // writing it takes effect at the next launch.
    static bool isDiscoverDiagnosticsEnabled();
    static void setDiscoverDiagnosticsEnabled(bool enabled);

    // The steps behind the cached values, over a given environment value and preferences.
    static QString rawModeList(const QByteArray& environmentValue, const Preferences& defaults);
    static QStringList parseModes(const QString& text);
    static bool modeListContains(const QStringList& modes, const QString& word);
    static bool flag(const Preferences& defaults, const QString& defaultsKey,
                     const QByteArray& environmentValue);
    static bool isDiscoverDiagnosticsEnabled(const Preferences& defaults);
    static void setDiscoverDiagnosticsEnabled(Preferences& defaults, bool enabled);

    // The program's standard preferences domain.
    static Preferences& standardDefaults();

    static inline const QString modeKey = QStringLiteral("VistrelDiscoverPerfMode");
    static inline const QString cardPromotionDiagnosticsKey =
        QStringLiteral("VistrelCardPromotionDiagnostics");
    static inline const QString swiftUIChangesDiagnosticsKey =
        QStringLiteral("VistrelSwiftUIChangesDiagnostics");

private:
    static const QStringList& modes();
};
