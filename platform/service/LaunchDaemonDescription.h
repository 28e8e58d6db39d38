#pragma once

#include <QString>
#include <QStringList>

// A launch daemon's property list as an application bundle carries it in
// Contents/Library/LaunchDaemons/: its label, the program (relative to the bundle) and the named
// services it serves.
class LaunchDaemonDescription {
public:
    // Reads one property list; throws ServiceError when it is unreadable or lacks "Label" or
    // "BundleProgram".
    static LaunchDaemonDescription fromFile(const QString& propertyListPath, const QString& bundlePath);
    // The property list of the outermost bundle holding `executablePath` whose "BundleProgram" names
    // that executable; throws ServiceError when there is no bundle or no such list.
    static LaunchDaemonDescription forExecutable(const QString& executablePath);

    // The outermost folder on `path` named "*.app" that holds the next component "Contents"; empty
    // when there is none.
    static QString outermostBundle(const QString& path);
    static QString launchDaemonsFolder(const QString& bundlePath);

    QString label() const { return label_; }
    QString bundleProgram() const { return bundleProgram_; }
    QStringList machServices() const { return machServices_; }
    QString bundlePath() const { return bundlePath_; }
    QString programPath() const;

    // The single entry of "MachServices"; throws ServiceError with none or several.
    QString machServiceName() const;

    // The systemd system unit that runs the program, for a bundle installed at bundlePath(). Throws
    // ServiceError for a location systemd cannot run a program from.
    QString systemdUnit() const;

private:
    QString label_;
    QString bundleProgram_;
    QStringList machServices_;
    QString bundlePath_;
};
