#pragma once

#include "MediaAsset.h"

#include <QObject>
#include <QStringList>
#include <functional>

// The player's trimming interface: a selection of the shown movie between two handles that never cross,
// a filmstrip of its frames, and "Trim" or "Cancel" to close it. Times are the movie's own seconds.
class TrimmingController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive NOTIFY activeChanged)
    Q_PROPERTY(double duration READ duration NOTIFY activeChanged)
    Q_PROPERTY(double start READ start WRITE setStart NOTIFY selectionChanged)
    Q_PROPERTY(double end READ end WRITE setEnd NOTIFY selectionChanged)
    // Frames across the movie as image URLs, filled in once they are decoded.
    Q_PROPERTY(QStringList filmstrip READ filmstrip NOTIFY filmstripChanged)

public:
    enum class Result { okButton = 0, cancelButton = 1 };
    Q_ENUM(Result)

    // The shortest selection the handles leave.
    static constexpr double minimumLength = 0.1;
    static constexpr int filmstripFrames = 10;

    explicit TrimmingController(QObject* parent = nullptr);

    // Opens on `asset`, `duration` seconds long, with everything selected; `completion` runs once, when it
    // closes. An interface already open is cancelled first.
    void begin(const MediaAsset& asset, double duration, std::function<void(Result)> completion);

    bool isActive() const { return completion_ != nullptr; }
    double duration() const { return duration_; }
    double start() const { return start_; }
    double end() const { return end_; }
    void setStart(double seconds);
    void setEnd(double seconds);
    QStringList filmstrip() const { return filmstrip_; }

    Q_INVOKABLE void trim();
    Q_INVOKABLE void cancel();

signals:
    void activeChanged();
    void selectionChanged();
    void filmstripChanged();

private:
    void finish(Result result);
    void loadFilmstrip(const MediaAsset& asset);

    std::function<void(Result)> completion_;
    double duration_ = 0;
    double start_ = 0;
    double end_ = 0;
    QStringList filmstrip_;
    // Drops the filmstrip of an interface closed or reopened before its frames arrived.
    int generation_ = 0;
};
