# The slim previous/next button.
vistrel_ui_views(
    Paging/PagingButton.qml
    Paging/PagingButtonStyle.qml)
