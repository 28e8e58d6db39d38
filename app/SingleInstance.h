#pragma once

#include <QObject>
#include <QStringList>

// Keeps one Vistrel per user: the first instance owns the bus name "com.norvane.Vistrel" and serves
// org.freedesktop.Application on "/com/norvane/Vistrel"; without a session bus it holds a lock file in
// $XDG_RUNTIME_DIR/vistrel/ instead.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Whether this process is the one instance.
    bool claim();
    // Hands the links to the instance that runs (Open), or activates it when there are none. 0 when it
    // answered, 1 when it did not within five seconds or cannot be reached.
    static int forward(const QStringList& uris);

signals:
    void activateRequested();
    void openRequested(const QStringList& uris);

private:
    bool claimLockFile();

    int lockFile_ = -1;
};
