#include "ApplicationAdaptor.h"

ApplicationAdaptor::ApplicationAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}

void ApplicationAdaptor::Activate(const QVariantMap&)
{
    emit activateRequested();
}

void ApplicationAdaptor::Open(const QStringList& uris, const QVariantMap&)
{
    emit openRequested(uris);
}

void ApplicationAdaptor::ActivateAction(const QString&, const QVariantList&, const QVariantMap&)
{
    // The application offers no named actions; asking for one only activates it.
    emit activateRequested();
}
