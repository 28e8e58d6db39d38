#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The two topic filters of the feedback views, in segment order. Each view keeps its own rule of
// which statuses a filter shows and its own segment labels.
namespace FeedbackFilters {
Q_NAMESPACE
QML_NAMED_ELEMENT(FeedbackFilter)

enum class FeedbackFilter { new_, completed };
Q_ENUM_NS(FeedbackFilter)

} // namespace FeedbackFilters

using FeedbackFilter = FeedbackFilters::FeedbackFilter;
