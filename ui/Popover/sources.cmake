# Rows that give a popover the look of a native menu: titled sections, icon rows and their button.
vistrel_ui_views(
    Popover/PopoverRow.qml
    Popover/PopoverRowButtonStyle.qml
    Popover/PopoverSection.qml
    Popover/RowHoverBackground.qml)
