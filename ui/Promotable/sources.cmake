# The collection grids whose cards promote on hover: the paginated grid and the fixed layout, each in
# a promotion host.
vistrel_ui_views(
    Promotable/PromotableCollectionLayout.qml
    Promotable/PromotablePaginatedCollectionGrid.qml)
