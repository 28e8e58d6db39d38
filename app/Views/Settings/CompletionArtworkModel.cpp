#include "CompletionArtworkModel.h"

#include "Clock.h"
#include "SettingsEnvironment.h"

CompletionArtworkModel::CompletionArtworkModel(QObject* parent)
    : CompletionArtworkModel(*SettingsEnvironment::current().clock, parent)
{
}

CompletionArtworkModel::CompletionArtworkModel(Clock& clock, QObject* parent)
    : QObject(parent), reveal_(clock.schedule(revealMilliseconds, this, [this] {
          showCheckmark_ = true;
          emit showCheckmarkChanged();
      }))
{
}

CompletionArtworkModel::~CompletionArtworkModel() = default;
