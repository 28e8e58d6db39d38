# Menu-like popover content: titled sections, rows with an icon badge, and the row button with its
# hover highlight.
vistrel_ui_views(
    PopoverRows/PopoverRow.qml
    PopoverRows/PopoverRowButtonStyle.qml
    PopoverRows/PopoverSection.qml
    PopoverRows/RowHoverBackground.qml)
