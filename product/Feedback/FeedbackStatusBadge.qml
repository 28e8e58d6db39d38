import QtQuick
import Norvane.Core as Core
import Norvane.Product

// Where a topic stands: PENDING, ACTIVE, COMPLETED or REJECTED.
FeedbackBadge {
    property string status

    objectName: "statusBadge"
    label: FeedbackBadgeStyle.statusText(status)
    tint: Core.Palette.isDark, FeedbackBadgeStyle.statusColor(status)
}
