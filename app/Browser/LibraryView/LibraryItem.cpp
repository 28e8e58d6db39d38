#include "LibraryItem.h"

#include "AppLogger.h"
#include "ManagedObjectContext.h"
#include "StoreError.h"
#include "Vistrel.h"

LibraryItem LibraryItem::local(Vistrel& vistrel)
{
    return LibraryItem(Local{&vistrel, identifier(vistrel), vistrel.title(), vistrel.type().value_or(QString()),
                             vistrel.width(), vistrel.height(), vistrel.insertedAt()});
}

Vistrel* LibraryItem::vistrel() const
{
    const Local* local = localFields();
    return local ? local->vistrel : nullptr;
}

QString LibraryItem::id() const
{
    const Local* local = localFields();
    return local ? local->id : record()->recordID().recordName;
}

QString LibraryItem::identifier(Vistrel& vistrel)
{
    const std::optional<QString> identifier = vistrel.identifier();
    if (identifier && !identifier->isEmpty()) {
        return *identifier;
    }
    // An unsaved identifier would change at every launch, so what remembers it would point at nothing.
    const QString assigned = vistrel.id();
    try {
        vistrel.managedObjectContext()->save();
        AppLogger::info(QStringLiteral("[LibraryData] assignedIdentifier id=") + assigned);
    } catch (const StoreError& error) {
        AppLogger::error(QStringLiteral("[LibraryData] assignedIdentifier id=") + assigned +
                         QStringLiteral(" not saved: ") + error.localizedDescription());
    }
    return assigned;
}

QString LibraryItem::logSummary() const
{
    const QString size = QString::number(width()) + QLatin1Char('x') + QString::number(height());
    const QString duration = QString::asprintf("%.2f", this->duration());
    const QString bytes = QString::number(fileSize());
    if (const VistrelRecord* record = this->record()) {
        return QStringLiteral("id=") + id() + QStringLiteral(" source=remote media=") + record->type() +
               QStringLiteral(" size=") + size + QStringLiteral(" duration=") + duration +
               QStringLiteral(" bytes=") + bytes;
    }
    const Vistrel& vistrel = *this->vistrel();
    return QStringLiteral("id=") + id() + QStringLiteral(" source=local recordID=") +
           vistrel.recordID().value_or(QStringLiteral("nil")) + QStringLiteral(" media=") +
           vistrel.type().value_or(QStringLiteral("unknown")) + QStringLiteral(" size=") + size +
           QStringLiteral(" duration=") + duration + QStringLiteral(" bytes=") + bytes;
}

std::optional<QString> LibraryItem::optionalTitle() const
{
    return record() ? record()->title() : localFields()->title;
}

QString LibraryItem::title() const
{
    return optionalTitle().value_or(QString());
}

QString LibraryItem::type() const
{
    return record() ? record()->type() : localFields()->type;
}

qint64 LibraryItem::width() const
{
    return record() ? record()->width() : localFields()->width;
}

qint64 LibraryItem::height() const
{
    return record() ? record()->height() : localFields()->height;
}

std::optional<QDateTime> LibraryItem::insertedAt() const
{
    return record() ? std::nullopt : localFields()->insertedAt;
}

QString LibraryItem::details() const
{
    return record() ? record()->details() : vistrel()->details().value_or(QString());
}

qint64 LibraryItem::fileSize() const
{
    return record() ? record()->fileSize() : vistrel()->fileSize();
}

double LibraryItem::duration() const
{
    return record() ? record()->duration() : vistrel()->duration();
}

bool LibraryItem::refersToAny(const QSet<ManagedObject*>& objects) const
{
    Vistrel* vistrel = this->vistrel();
    return vistrel && objects.contains(vistrel);
}
