import QtQuick
import Norvane.Core as Core
import Norvane.Product

// What kind of request a topic is: BUG, FEATURE or SPAM.
FeedbackBadge {
    property string category

    objectName: "categoryBadge"
    label: FeedbackBadgeStyle.categoryText(category)
    tint: Core.Palette.isDark, FeedbackBadgeStyle.categoryColor(category)
}
