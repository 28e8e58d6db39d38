#include "SystemPublisher.h"

#include "ScreenParametersMonitor.h"
#include "SessionMonitor.h"

Publisher<Void> SystemPublisher::didWake(const SessionMonitor& session)
{
    return Publisher<Void>::fromSignal(&session, &SessionMonitor::didWake);
}

Publisher<bool> SystemPublisher::screenLocked(const SessionMonitor& session)
{
    return Publisher<bool>::fromSignal(&session, &SessionMonitor::sessionHiddenChanged);
}

Publisher<Void> SystemPublisher::screenParametersChanged(const ScreenParametersMonitor& screens)
{
    return Publisher<Void>::fromSignal(&screens, &ScreenParametersMonitor::screenParametersChanged);
}

Publisher<Void> SystemPublisher::didWake()
{
    static const Publisher<Void> shared = didWake(SessionMonitor::shared());
    return shared;
}

Publisher<Void> SystemPublisher::screenParametersChanged()
{
    static const Publisher<Void> shared = screenParametersChanged(ScreenParametersMonitor::shared());
    return shared;
}

Publisher<bool> SystemPublisher::screenLocked()
{
    static const Publisher<bool> shared = screenLocked(SessionMonitor::shared());
    return shared;
}

Publisher<Void> SystemPublisher::screenParametersChangedOrDidWake()
{
    static const Publisher<Void> shared = merge(QList<Publisher<Void>>{screenParametersChanged(), didWake()});
    return shared;
}
