#include "WithStateModel.h"

#include "PublisherBinding.h"

WithStateModel::WithStateModel(QObject* parent) : WithStateModel(Clock::system(), parent) {}

WithStateModel::WithStateModel(Clock& clock, QObject* parent) : QObject(parent)
{
    const auto sources =
        Publisher<Void>::fromSignal(this, &WithStateModel::sourceChanged).map([this](const Void&) {
            return source_;
        });
    incoming_ = PublisherBinding::firstThenThrottled(sources, throttleMilliseconds, this, clock)
                    .sink([this](const QVariant& value) { receive(value); });
}

void WithStateModel::setSource(const QVariant& source)
{
    source_ = source;
    emit sourceChanged();
}

void WithStateModel::setInitialValue(const QVariant& value)
{
    initialValue_ = value;
    emit initialValueChanged();
    if (!written_ && value_ != value) {
        value_ = value;
        emit valueChanged();
    }
}

void WithStateModel::edit(const QVariant& value)
{
    written_ = true;
    if (value_ != value) {
        value_ = value;
        emit valueChanged();
    }
    emit edited(value);
}

void WithStateModel::receive(const QVariant& value)
{
    written_ = true;
    if (value_ != value) {
        value_ = value;
        emit valueChanged();
    }
}
