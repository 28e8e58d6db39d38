#pragma once

#include "RawEnumeration.h"

#include <QObject>
#include <QUuid>
#include <optional>

// One download under way, for the views: its state and its last progress value.
class DownloadOperation : public QObject {
    Q_OBJECT
    Q_PROPERTY(double fractionCompleted READ fractionValue NOTIFY fractionCompletedChanged)
    Q_PROPERTY(QString state READ stateText NOTIFY stateChanged)

public:
    enum class State { pending, downloading, completed };

    explicit DownloadOperation(QObject* parent = nullptr) : QObject(parent) {}

    QUuid id() const { return id_; }
    std::optional<double> fractionCompleted() const { return fractionCompleted_; }
    double fractionValue() const { return fractionCompleted_.value_or(0); }
    void setFractionCompleted(double fraction)
    {
        fractionCompleted_ = fraction;
        emit fractionCompletedChanged(fraction);
    }
    State state() const { return state_; }
    QString stateText() const;
    void setState(State state)
    {
        state_ = state;
        emit stateChanged();
    }
    // Set by a cancel: the download stops at its next step and removes what it fetched.
    bool isCancelled() const { return cancelled_; }
    void cancel() { cancelled_ = true; }

    // Operations are the same when they are the same download.
    friend bool operator==(const DownloadOperation& lhs, const DownloadOperation& rhs)
    {
        return lhs.id_ == rhs.id_;
    }

signals:
    void fractionCompletedChanged(double fraction);
    void stateChanged();

private:
    QUuid id_ = QUuid::createUuid();
    std::optional<double> fractionCompleted_;
    State state_ = State::pending;
    bool cancelled_ = false;
};

template <> struct EnumerationCases<DownloadOperation::State> {
    static constexpr std::array values{DownloadOperation::State::pending,
                                       DownloadOperation::State::downloading,
                                       DownloadOperation::State::completed};
};

QString toRaw(DownloadOperation::State state);
