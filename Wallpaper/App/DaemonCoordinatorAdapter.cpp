#include "DaemonCoordinatorAdapter.h"

#include "DaemonCoordinator.h"

DaemonCoordinatorAdapter::DaemonCoordinatorAdapter(DaemonCoordinator& coordinator, QObject* parent)
    : DaemonCoordinating(parent), coordinator_(coordinator)
{
    connect(&coordinator_, &DaemonCoordinator::daemonManagerChanged, this,
            &DaemonCoordinating::daemonManagerChanged);
}

DaemonManaging* DaemonCoordinatorAdapter::daemonManager() const
{
    return coordinator_.daemonManager();
}
